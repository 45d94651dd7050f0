#!/bin/sh
# Every example runs without an error report: the ones that talk on the
# console are answered and their results checked; the ones that wait for a
# window's events run until a short --timeout.
# usage: examples_test.sh ZEMRUN SOURCE-DIR
set -u
ZEMRUN="$1"
SRC="$2"
. "$(dirname "$0")/common.sh"
export ZEM_AUDIO=null

run() { # name allowed-statuses stdout-substring input file
  printf '%b' "$4" | timeout 60 "$ZEMRUN" --console --timeout "${TIMEOUT:-3}" "$5" >"$work/out" 2>"$work/err"
  judge "$1" $? "$2" "$3" ""
  if [ -s "$work/err" ] && [ "$(cat "$work/err")" != "zemrun: timed out" ]; then
    echo "FAIL: $1 reported: $(head -c 400 "$work/err")"
    failures=$((failures + 1))
  fi
}

run hello 0 "" "" "$SRC/examples/hello.zem"
run quiz 0 "5問中4問正解です。" '富士山\n12\nいぬ\n３\n京都\n' "$SRC/examples/quiz.zem"
grep -q "残念、答えはイヌでした。" "$work/out" || { echo "FAIL: quiz did not correct the third answer"; failures=$((failures + 1)); }
run file_renamer 0 "変えました：001_山.jpg,002_川.jpg,003_海.jpg" '\nはい\n' "$SRC/examples/file_renamer.zem"
run "file_renamer, declined" 0 "やめました。" '\nいいえ\n' "$SRC/examples/file_renamer.zem"
for gui in counter memo_pad clock music_player turtle_flower bar_chart photo_filter editor_bars file_browser; do
  run "$gui" 124 "" "" "$SRC/examples/$gui.zem"
done

[ "$failures" -eq 0 ] && echo "all examples ran"
exit "$failures"
