# Helpers the end-to-end scripts share; sourced, not run. Sourcing starts the bookkeeping:
# processes in `pids` are ended at exit and the scratch home `home` is removed.

pids=()
home=$(mktemp -d)
# Last started, first ended, each gone before the next: the X server outlives its clients. A
# client that loses its display while it quits can hang in its exit (lxqt-panel does), and one
# that outstays 5 s is killed, so that no test waits for it until CTest's limit.
cleanup() {
  local i pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$home"
}
trap cleanup EXIT

require_tools() { # tool...: a machine without one of them skips the test
  for tool; do command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }; done
}
demand_tools() { # tool...: a machine without one of them fails the test
  for tool; do command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }; done
}

failures=0
# The sanitizers slow the program several times over; CTest then stretches every deadline by
# this factor (never a fixed sleep: a wait returns as soon as what it waits for is there).
patience=${MARKORA_E2E_PATIENCE:-1}
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

start_xvfb() { # log-folder [WxHxD | screen options]: Xvfb on a display number nobody uses
  # Numbers at random, well above the low ones: a server that takes the lowest free number may
  # take one another test's server is still letting go, and lose its sockets to that server's
  # clean-up. A server counts as ours once the number's lock holds its pid and it answers. It
  # never resets: a reset when the probe's connection closes refuses whoever connects meanwhile.
  : >"$1/display.txt"
  local screens=("${@:2}") n pid
  ((${#screens[@]})) || screens=(1280x800x24)
  [[ ${screens[0]} == -* ]] || screens=(-screen 0 "${screens[0]}")
  for _ in $(seq 20); do
    n=$((100 + RANDOM % 900))
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" "${screens[@]}" -nolisten tcp -noreset >"$1/xvfb.log" 2>&1 &
    pid=$!
    pids+=($pid)
    for _ in $(seq $((300 * patience))); do
      kill -0 "$pid" 2>/dev/null || break
      if [[ $(tr -dc 0-9 <"/tmp/.X$n-lock" 2>/dev/null) == "$pid" ]] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
        echo "$n" >"$1/display.txt"
        display=:$n
        export DISPLAY=$display
        unset WAYLAND_DISPLAY
        return 0
      fi
      sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  echo "FAIL: Xvfb did not start"
  cat "$1/xvfb.log"
  exit 1
}

window_of() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
# X Y WIDTH HEIGHT of a window's content on the screen, as shell assignments.
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "X=" $NF} /Absolute upper-left Y/ {print "Y=" $NF}
    /Width:/ {print "WIDTH=" $NF} /Height:/ {print "HEIGHT=" $NF}'
}

canvas_shown() { xdotool search --onlyvisible --name "Markora Canvas" >/dev/null 2>&1; }
# A loaded machine (the sanitizer build beside other tests) can take seconds to map a window:
# poll, and give it time.
wait_shown() { for _ in $(seq $((300 * patience))); do canvas_shown && return 0; sleep 0.1; done; return 1; }
# A canvas is mapped before the window manager hands it the keyboard: a key pressed in between
# reaches whatever had the focus. Waits for a canvas to hold the X focus; says so if none does.
wait_canvas_focus() {
  for _ in $(seq $((50 * patience))); do
    [[ $(xdotool getwindowfocus getwindowname 2>/dev/null) == "Markora Canvas" ]] && return 0
    sleep 0.1
  done
  echo "note: no canvas holds the keyboard focus (focus: $(xdotool getwindowfocus getwindowname 2>&1))"
  return 1
}
# What a failed wait leaves to go on: is the program alive, what did it print, which of its
# windows exist, and where its threads stand.
diagnose() { # pid log
  echo "--- diagnosis of process $1"
  if kill -0 "$1" 2>/dev/null; then
    echo "alive; thread states: $(cat /proc/"$1"/task/*/stat 2>/dev/null | awk '{printf "%s ", $3}')"
  else
    echo "not running"
  fi
  echo "last lines printed:"; tail -n 5 "$2"
  echo "windows:"; xwininfo -root -tree 2>/dev/null | grep -i markora
  echo "window manager: $(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1)"
  if command -v gdb >/dev/null && kill -0 "$1" 2>/dev/null; then
    timeout 60 gdb -p "$1" -batch -ex "thread apply all bt 12" 2>&1 | grep -E "^(Thread|#)" | head -n 80
  fi
  echo "---"
}
# The program's own CPU, user and system, summed over its threads in nanoseconds (the first field
# of each thread's schedstat): utime and stime in /proc/<pid>/stat count 10 ms ticks, too coarse
# for a drag of 40 ms.
cpu_us() { # pid: microseconds its threads have run
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{t += $1} END {printf "%d\n", t / 1000}'
}
# A program that fell behind (the sanitizers on a loaded machine) still has the input it was sent
# to work through: wait until it has used under 20 ms of CPU in half a second, or `seconds` pass.
wait_idle() { # pid seconds
  local before after end=$((SECONDS + $2 * patience))
  before=$(cpu_us "$1")
  while ((SECONDS < end)); do
    sleep 0.5
    after=$(cpu_us "$1")
    ((after - before < 20000)) && return 0
    before=$after
  done
  return 1
}
wait_hidden() { for _ in $(seq $((150 * patience))); do canvas_shown || return 0; sleep 0.1; done; return 1; }
wait_for_line() { # file pattern seconds
  for _ in $(seq $(($3 * 10 * patience))); do grep -q -- "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
pixel() { # png x y -> "r,g,b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
near() { # "r,g,b" "r,g,b" tolerance
  local IFS=,; read -r a b c <<<"$1"; read -r x y z <<<"$2"
  (( ${a#-} >= 0 && (a - x) * (a - x) + (b - y) * (b - y) + (c - z) * (c - z) <= $3 * $3 ))
}
# Screenshots the root window into `file` until `check... file` succeeds, for up to `seconds`:
# a loaded machine may paint late.
shot_until() { # file seconds check...
  local file=$1 seconds=$2
  shift 2
  for _ in $(seq $((seconds * 5 * patience))); do
    import -window root "$file"
    "$@" "$file" && return 0
    sleep 0.2
  done
  return 1
}
colour_at() { # x y "r,g,b" tolerance png
  near "$(pixel "$5" "$1" "$2")" "$3" "$4"
}
wait_for_file() { # file seconds: until it has content
  for _ in $(seq $(($2 * 10 * patience))); do [[ -s $1 ]] && return 0; sleep 0.1; done
  return 1
}
drag() { # x1 y1 x2 y2
  xdotool mousemove "$1" "$2" mousedown 1
  local steps=10
  for i in $(seq $steps); do
    xdotool mousemove $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps))
    sleep 0.02
  done
  xdotool mouseup 1
  sleep 0.4
}
# The window managers the overlay is tested on, each with a compositor. Their own programs
# (kglobalaccel, xfconfd) talk over a session bus: one is started for the test unless there is one.
wm_name() { # short name -> the name the window manager gives itself
  case $1 in
    openbox) echo Openbox ;; xfwm4) echo Xfwm4 ;; mutter) echo Mutter ;; kwin) echo KWin ;; icewm) echo IceWM ;;
    *) return 1 ;;
  esac
}
start_session_bus() { # log-folder
  [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] && return 0
  local info
  info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>"$1/dbus.log") || return 1
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$info")
  pids+=("$(sed -n 2p <<<"$info")")
}
# A session bus of the test's own with no services to start on demand: a desktop portal
# installed on the machine stays out of the test. Its address goes into `quiet_bus`.
start_quiet_bus() { # log-folder
  cat >"$1/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  local info
  info=$(dbus-daemon --config-file="$1/bus.conf" --fork --print-address=1 --print-pid=1 2>"$1/dbus.log") \
    || { echo "FAIL: no session bus of our own"; cat "$1/dbus.log"; exit 1; }
  quiet_bus=$(sed -n 1p <<<"$info")
  pids+=("$(sed -n 2p <<<"$info")")
}
start_wm() { # name log-folder: the window manager and its compositor on $DISPLAY, or FAIL and 1
  local name=$1 log=$2/$1.log expected
  expected=$(wm_name "$name") || { echo "FAIL: no window manager called $name"; return 1; }
  command -v "${name/kwin/kwin_x11}" >/dev/null || { echo "FAIL: $name is not installed"; return 1; }
  export QT_QPA_PLATFORM=xcb
  start_session_bus "$2" || { echo "FAIL: no session bus for $name"; return 1; }
  xsetroot -solid '#404040' 2>/dev/null || true
  case $name in
    openbox) openbox >"$log" 2>&1 & pids+=($!) ;;
    xfwm4) xfwm4 --compositor=on >"$log" 2>&1 & pids+=($!) ;;
    mutter) mutter --x11 --replace --sm-disable >"$log" 2>&1 & pids+=($!) ;;
    kwin) dbus-run-session -- kwin_x11 --replace >"$log" 2>&1 & pids+=($!) ;;
    icewm) icewm >"$log" 2>&1 & pids+=($!) ;;
  esac
  local compositor=
  if [[ $name == openbox || $name == icewm ]]; then
    xcompmgr >"$2/xcompmgr.log" 2>&1 &
    compositor=$!
    pids+=($compositor)
  fi
  # Programs started before the window manager has taken the screen race it for their windows.
  local check= i
  for i in $(seq 300); do
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
    [[ -n $check ]] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q "\"$expected" && break
    check=
    sleep 0.1
  done
  [[ -n $check ]] || { echo "FAIL: $name did not take the screen"; tail -n 20 "$log"; return 1; }
  # The compositor has the screen once it owns the compositing selection.
  if [[ -x ${X11_PROBE:-} ]]; then
    for i in $(seq $((300 * patience))); do
      "$X11_PROBE" compositing && break
      # xcompmgr gives up at once when the server turns it away: start it again.
      if [[ -n $compositor ]] && ! kill -0 "$compositor" 2>/dev/null; then
        xcompmgr >>"$2/xcompmgr.log" 2>&1 &
        compositor=$!
        pids+=($compositor)
      fi
      sleep 0.1
    done
    "$X11_PROBE" compositing || { echo "FAIL: no compositor runs with $name"; tail -n 20 "$log"; return 1; }
  fi
  sleep 0.5
}
start_desktop() { # log-folder: the X11 platform with openbox and a compositor on $DISPLAY
  start_wm openbox "$1" || exit 1
}
# The pen's colour for a user who never picked one: the palette's coral.
first_pen="244,100,77"
fresh_user() { # a user in the scratch home: onboarding seen, nothing else stored
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_STATE_HOME=$home/.local/state
  mkdir -p "$XDG_CONFIG_HOME/Markora"
  echo '{"hasSeenOnboarding": true}' >"$XDG_CONFIG_HOME/Markora/preferences.json"
}
wm_session() { # window-manager log-folder: Xvfb, that window manager with its compositor, and a fresh user
  start_xvfb "$2"
  start_wm "$1" "$2" || exit 1
  fresh_user
}
desktop_session() { # log-folder: Xvfb, openbox and xcompmgr, and a fresh user
  start_xvfb "$1"
  start_desktop "$1"
  fresh_user
}
# The notifications dunst has shown, once one of them holds `text` (or after 5 s): the
# history holds those that were closed.
dunst_notices_with() { # text
  local notices=
  for _ in $(seq 50); do
    dunstctl close-all 2>/dev/null
    notices=$(dunstctl history 2>/dev/null)
    grep -q "$1" <<<"$notices" && break
    sleep 0.1
  done
  echo "$notices"
}

