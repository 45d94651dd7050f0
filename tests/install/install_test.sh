#!/bin/sh
# Installing: `cmake --install` into a temporary prefix gives a zemrun that
# runs the installed examples, its manual pages, the MIME type (whose magic
# knows programs without the extension, UTF-8 and CP932) and the desktop
# entry; the Debian package holds the same files with dependencies found by
# dpkg-shlibdeps. As root, the package is installed with apt, run, and
# purged, and nothing of it may stay behind.
# usage: install_test.sh BUILD-DIR
set -u
BUILD="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_RUNTIME_DIR="$work"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix="$work/prefix"
cmake --install "$BUILD" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(tail -5 "$work/install.log")"
for f in bin/zemrun bin/zemedit lib/libzem.so include/kanvo/zem.h share/applications/zemedit.desktop \
  share/man/man1/zemedit.1 share/man/man1/zemrun.1 share/man/ja/man1/zemrun.1 share/mime/packages/kanvo.xml \
  share/applications/kanvo.desktop share/icons/hicolor/48x48/apps/kanvo.png \
  share/icons/hicolor/256x256/apps/kanvo.png share/doc/kanvo/examples/hello.zem; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
"$prefix/bin/zemrun" --console "$prefix/share/doc/kanvo/examples/hello.zem" 2>&1 | grep -q "こんにちは、Kanvoの世界へ" ||
  fail "the installed zemrun does not run hello.zem"
"$prefix/bin/zemrun" --version | grep -q "^zemrun (Kanvo) " || fail "--version"
man -l "$prefix/share/man/man1/zemrun.1" 2>/dev/null | grep -q -- "--test" || fail "the manual page does not render"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/kanvo.desktop" || fail "the desktop entry is not valid"
fi
if command -v update-mime-database >/dev/null && command -v xdg-mime >/dev/null; then
  update-mime-database "$prefix/share/mime" 2>/dev/null
  printf '「こんにちは」を表示\n' >"$work/utf8_program"
  printf '\201\165\202\261\202\361\202\311\202\277\202\315\201\166\202\360\225\134\216\246\n' >"$work/cp932_program"
  printf 'just text\n' >"$work/plain"
  printf "just text\n" >"$work/named.zem"
  for case in "utf8_program text/x-kanvo" "cp932_program text/x-kanvo" "plain text/plain" "named.zem text/x-kanvo"; do
    set -- $case
    got=$(XDG_DATA_DIRS="$prefix/share:/usr/share" xdg-mime query filetype "$work/$1" 2>/dev/null)
    [ "$got" = "$2" ] || fail "MIME type of $1 is '$got', not $2"
  done
else
  echo "MIME cases skipped: shared-mime-info or xdg-utils is not installed"
fi

# The Debian package.
if ! command -v dpkg-deb >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
  echo "package cases skipped: dpkg-dev is not installed"
else
  (cd "$BUILD" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || fail "cpack: $(tail -5 "$work/cpack.log")"
  deb=$(ls "$work"/package/kanvo_*_amd64.deb 2>/dev/null | head -1)
  if [ -z "$deb" ]; then
    fail "no kanvo_VERSION_amd64.deb"
  else
    dpkg-deb -I "$deb" >"$work/info"
    grep -q "^ Depends:.*libqt6core6" "$work/info" || fail "the package's dependencies lack Qt: $(grep Depends "$work/info")"
    grep -q "^ Depends:.*kakasi-dic" "$work/info" || fail "the package's dependencies lack kakasi-dic"
    dpkg-deb -c "$deb" >"$work/contents"
    for f in ./usr/bin/zemrun ./usr/bin/zemedit ./usr/include/kanvo/zem.h ./usr/share/man/man1/zemrun.1 ./usr/share/mime/packages/kanvo.xml \
      ./usr/share/applications/kanvo.desktop ./usr/share/doc/kanvo/examples/hello.zem; do
      grep -q " $f\$" "$work/contents" || fail "the package lacks $f"
    done
    if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
      echo "installing the package skipped: needs root"
    elif dpkg -s kanvo >/dev/null 2>&1 || [ -e /usr/bin/zemrun ]; then
      echo "installing the package skipped: a zemrun is already installed on this machine"
    else
      cp "$deb" "$work/kanvo.deb"
      echo "installing the package with apt, then purging it"
      DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$work/kanvo.deb" >"$work/apt.log" 2>&1 ||
        fail "apt install: $(tail -5 "$work/apt.log")"
      /usr/bin/zemrun --console /usr/share/doc/kanvo/examples/hello.zem 2>&1 | grep -q "こんにちは、Kanvoの世界へ" ||
        fail "the packaged zemrun does not run hello.zem"
      man -w zemrun >/dev/null 2>&1 || fail "man zemrun finds no page after apt install"
      [ "$(xdg-mime query filetype "$work/utf8_program" 2>/dev/null)" = "text/x-kanvo" ] ||
        fail "after apt install the MIME type is not known"
      files=$(dpkg -L kanvo | while read -r f; do [ -f "$f" ] && echo "$f"; done)
      DEBIAN_FRONTEND=noninteractive apt-get purge -y -q kanvo >"$work/purge.log" 2>&1 || fail "apt purge: $(tail -5 "$work/purge.log")"
      for f in $files; do [ -e "$f" ] && fail "left behind after purge: $f"; done
      [ -e /usr/share/doc/kanvo ] && fail "left behind after purge: /usr/share/doc/kanvo"
      [ "$(xdg-mime query filetype "$work/utf8_program" 2>/dev/null)" = "text/x-kanvo" ] &&
        fail "after purge the MIME type is still known"
    fi
  fi
fi

[ "$failures" -eq 0 ] && echo "install: all passed"
exit "$failures"
