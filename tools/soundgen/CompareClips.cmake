# Runs soundgen into OUTPUT_DIR and fails unless it wrote exactly the files in EXPECTED_DIR,
# byte for byte. Rerun soundgen into assets/Sounds after changing a recipe.
file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(COMMAND "${SOUNDGEN}" "${OUTPUT_DIR}" RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "soundgen failed: ${result}")
endif()

file(GLOB generated RELATIVE "${OUTPUT_DIR}" "${OUTPUT_DIR}/*.wav")
file(GLOB expected RELATIVE "${EXPECTED_DIR}" "${EXPECTED_DIR}/*.wav")
list(SORT generated)
list(SORT expected)
if(NOT generated STREQUAL expected)
  message(FATAL_ERROR "soundgen wrote [${generated}] but ${EXPECTED_DIR} holds [${expected}]")
endif()
if(NOT expected)
  message(FATAL_ERROR "no clips in ${EXPECTED_DIR}")
endif()

set(differing "")
foreach(name IN LISTS expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUTPUT_DIR}/${name}"
                          "${EXPECTED_DIR}/${name}" RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    list(APPEND differing "${name}")
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "these clips differ from soundgen's output: ${differing}; "
                      "regenerate with: soundgen ${EXPECTED_DIR}")
endif()
