# The bot starts at the first scene of a fresh install: it answers the consent form, passes
# the menu and the selection screen, and clears levels 1 to 3; the log holds the boot, consent
# and ad lines in the order they happen. Any ad mode lets the levels be played and stored.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${EXE} --headless --autoplay --from-boot --levels 1-3 --ads ${MODE}
                        --data-dir ${DATA}
                TIMEOUT 600
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "summary: 3/3 levels cleared")
  message(FATAL_ERROR "from boot with --ads ${MODE} (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${EXE} --progress --data-dir ${DATA} OUTPUT_VARIABLE progress)
if(NOT progress MATCHES "unlocked up to level 4\n")
  message(FATAL_ERROR "progress after the run:\n${progress}")
endif()

file(READ ${DATA}/tilebreak.log log)
# Each line must come after the one before it.
function(expect_in_order)
  set(rest "${log}")
  foreach(line IN LISTS ARGN)
    string(FIND "${rest}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "--ads ${MODE}: \"${line}\" missing or out of order in:\n${log}")
    endif()
    string(LENGTH "${line}" n)
    math(EXPR at "${at} + ${n}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
  endforeach()
endfunction()

if(MODE STREQUAL "fill")
  expect_in_order("I A2 True" "I Reload  Interstitial " "I Interstitial ad loaded with response : "
                  "I Write b 0 " "I Play Next" "I Interstitial ad full screen content opened."
                  "I Interstitial ad full screen content closed." "I Write b 1 "
                  "I Interstitial ad full screen content opened." "I sel locked ??2 2 0"
                  "I Write b 2 ")
  expect_in_order("I Banner view loaded an ad with response : " "I Banner view recorded an impression.")
elseif(MODE STREQUAL "consent-error")
  # The consent server fails: the gate opens at once and the ads fill as usual.
  expect_in_order("E { Code: 2, Domain: sim.consent" "I 6666 { Code: 2" "I Reload  Interstitial "
                  "I Interstitial ad loaded with response : " "I Write b 0 " "I Play Next"
                  "I Interstitial ad full screen content opened."
                  "I Interstitial ad full screen content closed." "I Write b 1 " "I Write b 2 ")
elseif(MODE STREQUAL "nofill")
  expect_in_order("I A2 True" "I Reload  Interstitial "
                  "E Interstitial ad failed to load an ad with error : { Code: 3" "I Write b 0 "
                  "I Play Next" "I Write b 1 " "I Write b 2 ")
elseif(MODE STREQUAL "error")
  expect_in_order("E { Code: 2, Domain: sim.consent" "I 6666 { Code: 2"
                  "E Interstitial ad failed to load an ad with error : " "I Write b 2 ")
elseif(MODE STREQUAL "noanswer" OR MODE STREQUAL "consent-required")
  # The menu comes at 7 s; no ad work until 90 s after boot (no answer, or a consent that does
  # not allow ads), by then the first level (about 70 s) has been cleared.
  string(FIND "${log}" "Reload  Interstitial" ad)
  string(FIND "${log}" "Write b 0 " first)
  if(first EQUAL -1 OR (NOT ad EQUAL -1 AND ad LESS first))
    message(FATAL_ERROR "ad work before the gate opened:\n${log}")
  endif()
  if(log MATCHES "I A2 ")
    message(FATAL_ERROR "--ads ${MODE}: consent reported as allowing ads:\n${log}")
  endif()
endif()
