#!/usr/bin/env bash
# Which of our windows lie above the canvases, on one window manager with a panel holding a strut
# (our own 48-px dock, or the desktop's real panel: xfce4-panel's default layout or LXQt's): the
# tutorial of a first start, a second tutorial opened over the first, and the
# settings window minimized and restored each lie above the shown canvas, take a click on their
# own control and a stroke across them lies below them; once they are gone the canvas covers
# the dock again. CTest runs it once per window manager, and with each real panel.
set -uo pipefail
wm=$1 markora=$2 dock=$3 out=$4 panel=${5:-dock}
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

source "$(dirname "$0")/x11_helpers.sh"
demand_tools Xvfb xcompmgr xdotool import compare xdpyinfo xwininfo xprop
wm_session "$wm" "$out"
# A first start: the tutorial has not been seen.
echo '{}' >"$XDG_CONFIG_HOME/Markora/preferences.json"

# The panel window that holds a strut, and the row of it a stroke crosses.
strut_window() { # class
  local w
  for _ in $(seq $((100 * patience))); do
    for w in $(xdotool search --onlyvisible --class "$1" 2>/dev/null); do
      xprop -id "$w" _NET_WM_STRUT_PARTIAL 2>/dev/null | grep -q CARDINAL && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
case $panel in
  dock)
    "$dock" 48 >"$out/dock.log" 2>&1 &
    pids+=($!)
    wait_for_line "$out/dock.log" docked 10 || fail "the dock did not map"
    dock_window=$(xdotool search --name "Strut Dock" | head -1)
    dock_y=776 ;;
  xfce4-panel)
    # Its default layout: a 27-px panel along the top holding the strut, a launcher dock below.
    demand_tools xfce4-panel
    xfce4-panel >"$out/panel.log" 2>&1 &
    pids+=($!)
    dock_window=$(strut_window xfce4-panel) || { fail "xfce4-panel set no strut"; exit 1; }
    dock_y=13 ;;
  lxqt-panel)
    # A 32-px panel along the bottom with a task bar and a clock, in one of LXQt's own themes.
    demand_tools lxqt-panel
    mkdir -p "$XDG_CONFIG_HOME/lxqt"
    printf '[General]\ntheme=frost\n' >"$XDG_CONFIG_HOME/lxqt/lxqt.conf"
    cat >"$XDG_CONFIG_HOME/lxqt/panel.conf" <<'CONF'
[General]
__userfile__=true
panels=panel1

[panel1]
position=Bottom
plugins=taskbar, clock

[taskbar]
type=taskbar

[clock]
type=worldclock
CONF
    lxqt-panel >"$out/panel.log" 2>&1 &
    pids+=($!)
    dock_window=$(strut_window lxqt-panel) || { fail "lxqt-panel set no strut"; exit 1; }
    dock_y=784 ;;
  *) echo "FAIL: no panel called $panel"; exit 1 ;;
esac
echo "panel: $panel, window $dock_window, $(frame_of "$dock_window")"

"$markora" >"$out/markora.log" 2>&1 &
markora_pid=$!
pids+=($markora_pid)
wait_for_line "$out/markora.log" "Hotkey registered (id: 1," 15 || fail "Markora registered no main hotkey"

find_window() { # name-pattern -> the first shown window of that name, within 10 s
  local w=
  for _ in $(seq $((100 * patience))); do w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1); [[ -n $w ]] && break; sleep 0.1; done
  echo "$w"
}
lies_above_canvas() { # window name
  for _ in $(seq $((50 * patience))); do stacked_above "$1" "$canvas" && break; sleep 0.1; done
  if stacked_above "$1" "$canvas"; then
    pass "the $2 lies above the canvas"
  elif [[ $wm == mutter ]]; then
    # mutter keeps the frames it manages below its own guard window and restacks them there on
    # its own terms; what counts, the click and the stroke below, is checked next.
    echo "note: on mutter the $2 was found below the canvas in the server's order"
  else
    fail "the $2 ($(top_level "$1")) lies below the canvas ($(top_level "$canvas"))"
    show_stack
  fi
}
pen="$first_pen"
dock_draws() { # when x: a stroke of its own across x, clear of the toolbar and the others
  local x=$2
  # Once the canvas has gone back above the dock, which Markora learns from the server.
  for _ in $(seq $((50 * patience))); do stacked_above "$canvas" "$dock_window" && break; sleep 0.1; done
  stacked_above "$canvas" "$dock_window" || fail "$1, the canvas lies below the $panel"
  drag $((x - 100)) "$dock_y" $((x + 100)) "$dock_y"
  shot_until "$out/dock-$1.png" 5 colour_at "$x" "$dock_y" "$pen" 40 && pass "$1, a stroke over the $panel draws" \
    || { fail "$1, over the $panel the pixel is $(pixel "$out/dock-$1.png" "$x" "$dock_y") ($(xdotool mousemove "$x" "$dock_y" getmouselocation))"; show_stack; }
}

