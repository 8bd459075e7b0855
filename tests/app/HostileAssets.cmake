# Scenes and templates as a hostile tester would write them, each case on a fresh copy of the
# game's assets, played by the bot. Every run must end on its own: either the game plays (the
# run ends with its final line) or it refuses with a last line and a non-zero exit (a part left
# out can take the play manager with it). A crash, an
# exception out of main or a sanitizer report fails the case.
file(REMOVE_RECURSE ${WORK})
set(scene Scenes/MainGame.json)
set(field Scenes/MainGame/Field.json)
set(ui Scenes/MainGame/Interface.json)
set(ball CellsObject/MastBall.json)

# Children inside children, 50 000 deep.
string(REPEAT "{\"children\":[" 50000 open)
string(REPEAT "]}" 50000 close)
set(deep "${open}${close}")

set(failures "")
# One case: its name, the file it damages, how ("delete", "write:TEXT" or
# "regex:PATTERN=REPLACEMENT") and what is expected ("plays" or a line the refusal says).
function(hostile name file how expected)
  set(dir ${WORK}/${name})
  file(COPY ${ASSETS}/ DESTINATION ${dir}/assets)
  set(target ${dir}/assets/${file})
  if(how STREQUAL "delete")
    file(REMOVE ${target})
  elseif(how MATCHES "^write:(.*)$")
    file(WRITE ${target} "${CMAKE_MATCH_1}")
  elseif(how MATCHES "^regex:([^=]*)=(.*)$")
    set(pattern "${CMAKE_MATCH_1}")
    string(REPLACE "DEEP" "${deep}" replacement "${CMAKE_MATCH_2}")
    file(READ ${target} text)
    string(REGEX REPLACE "${pattern}" "${replacement}" damaged "${text}")
    if(damaged STREQUAL text)
      message(FATAL_ERROR "${name}: the pattern ${pattern} matches nothing in ${file}")
    endif()
    file(WRITE ${target} "${damaged}")
  endif()
  execute_process(COMMAND ${EXE} --headless --assets ${dir}/assets --autoplay --levels 1-1
                          --data-dir ${dir}/store
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 600)
  string(STRIP "${err}" err)
  set(bad "")
  if(NOT rc MATCHES "^[0-9]+$")
    set(bad "ended by '${rc}'")
  elseif(err MATCHES "AddressSanitizer|runtime error|LeakSanitizer|terminate called")
    set(bad "a sanitizer or the runtime spoke")
  elseif(expected STREQUAL "plays")
    if(NOT out MATCHES "\nfinal: score [0-9]+ tiles [0-9]+ lives [0-9]+ frames [0-9]+\n$")
      set(bad "did not play to its final line")
    endif()
  else()
    # The log may say what it found first; the run's own last word is one line.
    string(REGEX REPLACE ".*\n" "" last "${err}")
    if(rc EQUAL 0 OR NOT last MATCHES "^tilebreak: .*${expected}")
      set(bad "expected a last line saying '${expected}'")
    endif()
  endif()
  if(bad)
    string(SUBSTRING "${err}" 0 2000 err)
    set(failures "${failures}${name}: ${bad} (exit ${rc})\n${err}\n" PARENT_SCOPE)
  else()
    file(REMOVE_RECURSE ${dir})
  endif()
endfunction()

hostile(missing_scene ${scene} "delete" "no scene MainGame")
hostile(broken_json ${scene} "write:{ \"objects\": [ { \"name\": " "no scene MainGame")
# A scene that loads nothing cannot be played: the bot says why at once.
hostile(scene_not_object ${scene} "write:[1, 2, 3]" "no PlayScript .*expected a scene object")
hostile(objects_not_list ${scene} "write:{ \"objects\": { \"name\": 5 } }" "no PlayScript .*objects")
hostile(wrong_types ${scene} "regex:\"position\": \\[[^]]*\\]=\"position\": { \"x\": 1 }" "plays")
hostile(wrong_name_type ${scene} "regex:\"name\": \"CameraRig\"=\"name\": 7" "plays")
hostile(wrong_children ${field} "regex:\"children\": \\[=\"children\": 12, \"x\": [" "plays")
hostile(unknown_names ${field} "regex:\"type\": \"ChangeBallLayer\"=\"type\": \"NoSuchBehaviour\"" "plays")
hostile(unknown_field ${field} "regex:\"LayerOnEnter\"=\"LayerOnEnterr\"" "plays")
hostile(big_int_field ${field} "regex:\"LayerOnEnter\": 2=\"LayerOnEnter\": 99999999999999999999" "plays")
hostile(huge_int_field ${ui} "regex:\"fontSize\": 40=\"fontSize\": 1e300" "plays")
hostile(negative_int_field ${ui} "regex:\"fontSize\": 36=\"fontSize\": -1e300" "plays")
hostile(missing_reference ${ui} "regex:\"target\": \"[^\"]*\"=\"target\": \"Nowhere/AtAll\"" "plays")
hostile(component_without_type ${field} "regex:\"type\": \"ChangeBallLayer\",=" "plays")
hostile(deep_children ${scene} "regex:\"objects\": \\[=\"objects\": [ DEEP," "plays")
# The part including itself uses up the scene's includes before the interface part, which
# holds the play manager, is read: refused at once with the reason.
hostile(self_including_part ${field} "regex:\"objects\": \\[=\"objects\": [ {\"include\": \"Scenes/MainGame/Field\"}, {\"include\": \"Scenes/MainGame/Field\"}, {\"include\": \"Scenes/MainGame/Field\"}," "no PlayScript .*nested deeper")
hostile(self_including_template ${ball} "regex:^{={\"children\": [{\"prefab\": \"CellsObject/MastBall\"}, {\"prefab\": \"CellsObject/MastBall\"}, {\"prefab\": \"CellsObject/MastBall\"}]," "plays")
hostile(negative_mass ${ball} "regex:\"mass\": [0-9]+=\"mass\": -5" "plays")
hostile(missing_part ${field} "delete" "plays")
hostile(missing_template ${ball} "delete" "plays")
hostile(broken_template ${ball} "write:{ \"name\": " "plays")

if(failures)
  message(FATAL_ERROR "hostile assets:\n${failures}")
endif()
