#!/usr/bin/env bash
# What a user reads and sees, on build/markora under Xvfb with openbox and xcompmgr: the glass of
# the toolbar, the size bar and the settings window hides the window behind it; the tool buttons
# and the never-focused pill show their tooltips; the menu, the settings pages and the tutorial's
# hotkey page name keys as a PC keyboard prints them (screenshots left in the output folder); the
# Permissions card's button starts the desktop's settings program where there is one and is absent
# where there is none; a failed import closes its dialog first; the Performance card names the
# renderer that draws.
set -uo pipefail
markora=$1 out=$2
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

for tool in Xvfb openbox xcompmgr xdotool import convert display; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done

source "$(dirname "$0")/x11_helpers.sh"
start_xvfb "$out"
start_desktop "$out"
fresh_user

# What lies behind: a page of black text on white, then plain black.
lines=()
for y in $(seq 16 16 800); do
  lines+=(-draw "text 2,$y 'The quick brown fox jumps over the lazy dog 0123456789 ABCDEFGHIJKLM The quick brown fox'")
done
convert -size 1280x800 xc:white -fill black -pointsize 14 "${lines[@]}" "$home/text.png"
convert -size 1280x800 xc:black "$home/black.png"
behind_pid=
show_behind() { # png: a window showing it across the screen, below Markora's
  local previous=$behind_pid
  display -geometry +0+0 -title "Behind $(basename "$1")" "$1" &
  behind_pid=$!
  pids+=($behind_pid)
  for _ in $(seq 100); do xdotool search --onlyvisible --name "Behind $(basename "$1")" >/dev/null 2>&1 && break; sleep 0.1; done
  [[ -n $previous ]] && kill "$previous" 2>/dev/null
  # Until the screen shows it, right of the toolbar and clear of the settings window.
  local colour
  colour=$(pixel "$1" 1100 400)
  shot_until "$home/behind.png" 10 colour_at 1100 400 "$colour" 8 || fail "the window behind did not show"
}
# The brand gradient (coral, orange, pink) at x y of a screenshot.
brand_at() { # x y png
  local r g b
  IFS=, read -r r g b <<<"$(pixel "$3" "$1" "$2")"
  ((r > 200 && b < 170))
}
# Until the settings window at sx sy is painted: its brand disc shows.
wait_settings_painted() { shot_until "$home/settings.png" 15 brand_at $((sx + 84)) $((sy + 78)); }
# Picks the sidebar item at height y and waits until its tile takes the gradient.
show_page() { # y screenshot-name
  xdotool mousemove $((sx + 85)) $((sy + $1)) click 1
  shot_until "$home/page.png" 15 brand_at $((sx + 22)) $((sy + $1 - 8)) || fail "the settings page at $1 did not open"
  import -window root -crop "640x500+$sx+$sy" +repage "$out/$2.png"
}
# A window of Markora's shown since `before` (a sorted list of ids), waited for up to 5 s.
new_window_since() { # before
  local tip
  for _ in $(seq 50); do
    tip=$(comm -13 <(echo "$1") <(xdotool search --onlyvisible --class markora 2>/dev/null | sort) | head -1)
    [[ -n $tip ]] && { echo "$tip"; return; }
    sleep 0.1
  done
}
# The largest difference of any channel between two screenshots inside x y w h, out of 255.
largest_difference() { # a.png b.png x y w h
  convert "$1" "$2" -compose difference -composite -crop "$5x$6+$3+$4" +repage \
    -format "%[fx:int(255*maxima.r+0.5)] %[fx:int(255*maxima.g+0.5)] %[fx:int(255*maxima.b+0.5)]" info: |
    tr ' ' '\n' | sort -n | tail -1
}
# Screenshots `name` over the text page and over black; passes when no pixel of the surface
# (x y w h, inside its rounded edge) differs by more than 12 of 255.
check_glass() { # name (dashes for spaces) x y w h
  show_behind "$home/text.png"
  import -window root "$out/glass-$1-over-text.png"
  show_behind "$home/black.png"
  import -window root "$out/glass-$1-over-black.png"
  local worst
  worst=$(largest_difference "$out/glass-$1-over-text.png" "$out/glass-$1-over-black.png" "$2" "$3" "$4" "$5")
  if [[ -n $worst ]] && ((worst <= 12)); then
    pass "nothing behind the ${1//-/ } shows through it (largest difference $worst of 255)"
  else
    fail "the window behind shows through the ${1//-/ }: a pixel differs by ${worst:-?} of 255"
  fi
}

