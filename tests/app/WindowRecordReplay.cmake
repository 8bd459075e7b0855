# A game in a window (under an Xvfb of its own) with its input recorded, straight into a level
# and from boot; each recording replayed headless ends in the same final line.
find_program(XVFB_RUN xvfb-run)
if(NOT XVFB_RUN)
  message("xvfb-run is not installed: no window recording test")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(last_line text out)
  string(STRIP "${text}" text)
  string(REGEX REPLACE ".*\n" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(ENV{SDL_AUDIODRIVER} dummy)
foreach(case "level|--level,3|window level 3" "boot|--ads,fill|window boot ads fill")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 how)
  string(REPLACE "," ";" how "${how}")
  list(GET parts 2 setup)
  set(rec ${WORK}/${name}.rec)
  execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x2600x24"
                          ${EXE} ${how} --frames 400 --record ${rec}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 300)
  last_line("${out}" played)
  file(STRINGS ${rec} lines LIMIT_COUNT 5)
  if(NOT rc EQUAL 0 OR NOT played MATCHES "^final: score [0-9]+ tiles [0-9]+ lives [0-9]+ frames 400$"
     OR NOT lines MATCHES "setup ${setup}")
    message(FATAL_ERROR "${name}: the window run (${rc}) ends with '${played}':\n${out}\n${err}")
  endif()
  execute_process(COMMAND ${EXE} --headless --replay ${rec}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 300)
  last_line("${out}" replayed)
  if(NOT rc EQUAL 0 OR NOT replayed STREQUAL played)
    message(FATAL_ERROR "${name}: replay (${rc}) ends with '${replayed}', the game with '${played}'\n${err}")
  endif()
endforeach()
