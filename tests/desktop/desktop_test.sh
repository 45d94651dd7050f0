#!/bin/sh
# Programs run with windows on a real desktop: Xvfb with a window manager
# (openbox), driven by real mouse and keyboard input through xdotool. What a
# user would see is read from Xvfb's frame buffer (xwd of the root window
# does not show windows that overlap others of the same program).
# usage: desktop_test.sh ZEMRUN SOURCE-DIR
# Exit 77 (skipped) when the desktop tools are missing or no display starts.
set -u
ZEMRUN="$1"
SRC="$2"
here="$(cd "$(dirname "$0")" && pwd)"

for tool in Xvfb openbox xdotool xwininfo xprop xclip xwdtopnm pnmcut ppmtopgm pnmtoplainpnm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "desktop suite skipped: $tool is not installed (./setup installs it)"
    exit 77
  fi
done

work="$(mktemp -d)"
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null; done
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export ZEM_AUDIO=null
chmod 700 "$work"

# A free display chosen by the server itself; its frame buffer is a file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$work" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids="$pids $!"
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "desktop suite skipped: Xvfb did not start: $(head -c 300 "$work/xvfb.log")"
  exit 77
fi
export DISPLAY=":$(cat "$work/display")"
# The manager runs its start-up command once it manages windows; a window
# mapped while it is still starting can stay unmapped.
openbox --sm-disable --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
pids="$pids $!"
for _ in $(seq 150); do [ -e "$work/wm-ready" ] && break; sleep 0.1; done
if [ ! -e "$work/wm-ready" ]; then
  echo "desktop suite skipped: the window manager did not start"
  exit 77
fi

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# start PROGRAM TITLE: runs zemrun with windows and waits until a window of
# that title is shown and painted; sets $pid and $win.
start() {
  "$ZEMRUN" "$1" >"$work/out" 2>"$work/err" </dev/null &
  pid=$!
  pids="$pids $pid"
  # Mapped is not painted: wait until most of the window is light (every
  # window here has a white client area) and the picture holds still. The
  # window is looked for again each time: its native window may be remade.
  for _ in $(seq 150); do
    win=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1)
    if [ -n "$win" ] && shot "$win" "$work/first.ppm" && [ "$(light "$work/first.ppm")" -gt "$(($(pixels "$work/first.ppm") / 2))" ]; then
      sleep 0.2
      shot "$win" "$work/second.ppm" && cmp -s "$work/first.ppm" "$work/second.ppm" && return
    fi
    alive || break
    sleep 0.1
  done
  for w in $(xdotool search --name . 2>/dev/null); do
    echo "  window $w '$(xdotool getwindowname "$w")' $(xwininfo -id "$w" | grep -E 'Map State|geometry' | tr -s ' \n' ' ')"
  done
  if alive; then state="running"; else wait "$pid"; state="ended with status $?"; fi
  fail "$1: no painted window titled $2 ($state; window '$win' at $(geometry "$win"), $(light "$work/first.ppm" 2>/dev/null) light pixels; stderr: $(head -c 300 "$work/err"))"
  win=""
}

alive() { kill -0 "$pid" 2>/dev/null; }

# ended: waits for the program to end; sets $status.
ended() {
  for _ in $(seq 100); do alive || break; sleep 0.1; done
  if alive; then status=running; else wait "$pid"; status=$?; fi
}

# title_is EXPECTED: waits for the window's title.
title_is() {
  for _ in $(seq 50); do
    [ "$(xdotool getwindowname "$win" 2>/dev/null)" = "$1" ] && return 0
    alive || break
    sleep 0.1
  done
  return 1
}

# click X Y [REPEAT]: a real click at a point of the window's client area.
click() {
  xdotool mousemove --window "$win" "$1" "$2" click --repeat "${3:-1}" --delay 80 1
}

