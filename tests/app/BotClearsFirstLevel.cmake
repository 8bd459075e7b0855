# The bot plays level 1 from an empty store, clears it, and the store unlocks level 2.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${EXE} --headless --autoplay --levels 1-1 --data-dir ${DATA}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "1 +01_me_Y33 +cleared")
  message(FATAL_ERROR "autoplay failed (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${EXE} --progress --data-dir ${DATA} OUTPUT_VARIABLE progress RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT progress MATCHES "unlocked up to level 2\n" OR NOT progress MATCHES "level 1 01_me_Y33 best [1-9][0-9]* finished 1 stars 0")
  message(FATAL_ERROR "progress after the clear:\n${progress}")
endif()
