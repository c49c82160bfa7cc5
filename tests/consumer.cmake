# Builds and runs the consumer projects against the recorder: MODE is
# "installed" (cmake --install into a scratch prefix, then find_package) or
# "subdirectory" (add_subdirectory of the source tree). Installed, the
# launcher developer's page is taken at its word too: the build and the
# program it shows, built from exactly its text with nothing added.
set(work ${BUILD_DIR}/consumer-${MODE})
file(REMOVE_RECURSE ${work})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}\n${out}")
  endif()
endfunction()

# Writes into `file` the fenced block that follows the line `marker` in the
# Markdown text `page`.
function(write_block_after page marker file)
  string(FIND "${page}" "${marker}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "docs/launcher.md has no line \"${marker}\"")
  endif()
  string(SUBSTRING "${page}" ${at} -1 rest)
  string(FIND "${rest}" "\n```" open)
  math(EXPR open "${open} + 4")
  string(SUBSTRING "${rest}" ${open} -1 rest)
  string(FIND "${rest}" "\n" line_end) # past the fence's language
  math(EXPR line_end "${line_end} + 1")
  string(SUBSTRING "${rest}" ${line_end} -1 rest)
  string(FIND "${rest}" "```\n" close)
  string(SUBSTRING "${rest}" 0 ${close} block)
  file(WRITE ${file} "${block}")
endfunction()

cmake_path(GET SDL3_DIR PARENT_PATH sdl_prefix) # lib/cmake
cmake_path(GET sdl_prefix PARENT_PATH sdl_prefix) # lib
cmake_path(GET sdl_prefix PARENT_PATH sdl_prefix)

if(MODE STREQUAL "installed")
  set(prefix ${work}/prefix)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
  # The installed programs start, finding their libraries from where they are.
  foreach(program input_report input_report_view input_report_replay)
    run(${prefix}/bin/${program} --help)
  endforeach()
  # The project's licence and the notices of what the programs carry.
  foreach(notice LICENSE.txt licenses/SDL3.txt licenses/nlohmann-json.txt)
    if(NOT EXISTS ${prefix}/share/doc/input_report/${notice})
      message(FATAL_ERROR "the package lacks share/doc/input_report/${notice}")
    endif()
  endforeach()

  file(READ ${SOURCE_DIR}/docs/launcher.md page)
  write_block_after("${page}" "<!-- the launcher's CMakeLists.txt, built by the tests -->"
    ${work}/page/CMakeLists.txt)
  write_block_after("${page}" "<!-- launcher.c, built and run by the tests -->"
    ${work}/page/launcher.c)
  # As a launcher's developer points CMake at both packages.
  run(${CMAKE_COMMAND} -E env "CMAKE_PREFIX_PATH=${prefix}:${sdl_prefix}"
    ${CMAKE_COMMAND} -S ${work}/page -B ${work}/page-build)
  run(${CMAKE_COMMAND} --build ${work}/page-build)
  execute_process(COMMAND ${work}/page-build/launcher WORKING_DIRECTORY ${work}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  file(STRINGS ${work}/controller-report.jsonl lines)
  list(POP_BACK lines last)
  if(NOT result EQUAL 0 OR NOT last MATCHES "^{\"kind\":\"complete\"")
    message(FATAL_ERROR "the launcher of docs/launcher.md: status ${result}\n${out}\n${last}")
  endif()
  set(source_option "-DCMAKE_PREFIX_PATH=${prefix}")
else()
  set(source_option "-DINPUT_REPORT_SOURCE=${SOURCE_DIR}")
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer -B ${work}/build ${source_option}
  -DSDL3_DIR=${SDL3_DIR})
run(${CMAKE_COMMAND} --build ${work}/build)
run(${work}/build/consumer)
# Installed, the replay's target builds a program of its own (the Linux
# build's replay is shared, so installed).
if(MODE STREQUAL "installed")
  run(${work}/build/replay_consumer)
endif()

# An SDL older than the oldest supported is refused at configure time, by
# the package as by the source tree, with a message that says so: an SDL
# package of its own that says it is 3.1.6.
set(old_sdl ${work}/old-sdl)
file(WRITE ${old_sdl}/SDL3Config.cmake "")
file(WRITE ${old_sdl}/SDL3ConfigVersion.cmake
  "set(PACKAGE_VERSION 3.1.6)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer -B ${work}/old-sdl-build
  ${source_option} -DSDL3_DIR=${old_sdl} RESULT_VARIABLE result OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
string(REGEX REPLACE "[ \n]+" " " said "${out}")
if(result EQUAL 0 OR NOT said MATCHES "input_report needs SDL 3\\.2\\.0 or later, but the SDL found in .*old-sdl is 3\\.1\\.6")
  message(FATAL_ERROR "SDL 3.1.6 was not refused as it should be: status ${result}\n${out}")
endif()
