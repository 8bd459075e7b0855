# Runs levelgen into OUTPUT_DIR and fails unless it wrote exactly the layout files under
# EXPECTED_DIR/LevelTab, byte for byte. After changing a design, regenerate with
# `levelgen assets` and commit the files with the design.
file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(COMMAND "${LEVELGEN}" "${OUTPUT_DIR}" "${DESIGN_DIR}" RESULT_VARIABLE result
                OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "levelgen failed: ${result}")
endif()

file(GLOB_RECURSE generated RELATIVE "${OUTPUT_DIR}" "${OUTPUT_DIR}/LevelTab/*")
file(GLOB_RECURSE expected RELATIVE "${EXPECTED_DIR}" "${EXPECTED_DIR}/LevelTab/*")
list(SORT generated)
list(SORT expected)
if(NOT expected)
  message(FATAL_ERROR "no level files under ${EXPECTED_DIR}/LevelTab")
endif()
if(NOT generated STREQUAL expected)
  set(missing ${generated})
  list(REMOVE_ITEM missing ${expected})
  set(extra ${expected})
  list(REMOVE_ITEM extra ${generated})
  message(FATAL_ERROR "the committed level files are not the generated set; "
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
  message(FATAL_ERROR "these level files differ from levelgen's output: ${differing}; "
                      "regenerate with: levelgen ${EXPECTED_DIR}")
endif()
