#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed Dravik as the menu
# entry does, offscreen, with an empty home folder and no DRAVIK_HOME, against the emulator
# on loopback: it reaches its main window in English and then in Chinese (its language
# files are found beside it), and writes only under ~/.local/share/Dravik. The manual
# pages and the software centres' entry are installed and valid (checked where man and
# appstreamcli are present), and removing the files of the install manifest leaves none.
# usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
emu_pid=
dravik_pid=
cleanup() {
  [ -n "$dravik_pid" ] && kill -9 "$dravik_pid" 2>/dev/null || true
  [ -n "$emu_pid" ] && kill "$emu_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
for f in bin/Dravik bin/dravik-emulator lib/dravik/Dravik lib/dravik/Bin/Lumbrex lib/dravik/VorelLanguages.ini \
         lib/dravik/VorelLanguagesAeq.ini lib/dravik/data/sysdata.bin lib/dravik/TS/SW.wav lib/dravik/TS/ISW.wav \
         share/applications/dravik.desktop share/icons/hicolor/scalable/apps/dravik.svg \
         share/man/man1/Dravik.1.gz share/man/man1/dravik-emulator.1.gz share/doc/dravik/copyright \
         share/doc/dravik/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml) || fail "no metainfo installed"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$tmp/appstream" || { cat "$tmp/appstream"; fail "metainfo not valid"; }
fi
if command -v man >/dev/null; then
  for page in Dravik dravik-emulator; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
               "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null) || fail "man $page"
    [ -z "$warnings" ] || fail "man $page: $warnings"
  done
fi
desktop=$prefix/share/applications/dravik.desktop
command=$(sed -n 's/^Exec=//p' "$desktop")
[ "$command" = "$prefix/bin/Dravik" ] || fail "the menu entry starts '$command'"
grep -qx 'Icon=dravik' "$desktop" || fail "the menu entry has no icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi

# The emulated processors: one on loopback TCP, one on a pseudo-terminal as USB.
"$prefix/bin/dravik-emulator" --tcp 127.0.0.2:0 --usb >"$tmp/emu" &
emu_pid=$!
for _ in $(seq 100); do
  [ "$(wc -l <"$tmp/emu")" -ge 2 ] && break
  sleep 0.1
done
tcp=$(awk '$1 == "tcp" { print $2; exit }' "$tmp/emu")
usb=$(awk '$1 == "usb" { print $2; exit }' "$tmp/emu")
[ -n "$tcp" ] && [ -n "$usb" ] || fail "the emulator did not start"

home=$tmp/home
start=$tmp/start  # the folder the desktop starts it in
mkdir -p "$home" "$start"
listing() { (cd "$1" && find . -printf '%p %s %T@\n' | sort); }
listing "$prefix" >"$tmp/prefix.before"

# One start from the menu entry's command, ended as the desktop ends it; its stderr in $tmp/err.
run() {
  (cd "$start" && exec env -i PATH="$PATH" HOME="$home" QT_QPA_PLATFORM=offscreen DRAVIK_TIMING=1 \
      DRAVIK_SERIAL_PORTS="$usb" DRAVIK_DEVICE_PORT="${tcp##*:}" DRAVIK_SEARCH_RANGE=127.0.0.2-127.0.0.2 \
      DRAVIK_ANNOUNCE_PORT=3094 LUMBREX_AUDIO=sim "$command") 2>"$tmp/err" &
  dravik_pid=$!
  for _ in $(seq 300); do
    grep -q 'main window shown' "$tmp/err" && break
    kill -0 "$dravik_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q 'main window shown' "$tmp/err" || { cat "$tmp/err"; fail "no main window"; }
  kill -TERM "$dravik_pid"
  wait "$dravik_pid" || { cat "$tmp/err"; fail "Dravik ended with $?"; }
  dravik_pid=
}

run
grep -q 'main window shown .* language: Language$' "$tmp/err" || { cat "$tmp/err"; fail "not in English"; }
user=$home/.local/share/Dravik
[ -f "$user/tmpPrj.prj" ] || fail "no session kept in $user"
[ -f "$user/tmpLangPrj.tmp" ] || fail "no language choice in $user"
for d in ZOV/IR ZOV/Sessions FIR Preset Project Backup Bin; do [ -d "$user/$d" ] || fail "no folder $d in $user"; done

# Chinese chosen, as the language menu stores it.
printf '\001\000' >"$user/tmpLangPrj.tmp"
run
grep -q 'main window shown .* language: 语言$' "$tmp/err" || { cat "$tmp/err"; fail "not in Chinese"; }

# Everything written is in the user's data folder: not in the start folder, not elsewhere
# in the home folder, not in the program's folder.
[ -z "$(ls -A "$start")" ] || fail "written in the start folder: $(ls -A "$start")"
stray=$(cd "$home" && find . -mindepth 1 -path ./.local/share/Dravik -prune -o ! -path ./.local ! -path ./.local/share -print)
[ -z "$stray" ] || fail "written in the home folder: $stray"
listing "$prefix" >"$tmp/prefix.after"
diff "$tmp/prefix.before" "$tmp/prefix.after" >&2 || fail "written in the program's folder"

# Everything installed is in the manifest: removing its files leaves only empty folders.
manifest=$build/install_manifest.txt
for f in bin/Dravik share/applications/dravik.desktop; do
  grep -qx "$prefix/$f" "$manifest" || fail "not in the install manifest: $f"
done
xargs -d '\n' rm -f -- <"$manifest"
left=$(cd "$prefix" && find . ! -type d)
[ -z "$left" ] || fail "left after removing the manifest's files: $left"
echo "installed Dravik started twice from $command; its files are in $user"
