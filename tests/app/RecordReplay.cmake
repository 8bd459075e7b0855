# The bot plays a hard level (or, with HOW, levels from boot) with its input recorded; the
# recording replayed headless ends in the same final line. Recordings that are damaged or from
# another build stop with one line.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(rec ${WORK}/run.rec)

function(last_line text out)
  string(STRIP "${text}" text)
  string(REGEX REPLACE ".*\n" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${EXE} --headless --autoplay --levels ${LEVEL} ${HOW} --record ${rec}
                        --data-dir ${WORK}/record-store
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
last_line("${out}" recorded)
if(NOT rc EQUAL 0 OR NOT recorded MATCHES "^final: score [0-9]+ tiles 0 lives [0-9]+ frames [0-9]+$")
  message(FATAL_ERROR "the recorded run (${rc}) ends with '${recorded}':\n${out}\n${err}")
endif()

execute_process(COMMAND ${EXE} --headless --replay ${rec} --data-dir ${WORK}/replay-store
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
last_line("${out}" replayed)
if(NOT rc EQUAL 0 OR NOT replayed STREQUAL recorded)
  message(FATAL_ERROR "replay (${rc}) ends with '${replayed}', the run with '${recorded}'\n${err}")
endif()

# Broken recordings, each made from the good one: name | how | what the line must say.
file(READ ${rec} good)
string(REGEX REPLACE "\nversion [^\n]*" "\nversion 0.0.1" other_version "${good}")
string(REGEX REPLACE "\nf [^\n]*\n" "\nf 0x1p-6 0x1p+8 0x1p+9 1 0\n" edited "${good}")
string(REGEX REPLACE "\nend [^\n]*\n$" "\n" cut "${good}")
string(REGEX REPLACE "\nf [^\n]*\n" "\nf 0x1p-6 banana\n" garbled "${good}")
string(REGEX REPLACE "^tilebreak-input 1" "tilebreak-input 7" format "${good}")
string(REGEX REPLACE "\nsetup [^\n]*" "\nsetup autoplay 1 1 from-boot ads bogus" setup "${good}")
set(cases
  "other_version|recorded by tilebreak 0.0.1"
  "edited|damaged recording \\(frames do not match the end line\\)"
  "cut|damaged recording \\(the file ends before its end line\\)"
  "garbled|line 6: damaged recording \\(unreadable frame\\)"
  "format|recording of format 7"
  "setup|a run of \"autoplay 1 1 from-boot ads bogus\" cannot be replayed"
  "empty|is not an input recording")
set(empty "")
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 expected)
  file(WRITE ${WORK}/${name}.rec "${${name}}")
  execute_process(COMMAND ${EXE} --headless --replay ${WORK}/${name}.rec --data-dir ${WORK}/bad-store
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  string(STRIP "${err}" err)
  if(rc EQUAL 0 OR NOT err MATCHES "${expected}" OR err MATCHES "\n" OR out MATCHES "final:")
    message(FATAL_ERROR "${name}: exit ${rc}, stderr '${err}', stdout '${out}'")
  endif()
endforeach()

# A source without line ends is refused at once, not read until memory runs out.
execute_process(COMMAND ${EXE} --headless --replay /dev/zero --data-dir ${WORK}/bad-store
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 60)
if(rc EQUAL 0 OR NOT err MATCHES "/dev/zero is not an input recording")
  message(FATAL_ERROR "/dev/zero: exit ${rc}, stderr '${err}'")
endif()