# The desktop's settings program, a stand-in that says it was started.
mkdir -p "$home/bin"
printf '#!/bin/sh\ntouch "%s/settings-opened"\n' "$home" >"$home/bin/gnome-control-center"
chmod +x "$home/bin/gnome-control-center"

PATH=$home/bin:$PATH "$markora" >"$out/markora.log" 2>&1 &
markora_pid=$!
pids+=($markora_pid)
wait_for_line "$out/markora.log" "Hotkey registered" 15 || fail "Markora registered no hotkey"

# The toolbar's column and its size bar.
xdotool key super+shift+p
wait_shown || { fail "no canvas after Super+Shift+P"; diagnose "$markora_pid" "$out/markora.log"; }
for _ in $(seq 50); do [[ -n $(window_of "Markora Toolbar") ]] && break; sleep 0.1; done
panel=$(window_of "Markora Toolbar")
if [[ -n $panel ]]; then
  eval "$(geometry_of "$panel")"
  tx=$X ty=$Y th=$HEIGHT
  # Column 88 wide, then 8 apart the 38-wide size bar; their rounded ends left out.
  check_glass toolbar $((tx + 4)) $((ty + 40)) 80 $((th - 80))
  check_glass size-bar $((tx + 100)) $((ty + 40)) 30 $((th - 80))

  # A tool's tooltip: the pen button, with its shortcut's key caps.
  before=$(xdotool search --onlyvisible --class markora 2>/dev/null | sort)
  xdotool mousemove $((tx + 26)) $((ty + 152))
  tip=$(new_window_since "$before")
  sleep 0.4
  import -window root "$out/tooltip-pen.png"
  [[ -n $tip ]] && pass "hovering the pen button shows its tooltip" || fail "no tooltip beside the pen button"
  xdotool mousemove 700 500
  # The colour well's plain tooltip, under the palette, in the panel that never takes the focus.
  for _ in $(seq 50); do [[ -z $(xdotool search --onlyvisible --class markora 2>/dev/null | grep -Fx "$tip") ]] && break; sleep 0.1; done
  # Where the toolbar is now: a toolbar that grew is lifted to stay on its screen.
  eval "$(geometry_of "$panel")"
  tx=$X ty=$Y
  before=$(xdotool search --onlyvisible --class markora 2>/dev/null | sort)
  xdotool mousemove $((tx + 43)) $((ty + 615))
  sleep 0.2
  xdotool mousemove $((tx + 44)) $((ty + 615))
  tip=$(new_window_since "$before")
  import -window root -crop 300x120+0+$((ty + 560)) +repage "$out/tooltip-custom-color.png"
  [[ -n $tip ]] && pass "hovering the colour well shows \"Custom color\"" || fail "no tooltip over the colour well"
  xdotool mousemove 700 500
else
  fail "no toolbar panel is shown"
fi

# A tool's shortcut names its keys in the hint at the bottom of the screen.
xdotool key ctrl+2
sleep 0.6
import -window root -crop 400x140+440+590 +repage "$out/keystroke-hint.png"

