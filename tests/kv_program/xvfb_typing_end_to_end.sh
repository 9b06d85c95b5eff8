#!/usr/bin/env bash
# A user's first outline, end to end under a real X server: the built program
# starts with fresh settings; Ctrl+N makes a new outline; xdotool types items
# with Return, Tab and Shift+Tab (and a typing slip mended with BackSpace),
# names the outline in File > Save As, types more items, saves with Ctrl+S
# and quits through the File menu. The saved file, read back with the
# storage library (kvtool), must hold the levels and texts typed. The
# program then opens the file again and a screenshot of it must not be blank.
# Usage: xvfb_typing_end_to_end.sh KELVORA KVTOOL [SHOT.png]
# Exit code 77 (skipped) when Xvfb, xdotool or ImageMagick are missing.
set -uo pipefail
kelvora="$1"
kvtool="$2"
keepShot="${3:-}"

for tool in Xvfb xdotool import convert timeout; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done

work="$(mktemp -d)"
xvfbPid=""
programPid=""
watchdogPid=""
cleanup() {
  [ -n "$programPid" ] && kill -9 "$programPid" 2>/dev/null
  [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null
  [ -n "$watchdogPid" ] && kill "$watchdogPid" 2>/dev/null
  [ -s "$work/watchdog" ] && kill "$(cat "$work/watchdog")" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL: interrupted or timed out"; exit 1' INT TERM HUP
# However a step hangs, the whole test ends within 90 s and cleans up. The
# watchdog's sleep is killed on exit too, so nothing holds the output open.
(
  sleep 90 </dev/null >/dev/null 2>&1 &
  echo $! >"$work/watchdog"
  wait $! && kill -TERM $$
) </dev/null >/dev/null 2>&1 &
watchdogPid=$!

fail() {
  echo "FAIL: $*"
  [ -s "$work/stderr" ] && { echo "--- program stderr"; cat "$work/stderr"; }
  exit 1
}

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" KELVORA_RUNTIME_DIR="$work/run"
export HOME="$work"
unset QT_QPA_PLATFORM
mkdir -p "$work/desk"
outline="$work/desk/Weekend.kvo"

# Xvfb picks a free display itself and writes its number, so parallel runs
# never collide.
Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfbPid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# Waits up to 10 s for a window whose name matches $1; prints its id.
waitWindow() {
  local id=""
  for _ in $(seq 100); do
    id="$(xdotool search --name "$1" 2>/dev/null | head -n1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits up to 10 s for the program to end by itself; true when it did.
waitExit() {
  for _ in $(seq 100); do
    kill -0 "$programPid" 2>/dev/null || { wait "$programPid"; programPid=""; return 0; }
    sleep 0.1
  done
  return 1
}

# Starts the program with the arguments given and waits for the main
# window, whose caption names the active outline ($1).
startProgram() {
  local caption="$1"
  shift
  "$kelvora" "$@" 2>>"$work/stderr" &
  programPid=$!
  window="$(waitWindow "^$caption\$")" || fail "no window '$caption' appeared"
  focusMain
}

# Xvfb has no window manager: give the main window the keyboard directly.
focusMain() {
  xdotool windowfocus --sync "$window" || fail "could not focus the main window"
  sleep 0.3
}

quitProgram() {
  # File > Exit, as a user does it from the keyboard.
  xdotool key --delay 150 alt+f x
  waitExit || fail "the program did not quit through File > Exit"
}

keys() { xdotool key --delay 60 "$@"; }
typed() { xdotool type --delay 40 "$1"; }

startProgram "Kelvora"
keys ctrl+n
waitWindow "^Kelvora - Untitled$" >/dev/null || fail "Ctrl+N made no untitled outline"
focusMain
typed "Groceries"
keys Return Tab
typed "Milk"
keys Return
typed "Bread"
# File > Save As names the outline after its file.
keys alt+f a
dialog="$(waitWindow "^Save As$")" || fail "File > Save As showed no dialog"
xdotool windowfocus --sync "$dialog"
sleep 0.3
typed "$outline"
sleep 0.3
keys Return
waitWindow "^Kelvora - Weekend$" >/dev/null || fail "Save As did not name the outline Weekend"
[ -f "$outline" ] || fail "Save As wrote no $outline"
focusMain
keys Return Tab
typed "Rye"
keys Return shift+Tab shift+Tab
typed "Gardne"
keys BackSpace BackSpace
typed "en"
keys Return Tab
typed "Water the roses"
keys ctrl+s

expected="$(printf 'Groceries\n\tMilk\n\tBread\n\t\tRye\nGarden\n\tWater the roses')"
# The save is done when the file reads back as typed.
saved=""
for _ in $(seq 50); do
  saved="$("$kvtool" export-text "$outline" 2>/dev/null)"
  [ "$saved" = "$expected" ] && break
  sleep 0.2
done
quitProgram
saved="$("$kvtool" export-text "$outline" 2>&1)"
if [ "$saved" != "$expected" ]; then
  echo "--- typed"
  echo "$expected"
  echo "--- saved"
  echo "$saved"
  ls -la "$work/desk"; find "$work" -name "*.kv*"
  fail "the saved outline differs from what was typed"
fi
"$kvtool" check "$outline" >/dev/null || fail "kvtool check of the saved outline"

# Opened again: the outline is on the screen.
startProgram "Kelvora - Weekend" "$outline"
sleep 1
import -window root "$work/shot.png" || fail "no screenshot"
[ -n "$keepShot" ] && cp "$work/shot.png" "$keepShot"
quitProgram
# A blank screen has one colour; menus, bars and the outline give many.
colours="$(convert "$work/shot.png" -format '%k' info:)"
echo "screenshot colours: $colours"
[ "$colours" -gt 20 ] || fail "the screenshot looks blank"
if grep -q "unexpected error" "$work/stderr"; then fail "the program reported an unexpected error"; fi
echo ok
