#!/usr/bin/env bash
# --help, -h, --version and -v of Dravik, the lab and the emulator: printed on standard
# output with exit code 0 and nothing else, with no display and a home folder that cannot
# be written, from a start folder that stays empty. With strace present, no file is opened
# for writing, no folder made and no socket opened (the display's included). Any other
# command line ends the lab, and an unknown argument Dravik, as a wrong start that says why.
# usage: command_line_test.sh BIN_DIR VERSION
set -euo pipefail
bin=$1
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

touch "$tmp/file"
home=$tmp/file/home  # under a plain file: nothing can be made there, not even by root
start=$tmp/start
mkdir "$start"
trace=()
if command -v strace >/dev/null; then
  trace=(strace -f -qq -o "$tmp/trace" -e trace=open,openat,creat,mkdir,mkdirat,socket,connect)
fi

for program in Dravik:Dravik Lumbrex:Bin/Lumbrex dravik-emulator:dravik-emulator; do
  name=${program%%:*}
  path=$bin/${program#*:}
  for option in --help -h --version -v; do
    rc=0
    # (A leak check cannot run under strace: the sanitizers' build keeps it off there.)
    (cd "$start" && exec env -i PATH="$PATH" HOME="$home" ASAN_OPTIONS=detect_leaks=0 \
         ${trace[@]+"${trace[@]}"} "$path" "$option") \
      >"$tmp/out" 2>"$tmp/err" || rc=$?
    [ "$rc" = 0 ] || fail "$name $option ended with $rc: $(cat "$tmp/err")"
    [ ! -s "$tmp/err" ] || fail "$name $option wrote on stderr: $(cat "$tmp/err")"
    case $option in
      --help | -h) grep -qi "^usage: $name" "$tmp/out" || fail "$name $option printed: $(cat "$tmp/out")" ;;
      *) [ "$(cat "$tmp/out")" = "$name $version" ] || fail "$name $option printed: $(cat "$tmp/out")" ;;
    esac
    if [ -f "$tmp/trace" ]; then
      touched=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|creat\(|mkdir|socket\(|connect\(' "$tmp/trace" || true)
      [ -z "$touched" ] || fail "$name $option touched: $touched"
      rm "$tmp/trace"
    fi
  done
done
[ -z "$(ls -A "$start")" ] || fail "written in the start folder: $(ls -A "$start")"

# The lab takes only its two arguments: anything else is a wrong start, told before the
# window system is reached, with a display and with none (no DISPLAY, no platform).
lab_case() {  # ARGS REASON
  local display rc
  for display in QT_QPA_PLATFORM=offscreen NO_DISPLAY=1; do
    rc=0
    # shellcheck disable=SC2086
    (cd "$start" && exec env -i PATH="$PATH" HOME="$tmp" "$display" "$bin/Bin/Lumbrex" $1) \
      >"$tmp/out" 2>"$tmp/err" || rc=$?
    [ "$rc" = 2 ] || fail "Lumbrex $1 ($display) ended with $rc: $(cat "$tmp/err")"
    [ "$(cat "$tmp/err")" = "Lumbrex: $2" ] || fail "Lumbrex $1 ($display) said: $(cat "$tmp/err")"
    [ ! -s "$tmp/out" ] || fail "Lumbrex $1 printed: $(cat "$tmp/out")"
  done
}
lab_case "" "expected two arguments, the slot and the port; got 0"
lab_case "5" "expected two arguments, the slot and the port; got 1"
lab_case "--help 1" 'the slot "--help" is not a number'
lab_case "5 1 --version" "expected two arguments, the slot and the port; got 3"
lab_case "--bogus" "expected two arguments, the slot and the port; got 1"
lab_case "x 4001" 'the slot "x" is not a number'
lab_case "1 99999999999" "the port 99999999999 is out of range (0 to 2147483647)"
lab_case "-platform offscreen 40000 4001" "the slot 40000 is out of range (0 to 32767)"

# Dravik takes no argument of its own: one it does not know ends the start before any
# window, with no display and nothing written.
for args in "--versoin" "-platform offscreen -x" "walk.prj"; do
  rc=0
  # shellcheck disable=SC2086
  (cd "$start" && exec env -i PATH="$PATH" HOME="$home" "$bin/Dravik" $args) >"$tmp/out" 2>"$tmp/err" || rc=$?
  [ "$rc" = 2 ] || fail "Dravik $args ended with $rc: $(cat "$tmp/err")"
  last=${args##* }
  kind=option
  [ "${last#-}" != "$last" ] || kind=argument
  [ "$(cat "$tmp/err")" = "Dravik: unknown $kind $last; Dravik --help lists the options" ] ||
    fail "Dravik $args said: $(cat "$tmp/err")"
  [ ! -s "$tmp/out" ] || fail "Dravik $args printed: $(cat "$tmp/out")"
done
[ -z "$(ls -A "$start")" ] || fail "written in the start folder: $(ls -A "$start")"
echo "--help and --version answered by Dravik, Lumbrex and dravik-emulator $version; wrong starts refused"
