# Sourced before anything else by a test that talks to fake desktop services: the script runs
# again on a session bus of its own, with no services to start, so that a portal installed on
# the machine stays out. Its output folder is emptied first.
rerun_on_private_bus() { # out-folder script args...
  [[ -n ${MARKORA_PRIVATE_BUS:-} ]] && return 0
  local out=$1
  shift
  rm -f "$out"/*.png "$out"/*.log
  cat >"$out/bus.conf" <<'CONF'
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
  MARKORA_PRIVATE_BUS=1 exec dbus-run-session --config-file="$out/bus.conf" -- "$@"
}