# The pill never takes the focus; its expand button still shows the plain tooltip.
xdotool key super+Escape
panel=$(window_of "Markora Toolbar")
if [[ -n $panel ]]; then
  for _ in $(seq 100); do eval "$(geometry_of "$panel")"; ((HEIGHT == 40)) && break; sleep 0.1; done
  ((HEIGHT == 40)) || fail "the toolbar did not turn into the pill (height $HEIGHT)"
  sleep 0.4 # the face's spring
  before=$(xdotool search --onlyvisible --class markora 2>/dev/null | sort)
  # Grip 34, a separator, then the 36-wide tool icon.
  xdotool mousemove $((X + 53)) $((Y + 20))
  sleep 0.3
  xdotool mousemove $((X + 54)) $((Y + 21))
  tip=$(new_window_since "$before")
  import -window root "$out/pill-tooltip.png"
  if [[ -n $tip ]]; then
    pass "hovering the pill's expand button shows its tooltip"
  else
    fail "no tooltip came up over the pill's expand button"
  fi
  xdotool mousemove 700 500
fi
xdotool key super+shift+p
xdotool key super+shift+p
wait_hidden || fail "the overlay did not hide"

# Started again, Markora opens its menu at the pointer: the hotkey is named by its keys.
xdotool mousemove 640 300
before=$(xdotool search --onlyvisible --class markora 2>/dev/null | sort)
# Now and then the menu does not come up on the first start (see the notes); what is looked at
# here is its text, so a second try is allowed and said.
for try in 1 2 3; do
  timeout 10 "$markora" >>"$out/second-start.log" 2>&1
  menu=$(new_window_since "$before")
  [[ -n $menu ]] && break
  echo "note: no menu after start $try, starting again"
done
import -window root -crop 400x200+620+280 +repage "$out/tray-menu.png"
[[ -n $menu ]] && pass "a second start opens the menu" || fail "no menu after a second start"
xdotool key Escape

# The settings window: its glass, then the General and Shortcuts pages.
timeout 10 "$markora" --settings >>"$out/second-start.log" 2>&1
for _ in $(seq 100); do [[ -n $(window_of "Markora Settings") ]] && break; sleep 0.1; done
settings=$(window_of "Markora Settings")
if [[ -n $settings ]]; then
  eval "$(geometry_of "$settings")"
  sx=$X sy=$Y
  wait_settings_painted || fail "the settings window was not painted"
  check_glass settings-window $((sx + 16)) $((sy + 16)) 608 468
  import -window root -crop "640x500+$sx+$sy" +repage "$out/settings-general.png"
  # Where the desktop has a settings program, the Permissions card's button starts it.
  xdotool mousemove $((sx + 270)) $((sy + 440)) click 1
  for _ in $(seq 50); do [[ -e $home/settings-opened ]] && break; sleep 0.1; done
  [[ -e $home/settings-opened ]] && pass "Open System Settings starts the desktop's settings program" \
    || fail "Open System Settings started nothing"
  # The sidebar's third item, Drawing, then the fourth, Shortcuts.
  show_page 255 settings-drawing
  show_page 298 settings-shortcuts
  # Down to the built-in shortcuts.
  for _ in $(seq 30); do xdotool mousemove $((sx + 400)) $((sy + 300)) click 5; done
  sleep 0.4
  import -window root -crop "640x500+$sx+$sy" +repage "$out/settings-shortcuts-built-in.png"

  # A failed import: the file dialog has closed by the time the alert tells of it.
  echo '{"something": "else"}' >"$home/not-settings.json"
  show_page 384 settings-advanced
  # The Advanced page's Import Settings button, pressed until its dialog opens.
  for _ in $(seq 10); do
    xdotool mousemove $((sx + 420)) $((sy + 131)) click 1
    for _ in $(seq 20); do [[ -n $(window_of "^Import Settings$") ]] && break 2; sleep 0.1; done
  done
  if [[ -n $(window_of "^Import Settings$") ]]; then
    sleep 0.5
    xdotool type --delay 20 "$home/not-settings.json"
    xdotool key Return
    for _ in $(seq 100); do [[ -n $(window_of "^Import Failed$") ]] && break; sleep 0.1; done
    import -window root "$out/import-failed.png"
    if [[ -z $(window_of "^Import Failed$") ]]; then
      fail "no alert after importing a file that holds no settings"
    elif [[ -n $(window_of "^Import Settings$") ]]; then
      fail "the import dialog is still open under its failure alert"
    else
      pass "a failed import closes the file dialog, then tells of the failure"
    fi
    xdotool key Return
  else
    fail "no file dialog after Import Settings"
  fi
  sleep 0.3
  xdotool key Escape
