#!/usr/bin/env bash
# The main hotkey's recorder on build/markora while two other programs hold combinations, one
# through a core passive grab (Ctrl+Alt+Y) and one through XInput 2 (Ctrl+Alt+D): while the
# recorder listens it hears both and refuses them by name, keeping the old hotkey; a key without
# Ctrl, Alt or Super is refused too; a free combination with Super becomes the hotkey and works.
# Escape and closing the window give the keyboard back. (Mutter and icewm take Super presses
# themselves, so the holders use Ctrl+Alt.) Screenshots stay in the output folder.
set -uo pipefail
wm=$1 markora=$2 holder=$3 out=$4
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

for tool in Xvfb xcompmgr xdotool import xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done

source "$(dirname "$0")/x11_helpers.sh"
start_xvfb "$out"
start_wm "$wm" "$out" || exit 1
fresh_user
prefs=$XDG_CONFIG_HOME/Markora/preferences.json

"$holder" --keys ctrl+alt+y >"$out/holder-core.log" 2>&1 &
pids+=($!)
"$holder" --xinput --keys ctrl+alt+d >"$out/holder-xinput.log" 2>&1 &
pids+=($!)
wait_for_line "$out/holder-core.log" holding 10 || fail "the holder could not grab Ctrl+Alt+Y"
wait_for_line "$out/holder-xinput.log" holding 10 || fail "the holder could not grab Ctrl+Alt+D"

"$markora" >"$out/markora.log" 2>&1 &
markora_pid=$!
pids+=($markora_pid)
wait_for_line "$out/markora.log" "✅ Hotkey registered" 15 || fail "Markora registered no hotkey"

open_settings() {
  timeout 10 "$markora" --settings >>"$out/second-start.log" 2>&1
  for _ in $(seq $((100 * patience))); do [[ -n $(window_of "Markora Settings") ]] && break; sleep 0.1; done
  settings=$(window_of "Markora Settings")
  [[ -n $settings ]] || { fail "no settings window"; return 1; }
  # mutter may still place the window after it maps: take its place once two reads agree.
  local last=
  for _ in $(seq $((20 * patience))); do
    eval "$(geometry_of "$settings")"
    [[ "$X,$Y" == "$last" ]] && break
    last="$X,$Y"
    sleep 0.2
  done
  sx=$X sy=$Y
}
# The General page's hotkey field, coral-bordered while it listens, and its button.
field_x=500 field_y=119 change_x=560 change_y=131
listening() { colour_at $((sx + field_x)) $((sy + field_y)) "244,100,77" 70 "$1"; }
start_recording() { # screenshot-name
  local try
  for try in 1 2; do
    xdotool mousemove $((sx + change_x)) $((sy + change_y)) click 1
    shot_until "$out/$1.png" 5 listening && return 0
    # The recorder holds the keyboard while it listens. When it does, the click was taken and
    # only the screen is behind (a loaded mutter may leave a window's old frame up for a
    # minute); a second click would end the recording. Its window's own pixels tell.
    if "$X11_PROBE" keyboard-grabbed; then
      import -window "$settings" "$out/$1-window.png"
      if colour_at "$field_x" "$field_y" "244,100,77" 70 "$out/$1-window.png"; then
        echo "note: the recorder listens and its window shows it, but the screen still shows the window's last frame"
        return 0
      fi
    fi
    # A window manager that maps the window slowly (mutter) may let the first click pass.
  done
  fail "the recorder does not show that it listens"
  return 1
}
count_of() { grep -c -- "$1" "$2" 2>/dev/null; }
stored_hotkey() { grep -o '"globalHotkey": *"[^"]*"' "$prefs" 2>/dev/null | sed 's/.*: *"//; s/"$//'; }
# Until the log has one more line matching the pattern than before.
wait_for_more() { # file pattern count-before seconds
  for _ in $(seq $(($4 * 10))); do (($(count_of "$2" "$1") > $3)) && return 0; sleep 0.1; done
  return 1
}

open_settings || exit 1
shot_until "$out/00-settings.png" 10 colour_at $((sx + 84)) $((sy + 78)) "244,100,77" 90 || true

