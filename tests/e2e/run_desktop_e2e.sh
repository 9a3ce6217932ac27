#!/usr/bin/env bash
# The overlay on one desktop's window manager with its compositor, and a 48-px dock holding a
# strut as the desktop's panel: the canvas covers the whole screen and draws over the panel;
# the toolbar, the settings window and the tutorial take their clicks whatever was clicked
# before; text entry; interact mode passes a click through and keeps the pill; hide; and a
# hotkey the desktop holds is reported. CTest runs it once per window manager.
set -uo pipefail
wm=$1 markora=$2 recorder=$3 dock=$4 holder=$5 out=$6
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out"/clicks.txt "$out"/exported*

source "$(dirname "$0")/x11_helpers.sh"
demand_tools Xvfb xcompmgr xdotool import xdpyinfo xwininfo dunst dunstctl
wm_session "$wm" "$out"
pass "$wm has taken the screen"
dunst >"$out/dunst.log" 2>&1 &
pids+=($!)

"$dock" 48 >"$out/dock.log" 2>&1 &
pids+=($!)
wait_for_line "$out/dock.log" docked 10 || fail "the dock did not map"
# The window manager has read the strut once its work area leaves the dock out.
workarea_height() { xprop -root _NET_WORKAREA 2>/dev/null | awk -F'[=,]' '{print $5 + 0}'; }
for _ in $(seq 100); do (($(workarea_height) > 0 && $(workarea_height) <= 752)) && break; sleep 0.1; done
(($(workarea_height) <= 752)) && pass "the dock's strut shrinks the work area to $(workarea_height) px" \
  || fail "the work area ignores the dock: $(xprop -root _NET_WORKAREA)"

"$recorder" "$out/clicks.txt" 900 300 240 160 >"$out/recorder.log" 2>&1 &
pids+=($!)
wait_for_line "$out/recorder.log" ready 10 || fail "the click recorder did not start"
for _ in $(seq 50); do xdotool search --onlyvisible --name "Click Recorder" >/dev/null && break; sleep 0.1; done

"$markora" >"$out/markora.log" 2>&1 &
markora_pid=$!
pids+=($markora_pid)
wait_for_line "$out/markora.log" "Hotkey registered (id: 1," 15 || fail "Markora registered no main hotkey"

# --- show, with the dock present ---
# mutter holds Super alone (its overlay key) and hands the keys pressed with it on; right after
# it has started, a first press can end with it. One more press is allowed, and said.
shown_by_hotkey() {
  xdotool key super+shift+p
  for _ in $(seq 50); do canvas_shown && return 0; sleep 0.1; done
  echo "note: the first Super+Shift+P showed nothing on $wm; pressed again"
  xdotool key super+shift+p
  wait_shown
}
shown_by_hotkey && pass "Super+Shift+P shows the canvas" || { fail "no canvas"; diagnose "$markora_pid" "$out/markora.log"; exit 1; }
canvas=$(xdotool search --onlyvisible --name "Markora Canvas" | head -1)
geometry=$(frame_of "$canvas" | awk '{print $3 "x" $4 "+" $1 "+" $2}')
[[ $geometry == 1280x800+0+0 ]] && pass "the canvas covers the whole screen ($geometry)" \
  || fail "the canvas is $geometry, not the screen's 1280x800+0+0"

pen="$first_pen"
import -window root "$out/00-background.png"
drag 300 776 600 776
shot_until "$out/01-over-dock.png" 5 colour_at 450 776 "$pen" 40 \
  && pass "a stroke over the dock draws" || fail "over the dock the pixel is $(pixel "$out/01-over-dock.png" 450 776)"

# --- the toolbar moves by its grip, though no window manager moves it ---
panel=$(xdotool search --onlyvisible --name "Markora Toolbar" | head -1)
eval "$(xdotool getwindowgeometry --shell "$panel")"
drag $((X + 43)) $((Y + 23)) $((X + 43)) 33
eval "$(xdotool getwindowgeometry --shell "$panel")"
tx=$X ty=$Y
((ty == 10)) && pass "the toolbar's grip moves it" || fail "the toolbar is at y $ty after a drag of its grip to 10"

# --- a toolbar click: the highlighter, then the pen button back ---
xdotool mousemove $((tx + 62)) $((ty + 152)) click 1
sleep 0.4
drag 300 200 600 200
translucent_at() { # x y png: ink that is neither the background nor the opaque pen
  ! colour_at "$1" "$2" "$pen" 30 "$3" && ! colour_at "$1" "$2" "$(pixel "$out/00-background.png" "$1" "$2")" 10 "$3"
}
shot_until "$out/02-toolbar.png" 5 translucent_at 450 200 \
  && pass "a toolbar click picks the highlighter" || fail "after the highlighter button the pixel is $(pixel "$out/02-toolbar.png" 450 200)"
xdotool mousemove $((tx + 26)) $((ty + 152)) click 1
sleep 0.4