else
  fail "no settings window after --settings"
fi

# The tutorial's second page names the hotkey's keys.
timeout 10 "$markora" --tutorial >>"$out/second-start.log" 2>&1
for _ in $(seq 100); do [[ -n $(xdotool search --onlyvisible --name "^Markora$" 2>/dev/null) ]] && break; sleep 0.1; done
tutorial=$(xdotool search --onlyvisible --name "^Markora$" 2>/dev/null | head -1)
if [[ -n $tutorial ]]; then
  eval "$(geometry_of "$tutorial")"
  xdotool mousemove $((X + 260)) $((Y + 478)) click 1
  sleep 1.6
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$out/tutorial-hotkey.png"
else
  fail "no tutorial window after --tutorial"
fi

# A Wayland session running the OpenGL renderer, with no settings program on PATH: the
# Permissions card says what XWayland means and has no button; the Performance card names OpenGL.
timeout 10 "$markora" --quit >>"$out/second-start.log" 2>&1
for _ in $(seq 100); do kill -0 "$markora_pid" 2>/dev/null || break; sleep 0.1; done
WAYLAND_DISPLAY=wayland-e2e MARKORA_RENDERER=gpu "$markora" >"$out/markora-wayland.log" 2>&1 &
pids+=($!)
wait_for_line "$out/markora-wayland.log" "Hotkey registered" 15 || fail "the second Markora registered no hotkey"
xdotool key super+shift+p
wait_shown || fail "no canvas in the second session"
xdotool key super+shift+p
wait_hidden
timeout 10 "$markora" --settings >>"$out/second-start.log" 2>&1
for _ in $(seq 100); do [[ -n $(window_of "Markora Settings") ]] && break; sleep 0.1; done
settings=$(window_of "Markora Settings")
if [[ -n $settings ]]; then
  eval "$(geometry_of "$settings")"
  sx=$X sy=$Y
  wait_settings_painted || fail "the settings window was not painted"
  import -window root -crop "640x500+$sx+$sy" +repage "$out/settings-general-wayland.png"
  show_page 255 settings-drawing-gpu
  # The button's gradient lies where the first session showed it, or the card's plain grey.
  reddish() { (($(pixel "$1" 250 437 | cut -d, -f1) > 200)); }
  if reddish "$out/settings-general.png" && ! reddish "$out/settings-general-wayland.png"; then
    pass "the Permissions card has its button only where a settings program is installed"
  else
    fail "the settings button shows without a settings program, or not with one"
  fi
  # The Performance card's first line, with the vector renderer and then with OpenGL.
  if grep -q "OpenGL Renderer initialized" "$out/markora-wayland.log"; then
    if [[ $(largest_difference "$out/settings-drawing.png" "$out/settings-drawing-gpu.png" 240 325 220 18) -gt 60 ]]; then
      pass "the Performance card names the renderer that draws"
    else
      fail "the Performance card reads the same with the OpenGL renderer"
    fi
  else
    echo "skip: the OpenGL renderer did not come up here: $(grep -i opengl "$out/markora-wayland.log")"
  fi
  xdotool key Escape
else
  fail "no settings window in the second session"
fi

echo "screenshots in $out"
((failures == 0)) || { echo "--- markora.log"; cat "$out/markora.log"; exit 1; }
