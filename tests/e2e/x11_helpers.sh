# Helpers the end-to-end scripts share; sourced, not run. Sourcing starts the bookkeeping:
# processes in `pids` are ended at exit and the scratch home `home` is removed.

pids=()
home=$(mktemp -d)
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$home"
}
trap cleanup EXIT

require_tools() { # tool...: a machine without one of them skips the test
  for tool; do command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }; done
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

start_xvfb() { # log-folder [screen options]: Xvfb on a display number nobody uses
  # Xvfb claims the number itself, so tests run side by side never share a display.
  : >"$1/display.txt"
  local screens=("${@:2}")
  ((${#screens[@]})) || screens=(-screen 0 1280x800x24)
  Xvfb -displayfd 3 "${screens[@]}" -nolisten tcp 3>"$1/display.txt" >"$1/xvfb.log" 2>&1 &
  pids+=($!)
  local n=
  for _ in $(seq 100); do n=$(tr -dc 0-9 <"$1/display.txt"); [[ -n $n ]] && break; sleep 0.1; done
  [[ -n $n ]] || { echo "FAIL: Xvfb did not start"; cat "$1/xvfb.log"; exit 1; }
  display=:$n
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  export DISPLAY=$display
  unset WAYLAND_DISPLAY
}

canvas_shown() { xdotool search --onlyvisible --name "Markora Canvas" >/dev/null 2>&1; }
# A loaded machine (the sanitizer build beside other tests) can take seconds to map a window:
# poll, and give it time.
wait_shown() { for _ in $(seq 300); do canvas_shown && return 0; sleep 0.1; done; return 1; }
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
wait_hidden() { for _ in $(seq 150); do canvas_shown || return 0; sleep 0.1; done; return 1; }
wait_for_line() { # file pattern seconds
  for _ in $(seq $(($3 * 10))); do grep -q -- "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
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
  for _ in $(seq $((seconds * 5))); do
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
  for _ in $(seq $(($2 * 10))); do [[ -s $1 ]] && return 0; sleep 0.1; done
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
  if [[ $name == openbox || $name == icewm ]]; then
    xcompmgr >"$2/xcompmgr.log" 2>&1 &
    pids+=($!)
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
    for i in $(seq 300); do "$X11_PROBE" compositing && break; sleep 0.1; done
    "$X11_PROBE" compositing || { echo "FAIL: no compositor runs with $name"; tail -n 20 "$log"; return 1; }
  fi
  sleep 0.5
}
start_desktop() { # log-folder: the X11 platform with openbox and a compositor on $DISPLAY
  start_wm openbox "$1" || exit 1
}
fresh_user() { # a user in the scratch home: onboarding seen, nothing else stored
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_STATE_HOME=$home/.local/state
  mkdir -p "$XDG_CONFIG_HOME/Markora"
  echo '{"hasSeenOnboarding": true}' >"$XDG_CONFIG_HOME/Markora/preferences.json"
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
