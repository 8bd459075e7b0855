# Runs a generator into OUTPUT_DIR and fails unless it wrote exactly the files that match
# PATTERN under EXPECTED_DIR, byte for byte: committed generated files never drift from their
# source. Parameters: GENERATOR (the program), GENERATOR_ARG (an optional second argument after
# OUTPUT_DIR), EXPECTED_DIR, OUTPUT_DIR, PATTERN (relative glob, e.g. "*.wav" or "LevelTab/*"),
# WHAT (what the files are, for messages).
file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(COMMAND "${GENERATOR}" "${OUTPUT_DIR}" ${GENERATOR_ARG} RESULT_VARIABLE result
                OUTPUT_QUIET)
get_filename_component(tool "${GENERATOR}" NAME)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${tool} failed: ${result}")
endif()

file(GLOB_RECURSE generated RELATIVE "${OUTPUT_DIR}" "${OUTPUT_DIR}/${PATTERN}")
file(GLOB_RECURSE expected RELATIVE "${EXPECTED_DIR}" "${EXPECTED_DIR}/${PATTERN}")
list(SORT generated)
list(SORT expected)
if(NOT expected)
  message(FATAL_ERROR "no ${WHAT} matching ${PATTERN} under ${EXPECTED_DIR}")
endif()
if(NOT generated STREQUAL expected)
  set(missing ${generated})
  list(REMOVE_ITEM missing ${expected})
  set(extra ${expected})
  list(REMOVE_ITEM extra ${generated})
  message(FATAL_ERROR "the committed ${WHAT} are not the generated set; "
                      "not committed: [${missing}]; not generated: [${extra}]")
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
  message(FATAL_ERROR "these ${WHAT} differ from ${tool}'s output: ${differing}; "
                      "regenerate with: ${tool} ${EXPECTED_DIR} ${GENERATOR_ARG}")
endif()
