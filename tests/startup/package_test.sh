#!/bin/sh
# Packaged programs and scrambled program files, made by zemrun and run as a
# user would: from another folder, twice at once, and broken on purpose.
# usage: package_test.sh ZEMRUN
set -u
ZEMRUN="$1"
. "$(dirname "$0")/common.sh"

check() { # name expected-status expected-stdout-substring expected-stderr-substring -- command...
  name="$1"; want="$2"; out_want="$3"; err_want="$4"; shift 5
  "$@" >"$work/out" 2>"$work/err" </dev/null
  judge "$name" $? "$want" "$out_want" "$err_want"
}

mkdir -p "$work/src" "$work/elsewhere" "$work/tmp"
export TMPDIR="$work/tmp"
cd "$work/src"
printf '開け（「a.txt」）を表示\n開け（素材フォルダ＆「四.dat」）を表示\n素材フォルダを表示\nコマンドラインを表示\n' > prog.zem
printf 'alpha' > a.txt
printf 'four' > 四.dat
check "package made" 0 "" "" -- "$ZEMRUN" --package prog.zem a.txt 四.dat -o "$work/app"
[ -x "$work/app" ] || { echo "FAIL: the package is not executable"; failures=$((failures + 1)); }

cd "$work/elsewhere"
check "package run from another folder reads its material" 0 "four" "" -- "$work/app" --console one two
grep -qF alpha "$work/out" || { echo "FAIL: first material file not read"; failures=$((failures + 1)); }
grep -qF "one two" "$work/out" || { echo "FAIL: command line not passed"; failures=$((failures + 1)); }
folder=$(sed -n 3p "$work/out")
case "$folder" in "$work/tmp/t"*/) ;; *) echo "FAIL: material folder $folder"; failures=$((failures + 1)) ;; esac
[ ! -e "$folder" ] || { echo "FAIL: material folder left behind"; failures=$((failures + 1)); }
[ -z "$(ls "$work/elsewhere")" ] || { echo "FAIL: files written into the current folder"; failures=$((failures + 1)); }

# Two runs at once get folders of their own.
printf '素材フォルダを表示\n１秒待つ\n' > "$work/src/wait.zem"
"$ZEMRUN" --package "$work/src/wait.zem" -o "$work/waiter" >/dev/null 2>&1
"$work/waiter" --console > "$work/one" 2>&1 &
"$work/waiter" --console > "$work/two" 2>&1
wait
if [ -z "$(cat "$work/one")" ] || [ "$(cat "$work/one")" = "$(cat "$work/two")" ]; then
  echo "FAIL: two runs shared a material folder: $(cat "$work/one") / $(cat "$work/two")"; failures=$((failures + 1))
fi
[ -z "$(ls "$work/tmp")" ] || { echo "FAIL: left in the temporary folder: $(ls "$work/tmp")"; failures=$((failures + 1)); }

# A package cut short, and the run time renamed without anything appended.
size=$(wc -c < "$work/app")
head -c $((size - 6)) "$work/app" > "$work/cut"; chmod +x "$work/cut"
check "truncated package" 2 "" "データが壊れています" -- "$work/cut" --console
cp "$ZEMRUN" "$work/bare"
check "nothing appended" 2 "" "データが壊れています" -- "$work/bare" --console
check "package named as a program file" 0 "four" "" -- "$ZEMRUN" --console "$work/app"
check "package may not be named zemrun" 2 "" "run time itself" -- "$ZEMRUN" --package "$work/src/prog.zem" -o "$work/ZemRun.exe"
check "missing material file" 2 "" "cannot read" -- "$ZEMRUN" --package "$work/src/prog.zem" nothing.txt -o "$work/x"
check "two files of one name" 2 "" "two files" -- "$ZEMRUN" --package "$work/src/prog.zem" "$work/src/a.txt" "$work/src/a.txt" -o "$work/x"

# Scrambled program files: written, run, run by 実行, refused when junk.
printf '「スクランブル」を表示\nＡは、１\nもし Ａが １なら、「はい」を表示\n' > "$work/src/s.zem"
check "scramble" 0 "" "" -- "$ZEMRUN" --scramble "$work/src/s.zem"
check "scrambled file runs" 0 "はい" "" -- "$ZEMRUN" --console "$work/src/s.zmx"
grep -qF "スクランブル" "$work/out" || { echo "FAIL: scrambled text lost"; failures=$((failures + 1)); }
printf '「%s」を実行\n' "$work/src/s.zmx" > "$work/src/run.zem"
check "scrambled file run by 実行" 0 "はい" "" -- "$ZEMRUN" --console "$work/src/run.zem"
printf 'junk\001\002\003 bytes' > "$work/src/junk.zmx"
check "junk .zmx" 2 "" "スクランブル" -- "$ZEMRUN" --console "$work/src/junk.zmx"
cp "$work/src/prog.zem" "$work/src/plain.zmx"
check "plain text named .zmx" 2 "" "スクランブル" -- "$ZEMRUN" --console "$work/src/plain.zmx"
check "scrambled program packaged" 0 "はい" "" -- sh -c "'$ZEMRUN' --package '$work/src/s.zmx' -o '$work/sapp' && '$work/sapp' --console"

[ "$failures" = 0 ] && echo "all package cases passed"
exit "$failures"
