# Builds one planted target of the build tree BUILD and checks how its link ends. EXPECT "fails": it
# compiled, and the link stopped at an undefined SYMBOL. EXPECT "links": the same call links where the
# layer is linked, so the hand-written declaration names a real function.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET} RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX MATCH "undefined (reference to|symbol)[^\n]*${SYMBOL}" unresolved "${output}")
if(EXPECT STREQUAL "fails")
  if(status EQUAL 0)
    message(FATAL_ERROR "${TARGET} linked: the call to ${SYMBOL} reached a layer its binary must not link")
  elseif(NOT unresolved)
    message(FATAL_ERROR "${TARGET} failed for another reason than the unresolved ${SYMBOL}:\n${output}")
  endif()
  message(STATUS "${TARGET}: ${unresolved}")
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "${TARGET} did not link where its layer is linked:\n${output}")
endif()
