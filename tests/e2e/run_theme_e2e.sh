#!/usr/bin/env bash
# The toolbar's theme on build/markora under Xvfb with openbox and xcompmgr (or the window manager
# named fourth), with a fake desktop
# portal on a private session bus: the Appearance page's Light and Dark change the plate of the
# toolbar, the size bar, the tooltip and the export menu at once; System follows the portal's
# color-scheme as it changes. Screenshots of both looks are left in the output folder.
set -uo pipefail
markora=$1 portal=$2 out=$3 wm=${4:-openbox}
mkdir -p "$out"

for tool in Xvfb openbox xcompmgr xdotool import convert dbus-run-session gdbus; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done

rm -f "$out"/*.png "$out"/*.log
source "$(dirname "$0")/x11_helpers.sh"
# A bus of our own, with no services to start: a portal installed on the machine stays out.
start_quiet_bus "$out"
export DBUS_SESSION_BUS_ADDRESS=$quiet_bus
start_xvfb "$out"
start_wm "$wm" "$out" || exit 1
fresh_user

# Lightness (0-255) of the pixel at x y of a screenshot.
lightness_at() { # png x y
  local r g b
  IFS=, read -r r g b <<<"$(pixel "$1" "$2" "$3")"
  echo $(((r + g + b) / 3))
}
is_light() { (($(lightness_at "$3" "$1" "$2") > 220)); }
is_dark() { (($(lightness_at "$3" "$1" "$2") < 50)); }
# Until the toolbar's plate (glass between the grip row and the mode button) is light or dark.
wait_plate() { # light|dark name
  shot_until "$out/$2.png" 5 "is_$1" $((tx + 8)) $((ty + 31))
}
# Pixels of the toolbar and its size bar that differ between two screenshots.
changed_pixels() { # a.png b.png
  compare -metric AE -crop "$((tw))x$((th))+$tx+$ty" "$1" "$2" null: 2>&1 | cut -d' ' -f1
}
segment() { # label: clicks the Toolbar Theme segment of that name
  local x
  case $1 in System) x=$seg_system ;; Light) x=$seg_light ;; Dark) x=$seg_dark ;; esac
  xdotool mousemove $((sx + x)) $((sy + seg_y)) click 1
}
control() { # scheme: what the fake portal's desktop prefers now
  gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /control \
    --method org.markora.FakeAppearancePortal.Set "$1" >/dev/null
}

"$portal" --scheme 0 >"$out/portal.log" 2>&1 &
pids+=($!)
wait_for_line "$out/portal.log" ready 10 || { fail "the fake portal did not start"; exit 1; }

"$markora" >"$out/markora.log" 2>&1 &
markora_pid=$!
pids+=($markora_pid)
wait_for_line "$out/markora.log" "Hotkey registered" 15 || fail "Markora registered no hotkey"
grep -q "^ReadOne org.freedesktop.appearance color-scheme" "$out/portal.log" \
  && pass "Markora asked the portal for the desktop's colour scheme" || fail "Markora did not ask the portal"

xdotool key super+shift+p
wait_shown || { fail "no canvas after Super+Shift+P"; diagnose "$markora_pid" "$out/markora.log"; exit 1; }
for _ in $(seq $((50 * patience))); do [[ -n $(window_of "Markora Toolbar") ]] && break; sleep 0.1; done
panel=$(window_of "Markora Toolbar")
[[ -n $panel ]] || { fail "no toolbar panel is shown"; exit 1; }
# The panel settles into its place and size after it maps: two reads 0.3 s apart must agree.
settled=
for _ in $(seq $((30 * patience))); do
  eval "$(geometry_of "$panel")"
  [[ "$X $Y $WIDTH $HEIGHT" == "$settled" ]] && break
  settled="$X $Y $WIDTH $HEIGHT"
  sleep 0.3
done
tx=$X ty=$Y tw=$WIDTH th=$HEIGHT
wait_plate dark toolbar-system-no-preference \
  && pass "with no preference on the desktop the toolbar keeps its dark glass" \
  || fail "the toolbar's plate is not dark at start ($(lightness_at "$out/toolbar-system-no-preference.png" $((tx + 8)) $((ty + 31))))"

timeout 10 "$markora" --settings >>"$out/second-start.log" 2>&1
for _ in $(seq $((100 * patience))); do [[ -n $(window_of "Markora Settings") ]] && break; sleep 0.1; done
settings=$(window_of "Markora Settings")
[[ -n $settings ]] || { fail "no settings window after --settings"; exit 1; }
eval "$(geometry_of "$settings")"
sx=$X sy=$Y
# Clear of the toolbar, so that neither hides the other.
xdotool windowmove "$settings" 500 150
for _ in $(seq $((50 * patience))); do eval "$(geometry_of "$settings")"; ((X == 500)) && break; sleep 0.1; done
sx=$X sy=$Y
sleep 0.5
# The sidebar's second item, Appearance; its first card holds the theme's segments.
xdotool mousemove $((sx + 85)) $((sy + 212)) click 1
seg_y=137 seg_system=276 seg_light=404 seg_dark=532
sleep 0.5
import -window root "$out/settings-appearance.png"

for look in Light Dark; do
  segment "$look"
  name=toolbar-${look,,}
  expected=${look,,}
  if wait_plate "$expected" "$name"; then
    pass "$look on the Appearance page turns the toolbar's plate $expected at once"
  else
    fail "after $look the toolbar's plate is $(lightness_at "$out/$name.png" $((tx + 8)) $((ty + 31))) of 255"
  fi
  import -window root -crop "$((tw))x$((th))+$tx+$ty" +repage "$out/look-$expected-toolbar.png"
  # The pen button's tooltip in this look.
  xdotool mousemove $((tx + 26)) $((ty + 152))
  sleep 0.6
  xdotool mousemove $((tx + 27)) $((ty + 152))
  sleep 0.5
  import -window root -crop "300x80+$tx+$((ty + 112))" +repage "$out/look-$expected-tooltip.png"
  # The export menu, from its button in the bottom row of the column: a window of its own.
  before=$(xdotool search --onlyvisible --class markora 2>/dev/null | sort)
  xdotool mousemove $((tx + 26)) $((ty + th - 28)) click 1
  menu=
  for _ in $(seq $((50 * patience))); do
    menu=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --class markora 2>/dev/null | sort) | head -1)
    [[ -n $menu ]] && break
    sleep 0.1
  done
  if [[ -n $menu ]]; then
    eval "$(geometry_of "$menu")"
    if shot_until "$out/look-$expected-menu-screen.png" 5 "is_$expected" $((X + 6)) $((Y + 6)); then
      pass "the export menu's plate is $expected too"
    else
      fail "the export menu's plate is $(lightness_at "$out/look-$expected-menu-screen.png" $((X + 6)) $((Y + 6))) of 255 in the $expected look"
    fi
    import -window root -crop "$((WIDTH + 40))x$((HEIGHT + 40))+$((X - 20))+$((Y - 20))" +repage "$out/look-$expected-menu.png"
  else
    fail "no export menu came up in the $expected look"
  fi
  xdotool key Escape
  sleep 0.3
  # The pill of interact mode, then back to the full toolbar.
  xdotool key super+Escape
  for _ in $(seq $((100 * patience))); do eval "$(geometry_of "$panel")"; ((HEIGHT == 40)) && break; sleep 0.1; done
  if shot_until "$out/look-$expected-pill-screen.png" 5 "is_$expected" $((X + 30)) $((Y + 20)); then
    pass "the pill's plate is $expected too"
  else
    fail "the pill's plate is $(lightness_at "$out/look-$expected-pill-screen.png" $((X + 30)) $((Y + 20))) of 255 in the $expected look"
  fi
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$out/look-$expected-pill.png"
  xdotool key super+Escape
  for _ in $(seq $((100 * patience))); do eval "$(geometry_of "$panel")"; ((HEIGHT == th)) && break; sleep 0.1; done
  sleep 0.4
done

difference=$(changed_pixels "$out/toolbar-light.png" "$out/toolbar-dark.png")
((difference > 10000)) && pass "$difference of $((tw * th)) pixels of the toolbar changed between Light and Dark" \
  || fail "only ${difference:-?} pixels of the toolbar changed between Light and Dark"

# System: the portal's scheme, live.
segment System
control 2
wait_plate light toolbar-system-portal-light && pass "System follows the portal's light scheme" \
  || fail "System did not follow the portal's light scheme"
control 1
wait_plate dark toolbar-system-portal-dark && pass "System follows the portal's change to dark" \
  || fail "System did not follow the portal's change to dark"

timeout 10 "$markora" --quit >>"$out/second-start.log" 2>&1
exit $((failures > 0))
