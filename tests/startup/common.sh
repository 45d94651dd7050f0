# Shared by the start-up scripts: a private home for zemrun, and the judge
# of one run. Sourced with ZEMRUN set.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work"
unset DISPLAY WAYLAND_DISPLAY
failures=0

# judge NAME STATUS ALLOWED-STATUSES STDOUT-SUBSTRING STDERR-SUBSTRING
# compares a finished run (its output in $work/out and $work/err).
judge() {
  ok=0
  for s in $3; do [ "$2" = "$s" ] && ok=1; done
  [ -z "$4" ] || grep -qF -- "$4" "$work/out" || ok=0
  [ -z "$5" ] || grep -qF -- "$5" "$work/err" || ok=0
  if [ "$ok" = 0 ]; then
    echo "FAIL: $1 (status $2, allowed: $3)"
    echo "  stdout: $(head -c 300 "$work/out")"
    echo "  stderr: $(head -c 600 "$work/err")"
    failures=$((failures + 1))
  fi
}