# A combination a core passive grab holds: the recorder hears it, names it, keeps the old hotkey.
start_recording 01-listening
held_before=$(count_of pressed "$out/holder-core.log")
xdotool key ctrl+alt+y
if wait_for_line "$out/markora.log" "Ctrl+Alt+Y is used by the desktop or another program" 5; then
  pass "Ctrl+Alt+Y, held through a core grab, reached the recorder and was refused by name"
else
  fail "the recorder said nothing of Ctrl+Alt+Y"
fi
(($(count_of pressed "$out/holder-core.log") == held_before)) && pass "the holder of Ctrl+Alt+Y did not get the press" \
  || fail "the holder of Ctrl+Alt+Y got the press while the recorder listened"
sleep 0.3
import -window root -crop "640x500+$sx+$sy" +repage "$out/02-refused-core.png"
[[ $(stored_hotkey) == "" || $(stored_hotkey) == "⌘⇧P" ]] && pass "the hotkey stays Super+Shift+P" \
  || fail "the hotkey became $(stored_hotkey)"

# The same through an XInput 2 passive grab.
start_recording 03-listening
xdotool key ctrl+alt+d
wait_for_line "$out/markora.log" "Ctrl+Alt+D is used by the desktop or another program" 5 \
  && pass "Ctrl+Alt+D, held through XInput 2, reached the recorder and was refused by name" \
  || fail "the recorder said nothing of Ctrl+Alt+D"
sleep 0.3
import -window root -crop "640x500+$sx+$sy" +repage "$out/04-refused-xinput.png"

# A letter alone is refused, and the recording goes on to a free combination.
start_recording 05-listening
xdotool key k
wait_for_line "$out/markora.log" "K needs Ctrl, Alt or Super to be the hotkey" 5 \
  && pass "K alone is refused with its reason" || fail "K alone was not refused"
sleep 0.3
import -window root -crop "640x500+$sx+$sy" +repage "$out/06-refused-bare.png"
xdotool key super+alt+k
for _ in $(seq $((50 * patience))); do [[ $(stored_hotkey) == "⌘⌥K" ]] && break; sleep 0.1; done
[[ $(stored_hotkey) == "⌘⌥K" ]] && pass "Super+Alt+K is recorded as the hotkey" \
  || fail "the hotkey is \"$(stored_hotkey)\" after Super+Alt+K"
wait_for_line "$out/markora.log" "✅ Hotkey registered.*40" 5 || true

# Escape ends a recording and gives the keyboard back: Ctrl+Alt+Y reaches its holder again.
start_recording 07-listening
xdotool key Escape
sleep 0.3
held_before=$(count_of pressed "$out/holder-core.log")
xdotool key ctrl+alt+y
wait_for_more "$out/holder-core.log" pressed "$held_before" 5 \
  && pass "after Escape the holder of Ctrl+Alt+Y gets its press again" \
  || fail "after Escape Ctrl+Alt+Y did not reach its holder"

# Closing the window while it listens gives the keyboard back too.
start_recording 08-listening
# Its red close dot, top left.
xdotool mousemove $((sx + 18)) $((sy + 13)) click 1
for _ in $(seq $((50 * patience))); do [[ -z $(window_of "Markora Settings") ]] && break; sleep 0.1; done
[[ -z $(window_of "Markora Settings") ]] || fail "the settings window did not close"
# (xfwm4 binds Ctrl+Alt+D itself, ahead of the XInput 2 holder: ask the core one.)
held_before=$(count_of pressed "$out/holder-core.log")
xdotool key ctrl+alt+y
wait_for_more "$out/holder-core.log" pressed "$held_before" 5 \
  && pass "after the window closed the holder of Ctrl+Alt+Y gets its press again" \
  || fail "after the window closed Ctrl+Alt+Y did not reach its holder"

# The recorded hotkey works.
xdotool key super+alt+k
wait_shown && pass "Super+Alt+K shows the overlay" || fail "no canvas after Super+Alt+K"

((failures == 0)) || { echo "--- markora.log"; cat "$out/markora.log"; exit 1; }
