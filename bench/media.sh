#!/bin/sh
# Media costs, headless (null output): the process CPU while a 10 s MP3
# plays for 5 s, against a run that only waits; and the start latency of
# 再生 for a WAV (200 plays, each stopping the one before).
# usage: bench/media.sh [BUILD_FOLDER]
set -eu
build="${1:-build}"
zemrun="$(cd "$build" && pwd)/src/startup/zemrun"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 - <<'PY'
import wave, math, struct
w = wave.open('tone.wav', 'wb'); w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(b''.join(struct.pack('<hh', int(8000*math.sin(i*0.0627)), int(8000*math.sin(i*0.05))) for i in range(441000)))
w.close()
PY
lame --quiet -b 128 tone.wav tone.mp3
printf '「tone.mp3」を再生\n５を待つ\n' > play.zem
printf '５を待つ\n' > idle.zem
printf 'Ｉに１から２００まで繰り返す\n  「tone.wav」を再生\n繰り返し終わり\n' > starts.zem
printf 'Ｉに１から２００まで繰り返す\n  「x」を表示\n繰り返し終わり\n' > loop.zem
cpu() { /usr/bin/time -f '%U %S %e' env ZEM_AUDIO=null "$zemrun" --console "$1" 2>&1 >/dev/null | tail -1; }
set -- $(cpu idle.zem); idle=$(echo "$1 + $2" | bc)
set -- $(cpu play.zem); play=$(echo "$1 + $2" | bc)
echo "MP3 playing: $(echo "scale=2; ($play - $idle) * 100 / 5" | bc) % of one core (play $play s, idle $idle s of CPU over 5 s)"
set -- $(cpu loop.zem); base=$3
set -- $(cpu starts.zem); starts=$3
echo "再生 of a WAV: $(echo "scale=2; ($starts - $base) * 1000 / 200" | bc) ms per start (200 starts in $starts s, loop alone $base s)"
