# The project's licence and the notices of the third-party code its programs
# carry: SDL 3 (beside every program, or linked into it), nlohmann-json
# (compiled into the reader, the viewer and the replay) and, in the Windows
# programs, the mingw-w64 runtime linked in statically. GoogleTest is only
# in the tests, which are never shipped. Each notice is taken from where its
# package put it, found from where CMake found the package.
#
# input_report_install_notices(DESTINATION dir [COMPONENT component])
# installs LICENSE.txt into DESTINATION and the notices into its licenses/.

find_file(INPUT_REPORT_SDL3_NOTICE NAMES LICENSE.txt copyright
  PATHS ${SDL3_DIR}/../../../share/licenses/SDL3 # SDL's own install, as the set-up builds it
        ${SDL3_DIR}/../../../share/sdl3              # vcpkg
        /usr/share/doc/libsdl3-dev                   # Debian's package
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set(notices)
if(INPUT_REPORT_SDL3_NOTICE)
  list(APPEND notices ${INPUT_REPORT_SDL3_NOTICE} SDL3.txt)
else()
  message(WARNING "SDL's licence text was not found beside ${SDL3_DIR}: the package lacks it")
endif()

if(INPUT_REPORT_READER)
  find_file(INPUT_REPORT_JSON_NOTICE NAMES copyright LICENSE.MIT
    PATHS ${nlohmann_json_DIR}/../../../share/nlohmann-json # vcpkg
          /usr/share/doc/nlohmann-json3-dev                 # Debian's package
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(INPUT_REPORT_JSON_NOTICE)
    list(APPEND notices ${INPUT_REPORT_JSON_NOTICE} nlohmann-json.txt)
  else()
    message(WARNING "nlohmann-json's licence text was not found: the package lacks it")
  endif()
endif()

if(WIN32 AND NOT MSVC)
  find_file(INPUT_REPORT_MINGW_NOTICE copyright
    PATHS /usr/share/doc/mingw-w64-x86-64-dev NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(INPUT_REPORT_MINGW_NOTICE)
    list(APPEND notices ${INPUT_REPORT_MINGW_NOTICE} mingw-w64-runtime.txt)
  else()
    message(WARNING "the mingw-w64 runtime's licence text was not found: the package lacks it")
  endif()
endif()

function(input_report_install_notices)
  cmake_parse_arguments(arg "" "DESTINATION;COMPONENT" "" ${ARGN})
  set(component)
  if(arg_COMPONENT)
    set(component COMPONENT ${arg_COMPONENT})
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${arg_DESTINATION} RENAME LICENSE.txt
    ${component})
  set(pairs ${notices})
  while(pairs)
    list(POP_FRONT pairs file name)
    install(FILES ${file} DESTINATION ${arg_DESTINATION}/licenses RENAME ${name} ${component})
  endwhile()
endfunction()