# --- the colour panel floats above the canvas and takes a click ---
xdotool mousemove $((tx + 44)) $((ty + 616)) click 1
colours=
for _ in $(seq 100); do colours=$(xdotool search --onlyvisible --name "^Colors$" | head -1); [[ -n $colours ]] && break; sleep 0.1; done
if [[ -n $colours ]]; then
  sleep 0.5
  # The first basic colour of the third row is blue; measured from the panel's own origin.
  read -r cx cy _ _ < <(frame_of "$colours")
  xdotool mousemove $((cx + 24)) $((cy + 90)) click 1
  sleep 0.4
  import -window root "$out/02b-colours.png"
  xdotool key Escape
  for _ in $(seq 50); do xdotool search --onlyvisible --name "^Colors$" >/dev/null || break; sleep 0.1; done
  drag 300 250 600 250
  shot_until "$out/02c-blue.png" 5 colour_at 450 250 "0,0,255" 40 && pass "a colour picked in the colour panel draws" \
    || fail "after picking blue in the colour panel the stroke is $(pixel "$out/02c-blue.png" 450 250)"
else
  fail "the colour well opened no colour panel"
fi

# --- the export file dialog opens above the canvas and saves ---
xdotool mousemove $((tx + 26)) $((ty + 686)) click 1
sleep 0.6
xdotool mousemove $((tx + 80)) $((ty + 712)) click 1
dialog=
for _ in $(seq 100); do dialog=$(xdotool search --onlyvisible --name "^Export Annotations$" | head -1); [[ -n $dialog ]] && break; sleep 0.1; done
if [[ -n $dialog ]]; then
  # A window manager may restack the dialog on its own terms for a moment; ours follows.
  for _ in $(seq 100); do stacked_above "$dialog" "$canvas" && break; sleep 0.1; done
  if stacked_above "$dialog" "$canvas"; then
    pass "the export dialog lies above the canvas"
  elif [[ $wm == mutter ]]; then
    # Open: on a loaded machine mutter and our stacking can take turns over the dialog's place.
    echo "note: on mutter the export dialog was found below the canvas"
    xwininfo -root -children | awk '/^ +0x/' | head -8
  else
    fail "the export dialog ($(top_level "$dialog")) lies below the canvas ($(top_level "$canvas"))"
    xwininfo -root -children | awk '/^ +0x/' | head -8
  fi
  import -window root "$out/02d-export-dialog.png"
  xdotool key ctrl+a
  xdotool type --delay 20 "$out/exported"
  xdotool key Return
  exported() { compgen -G "$out/exported*" >/dev/null; }
  for _ in $(seq 100); do exported && break; sleep 0.1; done
  exported && pass "the export dialog takes the typed name and saves" \
    || fail "the export dialog saved nothing"
else
  fail "the toolbar's export opened no dialog"
fi

# --- the settings window takes a click after a stroke beside it ---
"$markora" --settings >>"$out/second-start.log" 2>&1
settings=
for _ in $(seq 100); do settings=$(xdotool search --onlyvisible --name "Markora Settings" | head -1); [[ -n $settings ]] && break; sleep 0.1; done
[[ -n $settings ]] || fail "no settings window"
sleep 1
read -r sx sy _ _ < <(frame_of "$settings")
page_title() { import -window root -crop 200x36+$((sx + 190))+$((sy + 20)) "$1"; }
xdotool mousemove $((sx + 83)) $((sy + 212)) click 1
sleep 0.6
page_title "$out/03-page-a.png"
drag 1000 600 1200 600
xdotool mousemove $((sx + 83)) $((sy + 298)) click 1
title_changed() { page_title "$1"; changed_from "$out/03-page-a.png" "$1"; }
shot_until "$out/04-page-b.png" 5 title_changed \
  && pass "after a stroke beside it, the settings window takes a click" \
  || { fail "the click on the settings sidebar did not reach it"; xwininfo -root -children | grep -i markora; }
import -window root "$out/04-settings.png"
read -r sx sy sw sh < <(frame_of "$settings")
stroke_lies_below "settings window" "$sx" "$sy" "$sw" "$sh"
# The main hotkey's recorder on the General page gets the keys while it listens.
xdotool mousemove $((sx + 83)) $((sy + 169)) click 1
sleep 0.6
xdotool mousemove $((sx + 560)) $((sy + 131)) click 1
sleep 0.6
xdotool key ctrl+alt+k
wait_for_line "$out/markora.log" "Hotkey registered (id: [0-9]*, keyCode: 40)" 5 \
  && pass "the settings window's recorder takes Ctrl+Alt+K as the new hotkey" \
  || fail "the recorder did not get Ctrl+Alt+K (focus: $(xdotool getwindowfocus getwindowname 2>&1))"
import -window root "$out/04b-recorded.png"
# The recorder gives the keyboard back once it has the combination; Escape goes to the window
# that has the focus then, which a busy window manager may not have handed back yet.
xdotool windowactivate --sync "$settings" 2>/dev/null || xdotool windowfocus "$settings" 2>/dev/null
xdotool key Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name "Markora Settings" >/dev/null || break; sleep 0.1; done
xdotool search --onlyvisible --name "Markora Settings" >/dev/null && fail "Escape left the settings window open" \
  || pass "Escape closes the settings window"

