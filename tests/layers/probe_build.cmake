# Builds the two probes: the downward include must compile, the upward one
# must fail because the shell's header is not found (and for no other reason).
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target kavrel_layer_probe_down
                RESULT_VARIABLE down_result OUTPUT_VARIABLE down_output ERROR_VARIABLE down_output)
if(NOT down_result EQUAL 0)
  message(FATAL_ERROR "The downward include did not build:\n${down_output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target kavrel_layer_probe_up
                RESULT_VARIABLE up_result OUTPUT_VARIABLE up_output ERROR_VARIABLE up_output)
if(up_result EQUAL 0)
  message(FATAL_ERROR "A widget-kit file included the shell and still built")
endif()
if(NOT up_output MATCHES "shell/MainFrm.h: No such file")
  message(FATAL_ERROR "The upward include failed for another reason:\n${up_output}")
endif()
message(STATUS "upward include refused by the build, downward include built")