# geometry WINDOW: "X Y WIDTH HEIGHT" of its client area on the screen.
geometry() {
  [ -n "$1" ] || return 1 # xwininfo without an id waits for a click
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

# shot WINDOW FILE [X Y W H]: what the screen shows of the window (or of a
# part of it) as a PPM file.
shot() {
  : >"$2"
  geo=$(geometry "$1") || return 1
  set -- "$1" "$2" $geo "${3:-}" "${4:-}" "${5:-}" "${6:-}"
  if [ -n "$7" ]; then
    xwdtopnm "$work/Xvfb_screen0" 2>/dev/null | pnmcut "$(($3 + $7))" "$(($4 + $8))" "$9" "${10}" >"$2"
  else
    xwdtopnm "$work/Xvfb_screen0" 2>/dev/null | pnmcut "$3" "$4" "$5" "$6" >"$2"
  fi
}

# close_window: a real click of the close button at the right end of the
# window manager's title bar (hovered first: the manager arms a button when
# the pointer enters it).
close_window() {
  alive || return
  frame=$(xwininfo -id "$win" -tree | awk '/Parent window id/{print $4}')
  geo=$(geometry "$frame") || return
  set -- $geo
  xdotool mousemove "$(($1 + $3 - 10))" "$(($2 + 10))"
  sleep 0.3
  xdotool click 1
}

# keep_shot NAME: with ZEM_GALLERY set to a folder, the window as a user sees
# it, title bar included, goes there as NAME.png (the README's pictures are
# made this way: ZEM_GALLERY=$PWD/docs/images ctest -R desktop).
keep_shot() {
  [ -n "${ZEM_GALLERY:-}" ] && [ -n "$win" ] || return 0
  frame=$(xwininfo -id "$win" -tree | awk '/Parent window id/{print $4}')
  geo=$(geometry "$frame") || return 0
  set -- "$1" $geo
  mkdir -p "$ZEM_GALLERY"
  xwdtopnm "$work/Xvfb_screen0" 2>/dev/null | pnmcut "$2" "$3" "$4" "$5" | pnmtopng >"$ZEM_GALLERY/$1.png" 2>/dev/null
}

# settle BEFORE X Y W H OUT [same]: waits until that part of the window
# differs from the picture BEFORE (or, with "same", equals it); OUT holds the
# last shot. Repainting takes its time on a loaded machine.
settle() {
  for _ in $(seq 50); do
    shot "$win" "$6" "$2" "$3" "$4" "$5"
    if [ "${7:-}" = same ]; then cmp -s "$1" "$6" && return 0; else cmp -s "$1" "$6" || return 0; fi
    sleep 0.1
  done
  return 1
}

# dark FILE, light FILE, pixels FILE: how many pixels of a picture are dark
# (text and lines), light (backgrounds), in all.
dark() {
  ppmtopgm "$1" | pnmtoplainpnm | awk 'NR > 3 { for (i = 1; i <= NF; i++) if ($i < 100) n++ } END { print n + 0 }'
}
light() {
  ppmtopgm "$1" | pnmtoplainpnm | awk 'NR > 3 { for (i = 1; i <= NF; i++) if ($i > 200) n++ } END { print n + 0 }'
}
pixels() {
  ppmtopgm "$1" | pnmtoplainpnm | awk 'NR == 2 { print $1 * $2 }'
}

# colour FILE X Y: "R G B" of one pixel of a picture.
colour() {
  pnmtoplainpnm "$1" | awk -v x="$2" -v y="$3" 'NR == 2 { w = $1 } NR > 3 { for (i = 1; i <= NF; i++) v[n++] = $i }
    END { k = 3 * (y * w + x); print v[k], v[k + 1], v[k + 2] }'
}
# greys FILE: how many pixels have three equal components.
greys() {
  pnmtoplainpnm "$1" | awk 'NR > 3 { for (i = 1; i <= NF; i++) v[n++] = $i }
    END { for (k = 0; k + 2 < n; k += 3) if (v[k] == v[k + 1] && v[k + 1] == v[k + 2]) g++; print g + 0 }'
}

# --- The counter example: two clicks count to 2, リセット shows 0 again, the
# title-bar button closes it.
start "$SRC/examples/counter.zem" "カウンター"
if [ -n "$win" ]; then
  shot "$win" "$work/zero.ppm" 20 20 200 30
  [ "$(dark "$work/zero.ppm")" -gt 20 ] || fail "counter: the label shows nothing"
  click 60 75
  settle "$work/zero.ppm" 20 20 200 30 "$work/one.ppm" || fail "counter: the label did not change on the first click"
  click 60 75
  settle "$work/one.ppm" 20 20 200 30 "$work/two.ppm" || fail "counter: the label did not change on the second click"
  cmp -s "$work/zero.ppm" "$work/two.ppm" && fail "counter: the label shows 0 after two clicks"
  keep_shot counter
  alive || fail "counter: died on a click of ＋１"
  click 160 75
  settle "$work/zero.ppm" 20 20 200 30 "$work/reset.ppm" same || fail "counter: リセット did not show 0 again"
  # Clicks where no control is: the client area, the label.
  click 200 130
  click 40 35
  sleep 0.3
  alive || fail "counter: died on a click of the window or the label"
  close_window
  ended
  [ "$status" = 0 ] || fail "counter: closing with the title-bar button ended with status $status"
fi

# color_at X Y: "R G B" of a point of the window's client area on the screen.
color_at() {
  shot "$win" "$work/pixel.ppm" "$1" "$2" 1 1 && pnmtoplainpnm "$work/pixel.ppm" | awk 'NR > 3 { for (i = 1; i <= NF; i++) v = v (v == "" ? "" : " ") $i } END { print v }'
}

# wait_color X Y "R G B": waits (the turtle walks step by step) until that
# point shows the colour.
wait_color() {
  for _ in $(seq 200); do
    [ "$(color_at "$1" "$2")" = "$3" ] && return 0
    alive || break
    sleep 0.1
  done
  return 1
}

# --- The turtle example draws its flower step by step: the yellow middle,
# the green stem, a white background, the turtle at the foot of the stem.
start "$SRC/examples/turtle_flower.zem" "カメの花"
if [ -n "$win" ]; then
  wait_color 200 280 "0 128 0" || fail "turtle_flower: the stem is not drawn (got $(color_at 200 280))"
  [ "$(color_at 200 150)" = "255 255 0" ] || fail "turtle_flower: the middle is $(color_at 200 150), not yellow"
  [ "$(color_at 20 20)" = "255 255 255" ] || fail "turtle_flower: the background is $(color_at 20 20)"
  # The turtle ends its walk at the foot of the stem.
  for _ in $(seq 100); do
    shot "$win" "$work/turtle.ppm" 184 329 32 32
    [ "$(dark "$work/turtle.ppm")" -gt 100 ] && break
    sleep 0.1
  done
  [ "$(dark "$work/turtle.ppm")" -gt 100 ] || fail "turtle_flower: no turtle at the foot of the stem"
  keep_shot turtle_flower
  alive || fail "turtle_flower: the program died"
  close_window
  ended
  [ "$status" = 0 ] || fail "turtle_flower: ended with status $status"
fi

# --- The bar chart example: blue bars, the highest one red, on a white
# picture box.
start "$SRC/examples/bar_chart.zem" "売上グラフ"
if [ -n "$win" ]; then
  wait_color 363 173 "255 0 0" || fail "bar_chart: the highest bar is $(color_at 363 173), not red"
  [ "$(color_at 88 223)" = "0 0 255" ] || fail "bar_chart: the first bar is $(color_at 88 223), not blue"
  [ "$(color_at 88 100)" = "255 255 255" ] || fail "bar_chart: above the first bar is $(color_at 88 100)"
  keep_shot bar_chart
  close_window
  ended
  [ "$status" = 0 ] || fail "bar_chart: ended with status $status"
fi

# --- The editor example: a toolbar button, a tab, the menu shortcut and a
# menu item chosen with the mouse.
start "$SRC/examples/editor_bars.zem" "メモ帳"
if [ -n "$win" ]; then
  keep_shot editor_bars
  click 62 31
  title_is "ボタン保存" || fail "editor_bars: the second toolbar button gave '$(xdotool getwindowname "$win")'"
  click 79 72
  title_is "タブメモ" || fail "editor_bars: a click of the second tab gave '$(xdotool getwindowname "$win")'"
  # xdotool lets go of ctrl before the letter, as hands often do.
  xdotool key ctrl+s
  title_is "保存しました" || fail "editor_bars: ctrl+S gave '$(xdotool getwindowname "$win")'"
  # The menu may open slowly on a loaded machine: a few tries.
  for _ in 1 2 3; do
    click 20 8
    sleep 0.6
    click 40 29
    title_is "新規" && break
  done
  [ "$(xdotool getwindowname "$win")" = "新規" ] || fail "editor_bars: ファイル → 新規 gave '$(xdotool getwindowname "$win")'"
  alive || fail "editor_bars: the program died"
  close_window
  ended
  [ "$status" = 0 ] || fail "editor_bars: ended with status $status"
fi

# --- The file browser example: folders as a tree, the files of the chosen
# folder in a list view, a grid of figures. A click on another folder lists
# its files; a click on a cell makes it the current one.
start "$SRC/examples/file_browser.zem" "ファイルブラウザ"
if [ -n "$win" ]; then
  shot "$win" "$work/files.ppm" 202 30 250 16
  [ "$(dark "$work/files.ppm")" -gt 30 ] || fail "file_browser: no file listed for data"
  shot "$win" "$work/tree.ppm" 10 10 180 60
  [ "$(dark "$work/tree.ppm")" -gt 30 ] || fail "file_browser: the folder tree is empty"
  click 70 55 # notes
  settle "$work/files.ppm" 202 30 250 16 "$work/files2.ppm" || fail "file_browser: a click on notes did not list its files"
  shot "$win" "$work/cell.ppm" 232 311 96 18
  click 280 320 # みかん, 5月
  settle "$work/cell.ppm" 232 311 96 18 "$work/cell2.ppm" || fail "file_browser: a clicked cell does not become current"
  keep_shot file_browser
  alive || fail "file_browser: the program died"
  close_window
  ended
  [ "$status" = 0 ] || fail "file_browser: ended with status $status"
fi

# --- Events: the window, a label, double clicks, typed text (ASCII typed,
# Japanese pasted), a question answered with a real click.
start "$here/events.zem" "始め"
if [ -n "$win" ]; then
  click 300 200
  title_is "窓1" || fail "events: a click of the window gave '$(xdotool getwindowname "$win")', not 窓1"
  click 50 115
  title_is "ラベル" || fail "events: a click of the label gave '$(xdotool getwindowname "$win")'"
  click 300 200 2
  title_is "窓3済" || fail "events: a double click gave '$(xdotool getwindowname "$win")', not 窓3済"
  click 100 22
  xdotool type --delay 60 "abc"
  title_is "文字abc" || fail "events: typing gave '$(xdotool getwindowname "$win")', not 文字abc"
  printf "日本" | xclip -selection clipboard -i 2>/dev/null
  xdotool key ctrl+v
  title_is "文字abc日本" || fail "events: pasting Japanese gave '$(xdotool getwindowname "$win")'"
  main="$win"
  click 60 65
  box=""
  for _ in $(seq 50); do
    box=$(xdotool search --name "^確認\$" 2>/dev/null | head -1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  if [ -z "$box" ]; then
    fail "events: no question box after a click of the button"
  else
    sleep 0.4
    shot "$box" "$work/box.ppm"
    [ "$(dark "$work/box.ppm")" -gt 50 ] || fail "events: the question box is not painted"
    # いいえ is the right-hand button of the two, at the bottom right.
    geo=$(geometry "$box")
    set -- $geo 0 0 0 0
    xdotool mousemove --window "$box" "$(($3 - 51))" "$(($4 - 23))" click 1
    win="$main"
    title_is "答え7" || fail "events: answering いいえ gave '$(xdotool getwindowname "$win")', not 答え7"
  fi
  alive || fail "events: the program died"
  close_window
  ended
  [ "$status" = 0 ] || fail "events: ended with status $status"
fi

# --- Extended text: typed text arrives, protected text refuses keys, the
# protected part shows in red.
start "$here/richtext.zem" "拡張"
if [ -n "$win" ]; then
  shot "$win" "$work/rich.ppm" 10 10 120 40
  reds=$(pnmtoplainpnm "$work/rich.ppm" | awk 'NR > 3 { for (i = 1; i <= NF; i++) v[n++] = $i }
    END { for (k = 0; k + 2 < n; k += 3) if (v[k] > 180 && v[k + 1] < 80 && v[k + 2] < 80) r++; print r + 0 }')
  [ "$reds" -gt 20 ] || fail "richtext: the protected text is not red ($reds red pixels)"
  click 250 100
  xdotool key ctrl+End
  xdotool type --delay 60 "xy"
  title_is "文固定文xy" || fail "richtext: typing at the end gave '$(xdotool getwindowname "$win")'"
  xdotool key ctrl+Home
  xdotool key Right
  xdotool type --delay 60 "z"
  xdotool key Delete
  sleep 0.5
  [ "$(xdotool getwindowname "$win")" = "文固定文xy" ] || fail "richtext: protected text changed to '$(xdotool getwindowname "$win")'"
  alive || fail "richtext: the program died"
  close_window
  ended
  [ "$status" = 0 ] || fail "richtext: ended with status $status"
fi

# --- The photo filter example: the photo in colour, its 白黒 copy grey, its
# ネガポジ copy inverted (the sun turns blue); a fade runs and the photo comes
# back.
start "$SRC/examples/photo_filter.zem" "写真フィルター"
if [ -n "$win" ]; then
  shot "$win" "$work/photo.ppm" 10 10 160 120
  shot "$win" "$work/grey.ppm" 190 10 160 120
  shot "$win" "$work/negative.ppm" 370 170 160 120
  [ "$(greys "$work/photo.ppm")" -lt 2000 ] || fail "photo: the original is not in colour"
  [ "$(greys "$work/grey.ppm")" = "$(pixels "$work/grey.ppm")" ] || fail "photo: 白黒 left colours"
  [ "$(colour "$work/photo.ppm" 120 28)" = "255 214 64" ] || fail "photo: the sun is $(colour "$work/photo.ppm" 120 28)"
  [ "$(colour "$work/negative.ppm" 120 28)" = "0 41 191" ] || fail "photo: the inverted sun is $(colour "$work/negative.ppm" 120 28)"
  keep_shot photo_filter
  click 60 345
  settle "$work/photo.ppm" 10 10 160 120 "$work/fading.ppm" || fail "photo: the fade showed nothing"
  settle "$work/photo.ppm" 10 10 160 120 "$work/back.ppm" same || fail "photo: the photo did not come back after the fade"
  alive || fail "photo: died during the fade"
  close_window
  ended
  [ "$status" = 0 ] || fail "photo: ended with status $status"
fi

# --- The memo pad example: typed text reaches the text box. (Its file
# dialogs are the desktop's own; the console test drives 開く and 保存.)
start "$SRC/examples/memo_pad.zem" "メモ帳"
if [ -n "$win" ]; then
  shot "$win" "$work/memo.ppm" 0 0 480 60
  click 200 40
  xdotool key ctrl+End
  xdotool type --delay 40 " hello"
  settle "$work/memo.ppm" 0 0 480 60 "$work/memo2.ppm" || fail "memo_pad: typing changed nothing"
  keep_shot memo_pad
  alive || fail "memo_pad: the program died"
  close_window
  ended
  [ "$status" = 0 ] || fail "memo_pad: ended with status $status"
fi

# --- The quiz example asks in input boxes: an answer pasted and confirmed
# with Return is judged in a message box, and the next question follows.
start "$SRC/examples/quiz.zem" "Kanvo"
if [ -n "$win" ]; then
  keep_shot quiz
  first="$win"
  shot "$win" "$work/q1.ppm"
  printf "富士山" | xclip -selection clipboard -i 2>/dev/null
  xdotool key ctrl+v Return
  box=""
  for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --name "^Kanvo\$" 2>/dev/null | grep -v "^$first\$" | head -1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "quiz: no answer box after the first answer"
  alive || fail "quiz: died after the first answer"
  kill "$pid" 2>/dev/null
fi

# --- The music player example: a song chosen in the list plays (the title
# says 再生中 and the MIDI title shows), 停止 stops it.
start "$SRC/examples/music_player.zem" "音楽プレーヤー"
if [ -n "$win" ]; then
  click 60 20
  sleep 0.3
  click 285 27
  title_is "音楽プレーヤー　再生中" || fail "music_player: 再生 gave the title '$(xdotool getwindowname "$win")'"
  sleep 1
  keep_shot music_player
  click 285 111
  title_is "音楽プレーヤー　停止中" || fail "music_player: 停止 gave the title '$(xdotool getwindowname "$win")'"
  alive || fail "music_player: the program died"
  close_window
  ended
  [ "$status" = 0 ] || fail "music_player: ended with status $status"
fi

# --- The clock example: the time label moves on by itself; スタート runs the
# stopwatch and リセット puts it back to 0.0.
start "$SRC/examples/clock.zem" "時計"
if [ -n "$win" ]; then
  shot "$win" "$work/watch0.ppm" 20 75 260 40
  shot "$win" "$work/time0.ppm" 20 15 260 50
  click 80 148
  settle "$work/watch0.ppm" 20 75 260 40 "$work/watch1.ppm" || fail "clock: スタート did not run the stopwatch"
  settle "$work/time0.ppm" 20 15 260 50 "$work/time1.ppm" || fail "clock: the time did not move on"
  keep_shot clock
  click 80 148
  click 220 148
  settle "$work/watch0.ppm" 20 75 260 40 "$work/watch2.ppm" same || fail "clock: リセット did not show 0.0 again"
  alive || fail "clock: the program died"
  close_window
  ended
  [ "$status" = 0 ] || fail "clock: ended with status $status"
fi

# --- zemedit: F5 runs the open program, whose window shows as usual; the
# editor outlives it and lists the error of its last line with the line.
ZEMEDIT="$(dirname "$ZEMRUN")/../editor/zemedit"
if [ -x "$ZEMEDIT" ]; then
  printf 'ウィンドウ１を作る\nウィンドウ１の名前は、「編集から」\n待機\nまぼろし命令\n' > "$work/fromeditor.zem"
  "$ZEMEDIT" "$work/fromeditor.zem" >"$work/out" 2>"$work/err" </dev/null &
  pid=$!
  pids="$pids $pid"
  editor=""
  for _ in $(seq 100); do
    editor=$(xdotool search --onlyvisible --name "^fromeditor.zem — zemedit\$" 2>/dev/null | head -1)
    [ -n "$editor" ] && break
    sleep 0.1
  done
  if [ -z "$editor" ]; then
    fail "zemedit: no editor window ($(head -c 300 "$work/err"))"
  else
    sleep 0.5
    xdotool windowactivate --sync "$editor" key F5
    win=""
    for _ in $(seq 100); do
      win=$(xdotool search --onlyvisible --name "^編集から\$" 2>/dev/null | head -1)
      [ -n "$win" ] && break
      sleep 0.1
    done
    if [ -z "$win" ]; then
      fail "zemedit: F5 showed no program window"
    else
      close_window
      for _ in $(seq 50); do xdotool search --onlyvisible --name "^編集から\$" >/dev/null 2>&1 || break; sleep 0.1; done
      sleep 0.5
      alive || fail "zemedit: the editor ended with its program"
      win="$editor"
      shot "$win" "$work/editor.ppm"
      [ "$(dark "$work/editor.ppm")" -gt 0 ] || fail "zemedit: the editor shows nothing"
    fi
    kill "$pid" 2>/dev/null
  fi
fi

# --- The sample control plug-in: drawn by the plug-in inside its picture
# box, and a real click on it reaches the program's click procedure.
start "$here/plugin_square.zem" "プラグイン"
if [ -n "$win" ]; then
  shot "$win" "$work/square.ppm" 20 20 60 60
  [ "$(colour "$work/square.ppm" 30 30)" = "255 0 0" ] || fail "plug-in: the square is $(colour "$work/square.ppm" 30 30), not red"
  click 40 40
  title_is "クリック1" || fail "plug-in: a click gave the title '$(xdotool getwindowname "$win")', not クリック1"
  alive || fail "plug-in: the program died"
  close_window
  ended
  [ "$status" = 0 ] || fail "plug-in: ended with status $status"
fi

if [ "$failures" -gt 0 ]; then
  echo "desktop: $failures failed"
  exit 1
fi
echo "desktop: all passed"
