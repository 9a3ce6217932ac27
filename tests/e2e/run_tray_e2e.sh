#!/usr/bin/env bash
# The tray icon as a user meets it. First in trayer, a classic XEmbed tray with a light panel at
# the top right: the icon gets the tray's size, shows the brand's coral (dimmed while the overlay
# is inactive), a left or right click opens the menu and its Settings entry the settings window.
# Then as a StatusNotifierItem, with a minimal watcher on a session bus of the test's own:
# Markora registers an item with an icon, and both its exported menu and a click on the item
# reach the same actions. Last, each kind of tray started 2 s after Markora still gets the icon.
# Screenshots stay in the output folder.
set -uo pipefail
markora=$1 watcher=$2 out=$3
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out"/*.txt

source "$(dirname "$0")/x11_helpers.sh"
require_tools Xvfb openbox xcompmgr xdotool import convert xdpyinfo xwininfo trayer dbus-daemon gdbus
start_xvfb "$out"
start_desktop "$out"
fresh_user

start_session_bus() { # name: a bus of the test's own for everything started after it
  dbus-daemon --session --nofork --print-address=3 3>"$out/$1-address.txt" >"$out/$1.log" 2>&1 &
  pids+=($!)
  wait_for_file "$out/$1-address.txt" 10 || { echo "FAIL: no session bus"; exit 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$out/$1-address.txt")
  export DBUS_SESSION_BUS_ADDRESS
}

# Markora's window inside trayer's panel as "W H X Y" (X and Y on the screen); empty while
# there is none.
icon_geometry() {
  local panel line
  panel=$(xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {print $1; exit}')
  [[ -n $panel ]] || return 1
  line=$(xwininfo -id "$panel" -tree | awk '/"Markora": \("markora" "Markora"\)/ {print $(NF - 1), $NF; exit}')
  [[ $line =~ ^([0-9]+)x([0-9]+)[-+0-9]*\ \+(-?[0-9]+)\+(-?[0-9]+)$ ]] || return 1
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
}
icon_at_least_16() {
  local w h x y
  read -r w h x y <<<"$(icon_geometry)"
  [[ -n ${h:-} ]] && ((w >= 16 && h >= 16))
}
wait_for() { # seconds check...: polls the check
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
# The menu: a window of Markora's named after it and wider than the icon; its geometry as
# "W H X Y".
menu_geometry() {
  local w WIDTH HEIGHT X Y SCREEN WINDOW
  for w in $(xdotool search --onlyvisible --classname '^markora$' 2>/dev/null); do
    [[ $(xdotool getwindowname "$w" 2>/dev/null) == Markora ]] || continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    ((WIDTH > 60)) && { echo "$WIDTH $HEIGHT $X $Y"; return 0; }
  done
  return 1
}
menu_shown() { menu_geometry >/dev/null; }
menu_hidden() { ! menu_shown; }
settings_shown() { xdotool search --onlyvisible --name "^Markora Settings$" >/dev/null 2>&1; }
# The distance from "r,g,b" to the nearest pixel of a rectangle of a screenshot.
nearest_distance() { # png W H X Y r,g,b
  convert "$1" -crop "$2x$3+$4+$5" +repage -depth 8 txt:- | awk -F'[(),]' -v want="$6" '
    BEGIN { split(want, c, ",") }
    /^[0-9]/ { d = ($3 - c[1]) ^ 2 + ($4 - c[2]) ^ 2 + ($5 - c[3]) ^ 2; if (best == "" || d < best) best = d }
    END { print int(sqrt(best)) }'
}
blend() { # "r,g,b" over "r,g,b" at an opacity in percent
  local IFS=,
  read -r a b c <<<"$1"
  read -r x y z <<<"$2"
  echo "$(((a * $3 + x * (100 - $3)) / 100)),$(((b * $3 + y * (100 - $3)) / 100)),$(((c * $3 + z * (100 - $3)) / 100))"
}
coral="244,100,77"

# --- A classic tray: trayer at the top right, its panel tinted light and opaque.
start_session_bus bus-xembed
trayer --edge top --align right --widthtype request --height 30 --transparent true --alpha 0 \
  --tint 0xEEEEEE --SetDockType true >"$out/trayer.log" 2>&1 &
trayer_pid=$!
pids+=($trayer_pid)
wait_for 10 xdotool search --onlyvisible --classname '^panel$' >/dev/null || fail "trayer shows no panel"

"$markora" >"$out/markora.log" 2>&1 &
markora_pid=$!
pids+=($markora_pid)
wait_for_line "$out/markora.log" "✅ Hotkey registered" 15 || fail "Markora did not finish starting"
grep -q "No system tray" "$out/markora.log" && fail "Markora found no tray beside trayer"
# The launch sweep runs a tenth of a second after start-up; the icon must outlive it.
sleep 1
if wait_for 10 icon_at_least_16; then
  pass "the icon in trayer is $(icon_geometry | cut -d' ' -f1-2 | tr ' ' x), at least 16x16"
else
  fail "the icon in trayer is '$(icon_geometry)' (W H X Y)"
  xwininfo -root -tree >"$out/tree.txt"
fi
read -r iw ih ix iy <<<"$(icon_geometry)"
iw=${iw:-1} ih=${ih:-1} ix=${ix:-0} iy=${iy:-0}

# Inactive, the icon is the brand disc at 45 % over the panel; the disc's corners show the panel.
import -window root "$out/01-tray-light.png"
panel_colour=$(pixel "$out/01-tray-light.png" "$ix" "$iy")
dimmed=$(blend "$coral" "$panel_colour" 45)
distance=$(nearest_distance "$out/01-tray-light.png" "$iw" "$ih" "$ix" "$iy" "$dimmed")
((distance <= 30)) && pass "the inactive icon shows dimmed coral on the light panel ($panel_colour)" \
  || fail "no pixel of the icon is near dimmed coral $dimmed (nearest is $distance away)"
convert "$out/01-tray-light.png" -crop 120x40+$((ix + iw - 120))+0 +repage -scale 400% "$out/01-tray-light-zoom.png"

# A left click (Trigger) opens the menu; a click on its Settings entry opens the window. Of the
# menu's six rows and two thin separators, Settings is the third row: 34 % to 50 % of the way down.
cx=$((ix + iw / 2)) cy=$((iy + ih / 2))
xdotool mousemove "$cx" "$cy" click 1
if wait_for 10 menu_shown; then
  pass "a left click on the icon opens the menu"
  import -window root "$out/02-menu.png"
  read -r mw mh mx my <<<"$(menu_geometry)"
  xdotool mousemove $((mx + mw / 3)) $((my + mh * 42 / 100)) click 1
  wait_for 15 settings_shown && pass "the menu's Settings entry opens \"Markora Settings\"" \
    || fail "no \"Markora Settings\" window after the menu's Settings entry"
  import -window root "$out/03-settings.png"
else
  fail "no menu after a left click on the icon"
fi
wait_for 5 menu_hidden || xdotool key Escape

# The context click opens it too.
xdotool mousemove "$cx" "$cy" click 3
if wait_for 10 menu_shown; then
  pass "a right click on the icon opens the menu"
  xdotool key Escape
  wait_for 5 menu_hidden || fail "Escape left the menu open"
else
  fail "no menu after a right click on the icon"
fi

# Shown in interact mode the icon is at full strength.
xdotool key super+shift+p
wait_shown || fail "no canvas after Super+Shift+P"
xdotool key super+Escape
full_coral() { (($(nearest_distance "$1" "$iw" "$ih" "$ix" "$iy" "$coral") <= 30)); }
shot_until "$out/04-tray-active.png" 10 full_coral && pass "in interact mode the icon shows full coral" \
  || fail "no pixel of the active icon is near coral (nearest is $(nearest_distance "$out/04-tray-active.png" "$iw" "$ih" "$ix" "$iy" "$coral") away)"
icon_at_least_16 || fail "the icon shrank to '$(icon_geometry)' while in use"

kill "$markora_pid" "$trayer_pid"
wait "$markora_pid" "$trayer_pid" 2>/dev/null

# --- A StatusNotifierWatcher on a fresh bus: Qt registers an item there instead.
start_session_bus bus-sni
"$watcher" >"$out/watcher.log" 2>&1 &
pids+=($!)
wait_for_line "$out/watcher.log" ready 10 || fail "the watcher did not take its name: $(cat "$out/watcher.log")"
"$markora" >"$out/markora-sni.log" 2>&1 &
sni_pid=$!
pids+=($sni_pid)
if wait_for_line "$out/watcher.log" "^item " 20; then
  item=$(grep -m 1 "^item " "$out/watcher.log")
  [[ $item =~ ^item\ ([^ ]+)\ ([^ ]+)\ icon-name=([^ ]*)\ pixmaps=([0-9]+)\ opaque=([0-9]+)$ ]]
  service=${BASH_REMATCH[1]:-} path=${BASH_REMATCH[2]:-}
  if [[ -n ${BASH_REMATCH[3]:-} ]] || ((${BASH_REMATCH[4]:-0} > 0 && ${BASH_REMATCH[5]:-0} > 0)); then
    pass "Markora registers a StatusNotifierItem with an icon ($item)"
  else
    fail "the registered item has no icon: $item"
  fi
else
  fail "Markora registered no StatusNotifierItem"
  service= path=
fi

if [[ -n $service ]]; then
  item_call() { # path method args...
    local object=$1 method=$2
    shift 2
    gdbus call --session --dest "$service" --object-path "$object" --method "$method" -- "$@"
  }
  # A host shows the item's exported menu on the context click; its Settings entry opens the window.
  menu_path=$(item_call "$path" org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Menu \
    | grep -o "'/[^']*'" | tr -d "'")
  layout=$(item_call "${menu_path:-/}" com.canonical.dbusmenu.GetLayout 0 -1 '@as []' 2>&1)
  echo "$layout" >"$out/sni-menu.txt"
  settings_id=$(grep -oP "\(\K[0-9]+(?=, \{[^}]*'label': <'Settings)" <<<"$layout" | head -n 1)
  if [[ -n $settings_id ]]; then
    item_call "$menu_path" com.canonical.dbusmenu.Event "$settings_id" clicked '<0>' 0 >/dev/null
    wait_for 15 settings_shown && pass "the item's exported menu has Settings, which opens \"Markora Settings\"" \
      || fail "the exported menu's Settings entry opened no \"Markora Settings\" window"
  else
    fail "the item's exported menu has no Settings entry: $layout"
  fi
  # A host's left click activates the item, which opens the menu.
  item_call "$path" org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
  if wait_for 10 menu_shown; then
    pass "activating the item opens the menu"
    import -window root "$out/05-sni-menu.png"
    xdotool key Escape
  else
    fail "activating the item opened no menu"
  fi
fi

# --- Trays that start after Markora, as at login when the panel comes up late.
kill "$sni_pid"
wait "$sni_pid" 2>/dev/null
start_session_bus bus-late-xembed
"$markora" >"$out/markora-late.log" 2>&1 &
late_pid=$!
pids+=($late_pid)
wait_for_line "$out/markora-late.log" "✅ Hotkey registered" 15 || fail "Markora did not finish starting without a tray"
grep -q "No system tray" "$out/markora-late.log" || fail "Markora said nothing of the missing tray"
# Until a tray comes, a second start opens the menu at the pointer.
xdotool mousemove 640 400
timeout 10 "$markora" >"$out/second-start.log" 2>&1
wait_for 10 menu_shown && pass "without a tray a second start opens the menu" || fail "without a tray a second start opened no menu"
xdotool key Escape
wait_for 5 menu_hidden || fail "Escape left the menu open"
sleep 2
trayer --edge top --align right --widthtype request --height 30 --transparent true --alpha 0 \
  --tint 0xEEEEEE --SetDockType true >"$out/trayer-late.log" 2>&1 &
trayer_pid=$!
pids+=($trayer_pid)
if wait_for 10 icon_at_least_16; then
  pass "trayer started 2 s after Markora shows the icon at $(icon_geometry | cut -d' ' -f1-2 | tr ' ' x)"
  import -window root "$out/06-late-tray.png"
else
  fail "trayer started 2 s after Markora shows no icon of 16x16 or more: '$(icon_geometry)'"
  xwininfo -root -tree >"$out/tree-late.txt"
fi
kill "$late_pid" "$trayer_pid"
wait "$late_pid" "$trayer_pid" 2>/dev/null

start_session_bus bus-late-sni
"$markora" >"$out/markora-late-sni.log" 2>&1 &
late_pid=$!
pids+=($late_pid)
wait_for_line "$out/markora-late-sni.log" "✅ Hotkey registered" 15 || fail "Markora did not finish starting without a watcher"
sleep 2
"$watcher" >"$out/watcher-late.log" 2>&1 &
pids+=($!)
if wait_for_line "$out/watcher-late.log" "^item " 20; then
  pass "a watcher started 2 s after Markora gets an item: $(grep -m 1 "^item " "$out/watcher-late.log")"
else
  fail "a watcher started 2 s after Markora got no item: $(cat "$out/watcher-late.log")"
fi

echo "screenshots in $out"
((failures == 0)) || { echo "--- markora.log"; cat "$out/markora.log"; echo "--- markora-sni.log"; cat "$out/markora-sni.log"
  for log in markora-late markora-late-sni; do echo "--- $log.log"; cat "$out/$log.log"; done; exit 1; }
