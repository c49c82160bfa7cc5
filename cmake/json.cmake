# nlohmann-json for the reader and the tests, as the target input_report_json.
# Cross-compiling, the host's package names /usr/include, whose C headers
# would shadow the cross compiler's own: only the library's own directory is
# taken from there.
include_guard(GLOBAL)
find_package(nlohmann_json REQUIRED)
add_library(input_report_json INTERFACE)
if(CMAKE_CROSSCOMPILING)
  get_target_property(json_include nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
  list(GET json_include 0 json_include)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/json)
  file(CREATE_LINK ${json_include}/nlohmann ${PROJECT_BINARY_DIR}/json/nlohmann SYMBOLIC)
  target_include_directories(input_report_json SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/json)
else()
  target_link_libraries(input_report_json INTERFACE nlohmann_json::nlohmann_json)
endif()
