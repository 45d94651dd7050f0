#!/bin/sh
# Start-up cases that a program test cannot express: how zemrun is called.
# usage: startup_test.sh ZEMRUN
set -u
ZEMRUN="$1"
. "$(dirname "$0")/common.sh"

check() { # name expected-status expected-stdout-substring expected-stderr-substring -- command...
  name="$1"; want="$2"; out_want="$3"; err_want="$4"; shift 5
  "$@" >"$work/out" 2>"$work/err" </dev/null
  judge "$name" $? "$want" "$out_want" "$err_want"
}

printf '「やあ」を表示\n' > "$work/hello.zem"
printf '「引数」を表示\n' > "$work/with blank.zem"
: > "$work/empty.zem"
printf 'MZ\000\001\002binary' > "$work/binary.zem"
printf '永遠に繰り返す\n  Ａに１を足す\n繰り返し終わり\n' > "$work/forever.zem"
printf 'Ａは、０\n上：\nＡに１を足す\n上へ飛ぶ\n' > "$work/busy.zem"
# Shift-JIS (CP932) text: 「シフト」を表示
printf '\201\165\203\126\203\164\203\147\201\166\202\360\225\134\216\246\n' > "$work/sjis.zem"

check "plain file" 0 "やあ" "" -- "$ZEMRUN" --console "$work/hello.zem"
check "/run form in capitals" 0 "やあ" "" -- "$ZEMRUN" --console "/RUN $work/hello.zem"
check "/run as two words" 0 "やあ" "" -- "$ZEMRUN" --console /run "$work/hello.zem" extra words
check "quoted name" 0 "やあ" "" -- "$ZEMRUN" --console "\"$work/hello.zem\""
check "name with a blank, unquoted words" 0 "引数" "" -- "$ZEMRUN" --console "$work/with" "blank.zem"
check "program arguments after the file" 0 "やあ" "" -- "$ZEMRUN" --console "$work/hello.zem" a b
check "missing file" 2 "" "見つかりません" -- "$ZEMRUN" --console "$work/nothing.zem"
check "binary file" 2 "" "バイナリファイル" -- "$ZEMRUN" --console "$work/binary.zem"
check "folder" 2 "" "読み込めません" -- "$ZEMRUN" --console "$work"
check "empty file" 0 "" "" -- "$ZEMRUN" --console "$work/empty.zem"
check "shift-jis file" 0 "シフト" "" -- "$ZEMRUN" --console "$work/sjis.zem"
check "unknown option" 2 "" "unknown option" -- "$ZEMRUN" --bogus "$work/hello.zem"
# An error report names the statement, and for an unknown verb the nearest
# ones: a command and a procedure of the program.
printf '「やあ」を表事\n手順は　挨拶する\n終わり\n挨拶すろ\n' > "$work/typo.zem"
check "error hint: command" 1 "" "　→ 「やあ」を表事　もしかして：表示" -- "$ZEMRUN" --console "$work/typo.zem"
grep -qF "　→ 挨拶すろ　もしかして：挨拶する" "$work/err" || { echo "FAIL: error hint: procedure"; failures=$((failures + 1)); }
check "help" 0 "Usage: zemrun" "" -- "$ZEMRUN" --help
check "version" 0 "zemrun (Kanvo) " "" -- "$ZEMRUN" --version
check "timeout of a pumping loop" 124 "" "" -- "$ZEMRUN" --console --timeout 1 "$work/forever.zem"
check "timeout of a busy jump loop" 124 "" "" -- "$ZEMRUN" --console --timeout 1 "$work/busy.zem"
check "missing scrambled file" 2 "" "見つかりません" -- "$ZEMRUN" --console "$work/x.zmx"
check "open dialog answered from input, cancelled" 0 "Kanvoプログラムを指定して実行" "" -- "$ZEMRUN" --console
printf '%s\n' "$work/hello.zem" > "$work/answer"
"$ZEMRUN" --console <"$work/answer" >"$work/out" 2>&1
if ! grep -q "やあ" "$work/out"; then echo "FAIL: open dialog answered with a file"; failures=$((failures + 1)); fi

# --test on a folder of pupils' programs: one passes, one prints the wrong
# thing, one reports an error nobody expected, one expects its error, one
# has no expectations; programs under include/ are not tests.
mkdir -p "$work/pupils/include"
printf '「はい」を表示 // expect: はい\n' > "$work/pupils/a_pass.zem"
printf '「いいえ」を表示\n// expect: はい\n' > "$work/pupils/b_wrong.zem"
printf 'ほげる\n「後」を表示 // expect: 後\n' > "$work/pupils/c_error.zem"
printf 'ほげる // expect error: 1\n' > "$work/pupils/d_expected_error.zem"
printf '// ただのコメント\n「x」を表示\n' > "$work/pupils/e_plain.zem"
printf '「部品」を表示\n' > "$work/pupils/include/part.zem"
(cd "$work" && "$ZEMRUN" --test pupils >"$work/out" 2>"$work/err" </dev/null)
judge "--test status" $? 1 "1..5" ""
for want in "ok 1 - pupils/a_pass.zem" "not ok 2 - pupils/b_wrong.zem" "not ok 3 - pupils/c_error.zem" \
  "ok 4 - pupils/d_expected_error.zem" "ok 5 - pupils/e_plain.zem # SKIP" "# 2 passed, 2 failed, 1 skipped" \
  "#     |いいえ"; do
  grep -qF -- "$want" "$work/out" || { echo "FAIL: --test report lacks: $want"; cat "$work/out"; failures=$((failures + 1)); }
done
check "--test of one passing file" 0 "# 1 passed, 0 failed" "" -- "$ZEMRUN" --test "$work/pupils/a_pass.zem"
check "--test of a missing file" 1 "" "no such file" -- "$ZEMRUN" --test "$work/pupils/none.zem"

[ "$failures" -eq 0 ] && echo "all start-up cases passed"
exit "$failures"
