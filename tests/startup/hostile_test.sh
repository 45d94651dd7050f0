#!/bin/sh
# Hostile program files: each must end with a clear message or a normal run,
# never a crash, a hang or an out-of-memory kill.
# usage: hostile_test.sh ZEMRUN
set -u
ZEMRUN="$1"
. "$(dirname "$0")/common.sh"

expect() { # name allowed-statuses stdout-substring stderr-substring file
  name="$1"; allowed="$2"; out_want="$3"; err_want="$4"; file="$5"
  start=$(date +%s)
  timeout 120 "$ZEMRUN" --console --timeout 60 "$file" >"$work/out" 2>"$work/err" </dev/null
  got=$?
  [ -z "${HOSTILE_TIMES:-}" ] || echo "$name: $(( $(date +%s) - start )) s"
  judge "$name" "$got" "$allowed" "$out_want" "$err_want"
}

# A 10 MB line holding one quoted text.
{ printf 'Ａは、「'; head -c 10000000 /dev/zero | tr '\0' 'x'; printf '」\n「［文字数（Ａ）］」を表示\n'; } > "$work/long_line.zem"
expect "10 MB line" 0 "10000000" "" "$work/long_line.zem"

# A 10 MB line of nothing the language knows.
{ head -c 10000000 /dev/zero | tr '\0' 'z'; printf '\n「後」を表示\n'; } > "$work/long_junk.zem"
expect "10 MB unknown verb" 1 "後" "エラー番号1" "$work/long_junk.zem"

# 100,000 lines.
awk 'BEGIN { for (i = 0; i < 100000; i++) print "Ａに１を足す"; print "Ａを表示" }' > "$work/many_lines.zem"
expect "100,000 lines" 0 "100000" "" "$work/many_lines.zem"

# 1,000 nested brackets.
awk 'BEGIN { s = "Ａは、"; for (i = 0; i < 1000; i++) s = s "（"; s = s "１＋２"; for (i = 0; i < 1000; i++) s = s "）"; print s; print "Ａを表示" }' > "$work/brackets.zem"
expect "1,000 nested brackets" 0 "3" "" "$work/brackets.zem"

# 1,000 nested もし blocks.
awk 'BEGIN { print "Ａは、１"; for (i = 0; i < 1000; i++) print "もし Ａが １なら"; print "「奥」を表示"; for (i = 0; i < 1000; i++) print "もし終わり"; print "「外」を表示" }' > "$work/ifs.zem"
expect "1,000 nested blocks" 0 "外" "" "$work/ifs.zem"

# 100,000 nested brackets: deeper than the stack allows, so a message.
repeat() { yes "$1" | head -n "$2" | tr -d '\n'; } # text count
{ printf 'Ａは、'; repeat '（' 100000; printf '１'; repeat '）' 100000; printf '\n「後」を表示\n'; } > "$work/deep_brackets.zem"
expect "100,000 nested brackets" 1 "後" "かっこの入れ子が深すぎる" "$work/deep_brackets.zem"

# A chain of 200,000 concatenations.
{ printf 'Ａは、「a」'; repeat '＆「a」' 200000; printf '\n「［文字数（Ａ）］」を表示\n'; } > "$work/chain.zem"
expect "200,000 concatenations" 0 "200001" "" "$work/chain.zem"

# Invalid CP932 and invalid UTF-8 bytes.
# (the second line is 「後」を表示 in CP932)
printf '\202\377\201 \n\201\165\214\343\201\166\202\360\225\134\216\246\n' > "$work/bad_cp932.zem"
expect "invalid CP932" 1 "後" "エラー番号1" "$work/bad_cp932.zem"
# Not valid UTF-8, so the whole file reads as CP932: garbage, but no crash.
printf '\343\201\302\200\355\240\200を表示\n「後」を表示\n' > "$work/bad_utf8.zem"
expect "invalid UTF-8" 1 "" "エラー番号1" "$work/bad_utf8.zem"

# NUL: a binary file is refused with a message.
printf '「a\000b」を表示\n' > "$work/nul.zem"
expect "NUL byte" 2 "" "バイナリファイル" "$work/nul.zem"

# The mark character inside a program.
printf '「a\003b」を表示\n「c\003」を\003表示\n' > "$work/mark.zem"
expect "mark character" "0 1" "a" "" "$work/mark.zem"

# An unclosed block comment and an unclosed quote.
printf '「前」を表示\n/* 閉じない\n「後」を表示\n' > "$work/comment.zem"
expect "unclosed comment" 1 "" "コメントの終了記号「*/」がありません。" "$work/comment.zem"
printf 'Ａは、「閉じない\nＡを表示\n' > "$work/quote.zem"
expect "unclosed quote" 0 "「閉じない" "" "$work/quote.zem"

# A value that doubles until it passes the limit.
printf 'Ａは、「ab」\n永遠に繰り返す\n  Ａは、Ａ＆Ａ\n繰り返し終わり\n「来ない」を表示\n' > "$work/doubling.zem"
expect "doubling value" 1 "" "値が大きすぎるため、プログラムを止めます。" "$work/doubling.zem"
printf 'Ａは、「ab」\n永遠に繰り返す\n  Ｂは、Ａ＆Ａ\n  Ａは、Ｂ\n繰り返し終わり\n' > "$work/doubling2.zem"
expect "doubling through another variable" 1 "" "値が大きすぎるため" "$work/doubling2.zem"

# Procedures calling each other without end.
printf '甲\n手順は　甲\n  乙\n終わり\n手順は　乙\n  甲\n  甲\n終わり\n' > "$work/mutual.zem"
expect "mutual recursion" 1 "" "手順の呼び出しが深すぎる" "$work/mutual.zem"

# Objects: 20,000 controls made and removed, a name of 10,000 "の", a timer
# whose procedure makes and destroys objects and closes its own window.
printf 'ウィンドウ１を作る\nＩに１から２００００まで繰り返す\n  ボタンＩを作る\n  ボタンＩを消す\n繰り返し終わり\n「作った」を表示\n' > "$work/many_objects.zem"
expect "20,000 controls" 0 "作った" "" "$work/many_objects.zem"
{ printf 'ウィンドウ１を作る\nボタン１を作る\nＡは、ボタン１'; repeat 'の内容' 10000; printf '\n「後」を表示\n'; } > "$work/object_chain.zem"
expect "10,000 の on an object" "0 1" "後" "" "$work/object_chain.zem"
printf 'ウィンドウ１を作る\nタイマー１を作る\nタイマー１の間隔は、１\n待機\n手順は　タイマー１が時間になった\n  ボタン１を作る\n  ボタン１を消す\n  回数は、回数＋１\n  もし 回数が ２０なら、ウィンドウ１を閉じる\n終わり\n' > "$work/timer_close.zem"
expect "timer closes its window" 0 "" "" "$work/timer_close.zem"

[ "$failures" -eq 0 ] && echo "all hostile programs handled"
exit "$failures"
