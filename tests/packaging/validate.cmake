# Both validators must pass: the desktop entry and the AppStream metainfo.
foreach(check "${DESKTOP_FILE_VALIDATE};${DESKTOP_FILE}" "${APPSTREAMCLI};validate;--no-net;--pedantic;${METAINFO}")
  execute_process(COMMAND ${check} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  message(STATUS "${check}:\n${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "validation failed (${result})")
  endif()
endforeach()