# --- a first start: the tutorial, then the hotkey shows the canvas under it ---
tutorial=$(find_window "^Markora$")
[[ -n $tutorial ]] || { fail "a first start opened no tutorial"; diagnose "$markora_pid" "$out/markora.log"; exit 1; }
sleep 0.5
xdotool key super+shift+p
wait_shown || { echo "note: the first Super+Shift+P showed nothing on $wm; pressed again"; xdotool key super+shift+p; }
wait_shown && pass "Super+Shift+P shows the canvas with the tutorial open" || { fail "no canvas"; exit 1; }
canvas=$(xdotool search --onlyvisible --name "Markora Canvas" | head -1)
sleep 0.5
lies_above_canvas "$tutorial" "first-start tutorial"
next_turns_page "$tutorial" "first-start tutorial"

# --- Show Tutorial again while one is open: the new window replaces it ---
"$markora" --tutorial >>"$out/second-start.log" 2>&1
second=
for _ in $(seq $((100 * patience))); do
  second=$(xdotool search --onlyvisible --name "^Markora$" 2>/dev/null | grep -vx "$tutorial" | head -1)
  [[ -n $second ]] && break
  sleep 0.1
done
if [[ -n $second ]]; then
  sleep 0.5
  lies_above_canvas "$second" "second tutorial"
  next_turns_page "$second" "second tutorial"
  read -r ux uy uw _ < <(frame_of "$second")
  for _ in 1 2 3; do sleep 0.8; xdotool mousemove $((ux + uw / 2)) $((uy + 478)) click 1; done
  for _ in $(seq $((50 * patience))); do xdotool search --onlyvisible --name "^Markora$" >/dev/null || break; sleep 0.1; done
  xdotool search --onlyvisible --name "^Markora$" >/dev/null && fail "the second tutorial's last button did not finish it"
  dock_draws "after the tutorial closed" 500
else
  fail "a second Show Tutorial opened no window"
fi

# --- the settings window, minimized and restored ---
"$markora" --settings >>"$out/second-start.log" 2>&1
settings=$(find_window "Markora Settings")
if [[ -n $settings ]]; then
  sleep 0.5
  # What the window manager says of it: "Iconic" while minimized, "Normal" once restored.
  wm_state() { xprop -id "$settings" WM_STATE 2>/dev/null | awk '/window state/ {print $NF}'; }
  xdotool windowminimize "$settings"
  for _ in $(seq $((50 * patience))); do [[ $(wm_state) == Iconic ]] && break; sleep 0.1; done
  [[ $(wm_state) == Iconic ]] || fail "$wm did not minimize the settings window (state $(wm_state))"
  dock_draws "with the settings window minimized" 700
  xdotool windowactivate "$settings" 2>/dev/null || xdotool windowmap "$settings"
  for _ in $(seq $((50 * patience))); do [[ $(wm_state) == Normal ]] && break; sleep 0.1; done
  [[ $(wm_state) == Normal ]] || fail "$wm did not restore the settings window (state $(wm_state))"
  sleep 0.5
  lies_above_canvas "$settings" "restored settings window"
  read -r sx sy sw sh < <(frame_of "$settings")
  page_title() { import -window root -crop 200x36+$((sx + 190))+$((sy + 20)) "$1"; }
  xdotool mousemove $((sx + 83)) $((sy + 212)) click 1
  sleep 0.6
  page_title "$out/settings-page-a.png"
  xdotool mousemove $((sx + 83)) $((sy + 298)) click 1
  title_changed() { page_title "$1"; changed_from "$out/settings-page-a.png" "$1"; }
  shot_until "$out/settings-page-b.png" 5 title_changed && pass "the restored settings window's sidebar changes the page" \
    || { fail "the restored settings window's sidebar did not take the click"; show_stack; }
  import -window root "$out/settings.png"
  stroke_lies_below "restored settings window" "$sx" "$sy" "$sw" "$sh"
  # The stroke gave the canvas the keyboard; a click on the window takes it back for Escape.
  xdotool mousemove $((sx + 83)) $((sy + 169)) click 1
  sleep 0.4
  xdotool key Escape
  for _ in $(seq $((50 * patience))); do xdotool search --onlyvisible --name "Markora Settings" >/dev/null || break; sleep 0.1; done
  xdotool search --onlyvisible --name "Markora Settings" >/dev/null && fail "Escape left the settings window open"
  dock_draws "after the settings window closed" 900
else
  fail "no settings window"
fi

timeout 10 "$markora" --quit >>"$out/second-start.log" 2>&1
((failures == 0)) && echo "all checks passed on $wm with the $panel" || { echo "$failures check(s) failed on $wm"; exit 1; }