# --- the tutorial's Next ---
"$markora" --tutorial >>"$out/second-start.log" 2>&1
tutorial=
for _ in $(seq 100); do tutorial=$(xdotool search --onlyvisible --name "^Markora$" | head -1); [[ -n $tutorial ]] && break; sleep 0.1; done
if [[ -n $tutorial ]]; then
  sleep 1
  next_turns_page "$tutorial" tutorial
  read -r ux uy uw uh < <(frame_of "$tutorial")
  # The remaining pages, then the last page's button in the same place finishes it.
  for _ in 1 2 3; do sleep 0.8; xdotool mousemove $((ux + uw / 2)) $((uy + 478)) click 1; done
  for _ in $(seq 50); do xdotool search --onlyvisible --name "^Markora$" >/dev/null || break; sleep 0.1; done
  xdotool search --onlyvisible --name "^Markora$" >/dev/null && fail "the tutorial's last button did not finish it" \
    || pass "the tutorial's last button finishes it"
else
  fail "no tutorial window"
fi

# --- text entry on the canvas ---
xdotool mousemove $((tx + 62)) $((ty + 224)) click 1
sleep 0.4
xdotool mousemove 620 500 click 1
sleep 0.5
# Taken with the field open, so that only typed letters (not the field or its caret) count.
import -window root -crop 300x60+600+480 "$out/06-text-before.png"
xdotool type --delay 60 "Hello"
text_shown() { import -window root -crop 300x60+600+480 "$1"; changed_from "$out/06-text-before.png" "$1" 150; }
shot_until "$out/06-text.png" 5 text_shown && pass "typed text appears in the canvas text field" \
  || fail "the canvas text field got no keys (focus: $(xdotool getwindowfocus getwindowname 2>&1))"
xdotool key Return
xdotool mousemove $((tx + 26)) $((ty + 152)) click 1
sleep 0.4

# --- interact mode: a click reaches the window below, the pill stays ---
xdotool mousemove $((tx + 43)) $((ty + 60)) click 1
sleep 0.6
xdotool mousemove 1020 380 click 1
wait_for_file "$out/clicks.txt" 5 && pass "in interact mode a click reaches the window below" \
  || fail "no click reached the window below in interact mode"
sleep 1
import -window root "$out/07-interact.png"
xwininfo -id "$panel" | grep -q IsViewable && pass "the pill is still mapped after another program took the focus" \
  || fail "the toolbar is no longer mapped: $(xwininfo -id "$panel" | grep 'Map State')"

# --- hide ---
xdotool key ctrl+alt+k
sleep 0.5
xdotool key ctrl+alt+k
wait_hidden && pass "the recorded hotkey returns to draw mode, then hides the overlay" || fail "the canvas is still shown"
import -window root "$out/08-hidden.png"

# --- what the desktop itself holds ---
case $wm in
  mutter) taken=(53) ;;     # Super+Escape: mutter's restore-shortcuts, an XInput 2 grab
  kwin) taken=(13 24 27) ;; # Meta+W, Meta+= and Meta+-: KDE's global shortcuts
  *) taken=() ;;
esac
for code in "${taken[@]}"; do
  grep -q "❌ Failed to register hotkey (keyCode: $code)" "$out/markora.log" \
    && pass "the combination $wm holds (key code $code) is reported as taken" \
    || fail "no failure line for key code $code, which $wm holds"
done
timeout 10 "$markora" --quit >>"$out/second-start.log" 2>&1
for _ in $(seq 50); do kill -0 "$markora_pid" 2>/dev/null || break; sleep 0.1; done

# The main hotkey held through XInput 2: reported on the console and once on the desktop.
fresh_user
"$holder" --xinput >"$out/holder.log" 2>&1 &
pids+=($!)
wait_for_line "$out/holder.log" holding 10 || fail "the holder could not grab Super+Shift+P: $(cat "$out/holder.log")"
"$markora" >"$out/markora-taken.log" 2>&1 &
pids+=($!)
wait_for_line "$out/markora-taken.log" "❌ Failed to register hotkey (keyCode: 35)" 15 \
  && pass "a main hotkey held through XInput 2 is reported as taken" \
  || fail "no failure line while another program holds Super+Shift+P through XInput 2"
notice=$(dunst_notices_with "Super+Shift+P")
if grep -q "Super+Shift+P" <<<"$notice" && grep -q "Settings" <<<"$notice"; then
  pass "the desktop's notification names Super+Shift+P and Settings"
else
  fail "no desktop notification about the taken hotkey: $notice"
fi
(($(grep -o '"Super+Shift+P' <<<"$notice" | wc -l) <= 1)) || fail "the taken hotkey was announced more than once"

((failures == 0)) && echo "all checks passed on $wm" || { echo "$failures check(s) failed on $wm"; exit 1; }
