# Generates the voices (espeak-ng, then MP3 through ffmpeg's libmp3lame) and five background
# tracks (ffmpeg tone generator) into the simulator's web folder. Run as
#   cmake -DOUT=<web folder> -DSTAMP=<file> -P make_sounds.cmake
# Without the tools it warns and makes nothing: the client copes with missing sounds.

find_program(ESPEAK espeak-ng)
find_program(FFMPEG ffmpeg)
if(NOT ESPEAK OR NOT FFMPEG)
  message(WARNING "house: espeak-ng or ffmpeg is missing; no voices or music are generated")
  return()
endif()
execute_process(COMMAND ${FFMPEG} -hide_banner -encoders OUTPUT_VARIABLE encoders ERROR_QUIET)
if(NOT encoders MATCHES "libmp3lame")
  message(WARNING "house: ffmpeg has no libmp3lame encoder; no voices or music are generated")
  return()
endif()

set(voices "${OUT}/game/video/bac/mp3")
set(music "${OUT}/app/flash/publicvxk/music")
file(MAKE_DIRECTORY "${voices}" "${music}")
set(tmp "${OUT}/.voice.wav")

set(numbers zero one two three four five six seven eight nine)
set(lines
  "startbetting|Place your bets, please"
  "stopbetting|No more bets"
  "tie|Tie"
  "bankerwin|Banker wins"
  "playerwin|Player wins")
foreach(d RANGE 9)
  list(GET numbers ${d} word)
  list(APPEND lines "Playerpoint${d}|Player, ${word}" "Bankerpoint${d}|Banker, ${word}")
endforeach()

# A tool that fails leaves the sounds unmade (no stamp, so the next build tries again), but never
# fails the build.
macro(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(WARNING "house: sound generation failed, sounds are incomplete: ${err}")
    return()
  endif()
endmacro()

foreach(line IN LISTS lines)
  string(REPLACE "|" ";" parts "${line}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  run(${ESPEAK} -v en-us -s 150 -w "${tmp}" "${text}")
  run(${FFMPEG} -nostdin -y -loglevel error -i "${tmp}" -ac 1 -ar 22050 -codec:a libmp3lame -b:a 48k
      "${voices}/${name}.mp3")
endforeach()
file(REMOVE "${tmp}")

# The table's two effect sounds: a bright chime when bets are accepted, a short tick per second
# of the closing countdown.
file(MAKE_DIRECTORY "${OUT}/sound")
run(${FFMPEG} -nostdin -y -loglevel error -f lavfi -i "sine=frequency=1320:duration=0.3"
    -af "afade=t=out:st=0.1:d=0.2" -ac 1 -ar 22050 -codec:a libmp3lame -b:a 48k "${OUT}/sound/BetSucceedSnd.mp3")
run(${FFMPEG} -nostdin -y -loglevel error -f lavfi -i "sine=frequency=900:duration=0.08"
    -ac 1 -ar 22050 -codec:a libmp3lame -b:a 48k "${OUT}/sound/CountdownSnd.mp3")

# Five distinct 20-second tracks: two tones each, faded in and out.
set(tones "220|277" "247|311" "262|330" "294|370" "330|415")
set(i 0)
foreach(pair IN LISTS tones)
  math(EXPR i "${i} + 1")
  string(REPLACE "|" ";" f "${pair}")
  list(GET f 0 low)
  list(GET f 1 high)
  run(${FFMPEG} -nostdin -y -loglevel error
      -f lavfi -i "sine=frequency=${low}:duration=20"
      -f lavfi -i "sine=frequency=${high}:duration=20"
      -filter_complex "[0:a][1:a]amix=inputs=2,afade=t=in:d=1,afade=t=out:st=19:d=1,volume=0.6"
      -ac 2 -ar 44100 -codec:a libmp3lame -b:a 96k "${music}/live0${i}.mp3")
endforeach()

file(WRITE "${STAMP}" "generated\n")
