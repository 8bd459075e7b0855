# Runs --dump-layout and compares standard output with the expected text; the skipped record
# must be reported on standard error.
execute_process(COMMAND ${EXE} --assets ${ASSETS} --dump-layout ${INPUT}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit ${rc}: ${err}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "output differs.\n--- got\n${out}--- expected\n${expected}")
endif()
if(NOT err MATCHES "Fbx/Q01")
  message(FATAL_ERROR "the skipped record was not reported: ${err}")
endif()
