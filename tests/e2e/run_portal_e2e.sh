#!/usr/bin/env bash
# The hotkeys of a Wayland session through the desktop's GlobalShortcuts portal: build/markora
# with WAYLAND_DISPLAY set to a dummy name and the X display present, against a fake portal on
# a private session bus. Then without the portal's GlobalShortcuts, and without any portal: the
# X11 grabs. Screenshots stay in the output folder.
set -uo pipefail
markora=$1 portal=$2 out=$3
mkdir -p "$out"

for tool in Xvfb openbox xcompmgr xdotool import xdpyinfo dbus-daemon gdbus dunst dunstctl; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done

rm -f "$out"/*.png "$out"/*.log
source "$(dirname "$0")/x11_helpers.sh"
# A bus of our own, with no services to start: a portal installed on the machine stays out.
start_quiet_bus "$out"
export DBUS_SESSION_BUS_ADDRESS=$quiet_bus
start_xvfb "$out"
start_desktop "$out"
fresh_user
export WAYLAND_DISPLAY=markora-test-no-such-wayland-display

control() { # method args...: steer the fake portal
  local method=$1
  shift
  gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /control \
    --method "org.markora.FakePortal.$method" "$@" >/dev/null
}
binds() { grep -c "^BindShortcuts" "$out/portal.log"; }
wait_binds() { # count: until the portal has seen that many binds
  for _ in $(seq 150); do (($(binds) >= $1)) && return 0; sleep 0.1; done
  return 1
}
last_bind() { grep "^BindShortcuts" "$out/portal.log" | tail -n 1; }
closed() { grep -qx "Close $1" "$out/portal.log"; }
wait_closed() { for _ in $(seq 150); do closed "$1" && return 0; sleep 0.1; done; return 1; }
main_bind="[toggle-overlay=LOGO+SHIFT+p] response 0"

"$portal" >"$out/portal.log" 2>&1 &
portal_pid=$!
pids+=($portal_pid)
wait_for_line "$out/portal.log" ready 10 || { fail "the fake portal did not start"; cat "$out/portal.log"; exit 1; }
# The user picked other keys for the pen in the portal's dialog.
control Choose tool-pen "Ctrl+Alt+K"

"$markora" >"$out/markora.log" 2>&1 &
markora_pid=$!
pids+=($markora_pid)
wait_for_line "$out/markora.log" "GlobalShortcuts portal" 15 || fail "Markora did not take the portal"
wait_binds 1 || { fail "Markora bound no shortcuts"; diagnose "$markora_pid" "$out/markora.log"; }
[[ $(grep -c "^CreateSession" "$out/portal.log") == 1 ]] && pass "one portal session for the main hotkey" \
  || fail "sessions created: $(grep -c "^CreateSession" "$out/portal.log")"
[[ $(last_bind) == "BindShortcuts 1 $main_bind" ]] \
  && pass "the main hotkey is bound as toggle-overlay with LOGO+SHIFT+p" || fail "first bind: $(last_bind)"

# The portal holds the hotkey: an X11 press of the keys is no grab of ours.
xdotool key super+shift+p
sleep 1
canvas_shown && fail "Super+Shift+P reached an X11 grab" || pass "no X11 grab of Super+Shift+P"

control Activate toggle-overlay
wait_shown && pass "Activated toggle-overlay shows the overlay" \
  || { fail "no canvas after Activated"; diagnose "$markora_pid" "$out/markora.log"; }
wait_binds 2 || fail "no bind when the overlay was shown"
[[ $(last_bind) == "BindShortcuts 2 ["*"] response 0" ]] && pass "the shown overlay's shortcuts have a session of their own" \
  || fail "the shown overlay's bind: $(last_bind)"
[[ $(last_bind) != *toggle-overlay* ]] && ! closed 1 && pass "the main hotkey's session stays as it was" \
  || fail "the main session changed on show: $(grep -E "^(Close|BindShortcuts)" "$out/portal.log")"
shown_bind=$(last_bind | tr '[]' '  ')
missing=
for pair in tool-pen=CTRL+1 tool-highlighter=CTRL+2 undo=LOGO+z redo=LOGO+SHIFT+z \
  clear-all=LOGO+BackSpace toggle-mode=LOGO+Escape whiteboard=LOGO+w size-up=LOGO+equal size-down=LOGO+minus; do
  [[ " $shown_bind " == *" $pair "* ]] || missing+=" $pair"
done
[[ -z $missing ]] && pass "the tool and editing shortcuts are bound while the overlay is shown" \
  || fail "the shown overlay's bind lacks$missing: $shown_bind"
import -window root "$out/01-shown-by-activated.png"

# A tool shortcut and an editing shortcut run what their X11 hotkeys run.
control Activate tool-highlighter
# The toolbar's highlighter button takes the selected tile's gradient once the tool is picked.
shot_until "$out/01b-highlighter-picked.png" 10 colour_at 74 232 "249,119,72" 40 \
  || fail "the toolbar does not show the highlighter picked"
background=$(pixel "$out/01-shown-by-activated.png" 350 420)
drag 200 420 500 420
translucent_at() { local p; p=$(pixel "$3" "$1" "$2"); ! near "$p" "$background" 20 && ! near "$p" "$first_pen" 20; }
shot_until "$out/02-highlighter.png" 10 translucent_at 350 420 \
  && pass "Activated tool-highlighter picks the highlighter" \
  || fail "after tool-highlighter the stroke pixel is $(pixel "$out/02-highlighter.png" 350 420)"
control Activate undo
shot_until "$out/03-undo.png" 10 colour_at 350 420 "$background" 20 \
  && pass "Activated undo removes the stroke" || fail "after undo the pixel is $(pixel "$out/03-undo.png" 350 420)"

control Activate toggle-overlay
wait_hidden && pass "a second Activated toggle-overlay hides the overlay" || fail "the canvas is still shown"
wait_closed 2 && (($(binds) == 2)) && pass "the tool shortcuts' session is closed on hide" \
  || fail "after hide: $(grep -E "^(Close|BindShortcuts)" "$out/portal.log" | tail -n 2)"

# A second show binds its shortcuts in a new session, and its hide closes that one.
control Activate toggle-overlay
wait_shown || fail "no canvas after the second Activated"
wait_binds 3 && [[ $(last_bind) == "BindShortcuts 3 ["*"tool-pen=CTRL+1 "*"] response 0" ]] \
  && pass "a second show binds the tool shortcuts in a new session" || fail "second show's bind: $(last_bind)"
control Activate toggle-overlay
wait_hidden && wait_closed 3 && pass "the second hide closes that session" || fail "the second show's session is open"

# The settings window's Shortcuts page shows the trigger the user picked in the portal.
"$markora" --settings >"$out/markora-settings.log" 2>&1
settings=
for _ in $(seq 100); do
  settings=$(xdotool search --onlyvisible --name "Markora Settings" 2>/dev/null | head -1)
  [[ -n $settings ]] && break
  sleep 0.1
done
if [[ -n $settings ]]; then
  eval "$(xdotool getwindowgeometry --shell "$settings")"
  # The fourth sidebar item, Shortcuts, until its tile shows the brand gradient (a loaded
  # machine may paint the window late).
  shortcuts_page() { xdotool mousemove $((X + 80)) $((Y + 297)) click 1; sleep 0.3; colour_at $((X + 22)) $((Y + 290)) "248,114,73" 40 "$1"; }
  shot_until "$out/04-shortcuts-page.png" 10 shortcuts_page || fail "the Shortcuts page did not open"
  # A recorder that listens gives the portal's shortcuts back; Escape ends it and binds them again.
  before=$(binds)
  # The pen row's "Change".
  xdotool mousemove $((X + 530)) $((Y + 289)) click 1
  if wait_closed 1; then
    (($(binds) == before)) && pass "a listening recorder gives the shortcuts back by closing their session" \
      || fail "bind while recording: $(last_bind)"
    import -window root "$out/05-recording.png"
    xdotool key Escape
    wait_binds $((before + 1)) && [[ $(last_bind) == "BindShortcuts 4 $main_bind" ]] \
      && pass "the shortcuts are bound again in a new session when the recording ends" \
      || fail "bind after recording: $(last_bind)"
  else
    fail "clicking the pen's Change kept the main session"
    import -window root "$out/05-recording.png"
  fi
  xdotool key Escape
else
  fail "no settings window"
fi

# A bind the portal refuses is reported.
control Refuse 2
control Activate toggle-overlay
wait_shown || fail "no canvas after the last Activated"
wait_for_line "$out/markora.log" "❌ Failed to register hotkey (keyCode: 18): 2" 10 \
  && pass "a refused bind prints the failure line" || fail "no failure line after a refused bind"
kill -0 "$markora_pid" 2>/dev/null || fail "Markora ended after a refused bind"
# A session binds once: no session number twice, and nothing the portal refused for it.
twice=$(grep "^BindShortcuts" "$out/portal.log" | cut -d' ' -f2 | sort | uniq -d | tr '\n' ' ')
[[ -z $twice ]] && ! grep -qE "^BindShortcuts .*\((bound before|closed|no such session)\)" "$out/portal.log" \
  && pass "no session is bound twice" || fail "sessions bound twice or closed: $twice"
kill "$markora_pid"; wait "$markora_pid" 2>/dev/null

# A start whose main hotkey the portal refuses says so on the desktop too.
dunst >"$out/dunst.log" 2>&1 &
pids+=($!)
"$markora" >"$out/markora-refused.log" 2>&1 &
refused_pid=$!
pids+=($refused_pid)
wait_for_line "$out/markora-refused.log" "❌ Failed to register hotkey (keyCode: 35): 2" 15 \
  && pass "a refused main hotkey prints the failure line" || fail "no failure line for the refused main hotkey"
notice=$(dunst_notices_with "Super+Shift+P")
grep -q "Super+Shift+P" <<<"$notice" && grep -q "Settings" <<<"$notice" \
  && pass "the desktop's notification names the refused Super+Shift+P and Settings" \
  || fail "no desktop notification about the refused main hotkey: $notice"
# The refused main hotkey is an X11 grab instead.
wait_for_line "$out/markora-refused.log" "Toggle Overlay is an X11 grab instead" 10 \
  || fail "no X11 grab for the refused main hotkey"
xdotool key super+shift+p
wait_shown && pass "the refused main hotkey shows the overlay through its X11 grab" \
  || { fail "no canvas after Super+Shift+P with the main hotkey refused"; diagnose "$refused_pid" "$out/markora-refused.log"; }
kill "$refused_pid"; wait "$refused_pid" 2>/dev/null
wait_hidden || true
kill "$portal_pid"; wait "$portal_pid" 2>/dev/null

# A portal without GlobalShortcuts, then no portal at all: one line, and the X11 grabs.
run_without() { # label reason portal-args...: Markora's hotkey with that portal, or none
  local label=$1 reason=$2
  shift 2
  local other_portal=
  if (($# > 0)); then
    "$portal" "$@" >"$out/portal-$label.log" 2>&1 &
    other_portal=$!
    pids+=($other_portal)
    wait_for_line "$out/portal-$label.log" ready 10 || fail "the $label portal did not start"
  fi
  "$markora" >"$out/markora-$label.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  wait_for_line "$out/markora-$label.log" "✅ Hotkey registered" 15 || fail "$label: no hotkey registered"
  [[ $(grep -c "Hotkeys are X11 grabs.*$reason" "$out/markora-$label.log") == 1 ]] \
    && pass "$label: one line says the hotkeys are X11 grabs" || fail "$label: no fallback line"
  xdotool key super+shift+p
  wait_shown && pass "$label: Super+Shift+P shows the overlay through the X11 grab" \
    || { fail "$label: no canvas after Super+Shift+P"; diagnose "$pid" "$out/markora-$label.log"; }
  import -window root "$out/06-x11-$label.png"
  kill "$pid"; wait "$pid" 2>/dev/null
  [[ -n $other_portal ]] && { kill "$other_portal"; wait "$other_portal" 2>/dev/null; }
  wait_hidden || true
}
run_without no-global-shortcuts "has no GlobalShortcuts" --no-global-shortcuts
run_without no-portal "no desktop portal"

((failures == 0)) && echo "all portal checks passed" || echo "$failures portal checks failed"
exit $((failures > 0))
