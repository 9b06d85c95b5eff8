#!/usr/bin/env bash
# Starts the built program under Xvfb with an outline on the command line,
# waits for its main window and the outline's window, and checks that a
# screenshot of the screen is not blank.
# Usage: xvfb_end_to_end.sh KELVORA KVTOOL
set -euo pipefail
kelvora="$1"
kvtool="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" KELVORA_RUNTIME_DIR="$work/run"
export HOME="$work"
unset QT_QPA_PLATFORM
mkdir -p "$work/desk"
"$kvtool" gen 300 "$work/desk/Trip.kvo" --seed 5 >/dev/null
"$kvtool" new "$work/desk/Holiday plans.kvo" --title "Holiday plans" >/dev/null

cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -u
"$KELVORA" "$WORK/desk/Holiday plans.kvo" 2>"$WORK/stderr" &
pid=$!
found=""
for _ in $(seq 100); do
  sleep 0.1
  # The main window's caption names the active outline.
  if xdotool search --name "^Kelvora - Holiday plans" >/dev/null 2>&1; then found=1; break; fi
done
sleep 1
import -window root "$WORK/shot.png"
xdotool search --name "Kelvora" >"$WORK/windows" 2>/dev/null || true
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -n "$found" ] || { echo "no window titled 'Holiday plans' appeared"; cat "$WORK/stderr"; exit 1; }
exit 0
INSIDE
chmod +x "$work/inside.sh"
KELVORA="$kelvora" WORK="$work" xvfb-run -a -s "-screen 0 1024x700x24" "$work/inside.sh"
[ -s "$work/windows" ] || { echo "no main window named Kelvora"; exit 1; }
# A blank screen has one colour; menus, bars and the outline give many.
colours="$(convert "$work/shot.png" -format '%k' info:)"
echo "screenshot colours: $colours"
[ "$colours" -gt 20 ] || { echo "the screenshot looks blank"; exit 1; }
echo ok