# --- where our windows lie, as the server stacks them (the scripts set `out`) ---
frame_of() { # window -> x y width height of its own area on the screen, without the frame around it
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width/ {w=$NF} /Height/ {h=$NF}
    END {print x, y, w, h}'
}
top_level() { # window -> the child of the root that holds it
  local w=$1 parent
  while parent=$(xwininfo -id "$w" -tree 2>/dev/null | awk '/Parent window id/ {print $4}') \
    && [[ -n $parent && $parent != "$(xwininfo -root | awk '/Window id/ {print $4}')" ]]; do
    w=$parent
  done
  printf '%d\n' "$w"
}
stacked_above() { # a b: a's top-level lies above b's
  local a b order
  a=$(top_level "$1") b=$(top_level "$2")
  order=$(xwininfo -root -children | awk '/^ +0x/ {print $1}' | while read -r w; do printf '%d\n' "$w"; done)
  (($(grep -n "^$a$" <<<"$order" | cut -d: -f1) < $(grep -n "^$b$" <<<"$order" | cut -d: -f1)))
}
changed_from() { # a b [pixels]: more than that many pixels differ
  (($(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1) > ${3:-50}))
}
# A stroke drawn across one of our windows lies below it: on the window nothing changes, beside
# it the ink shows. Self-compositing window managers paint windows they leave alone above all
# others, so this holds there only because the canvas shows nothing where our window lies.
stroke_lies_below() { # name x y width height
  local name=$1 x=$2 y=$3 w=$4 h=$5 row=$(($3 + $5 - 24))
  import -window root -crop ${w}x10+$x+$((row - 5)) "$out/$name-under-a.png"
  import -window root -crop 20x10+$((x - 40))+$((row - 5)) "$out/$name-beside-a.png"
  drag $((x - 60)) $row $((x + w + 60)) $row
  sleep 0.5
  import -window root -crop ${w}x10+$x+$((row - 5)) "$out/$name-under-b.png"
  import -window root -crop 20x10+$((x - 40))+$((row - 5)) "$out/$name-beside-b.png"
  if ! changed_from "$out/$name-beside-a.png" "$out/$name-beside-b.png" 10; then
    fail "a stroke across the $name drew nothing beside it"
  elif changed_from "$out/$name-under-a.png" "$out/$name-under-b.png" 10; then
    fail "a stroke across the $name shows on it ($out/$name-under-b.png)"
  else
    pass "a stroke across the $name lies below it"
  fi
}
# Our windows as the server lists them, top first, when a check fails.
show_stack() { xwininfo -root -children | awk '/^ +0x/' | grep -v '(has no name)' | head -8; }
# The tutorial's Next: the lit page dot under the text moves (the pictures above animate).
next_turns_page() { # window name
  local ux uy uw uh name=$2
  read -r ux uy uw uh < <(frame_of "$1")
  dots() { import -window root -crop 100x16+$((ux + uw / 2 - 50))+$((uy + 421)) "$1"; }
  dots "$out/$name-dots-a.png"
  xdotool mousemove $((ux + uw / 2)) $((uy + 478)) click 1
  moved() { dots "$1"; changed_from "$out/$name-dots-a.png" "$1" 20; }
  shot_until "$out/$name-dots-b.png" 5 moved && pass "the $name's Next turns the page" \
    || { fail "the $name's Next did not take the click"; show_stack; }
  import -window root "$out/$name.png"
  stroke_lies_below "$name" "$ux" "$uy" "$uw" "$uh"
}
