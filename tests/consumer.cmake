# Builds and runs the consumer project against the recorder: MODE is
# "installed" (cmake --install into a scratch prefix, then find_package) or
# "subdirectory" (add_subdirectory of the source tree).
set(work ${BUILD_DIR}/consumer-${MODE})
file(REMOVE_RECURSE ${work})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}\n${out}")
  endif()
endfunction()

if(MODE STREQUAL "installed")
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${work}/prefix)
  set(source_option "-DCMAKE_PREFIX_PATH=${work}/prefix")
  # The installed programs start, finding their libraries from where they are.
  foreach(program input_report input_report_view input_report_replay)
    run(${work}/prefix/bin/${program} --help)
  endforeach()
else()
  set(source_option "-DINPUT_REPORT_SOURCE=${SOURCE_DIR}")
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer -B ${work}/build ${source_option}
  -DSDL3_DIR=${SDL3_DIR})
run(${CMAKE_COMMAND} --build ${work}/build)
run(${work}/build/consumer)
