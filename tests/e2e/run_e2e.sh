#!/usr/bin/env bash
# Starts the built program in a private X server with an accessibility bus and
# drives it through its accessibility tree, as a person would.
#   run_e2e.sh NOTELODE_EXECUTABLE SOURCE_DATA_FOLDER
set -euo pipefail
exe=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d /tmp/notelode-e2e-XXXXXX)
cleanup() {
    [ -n "${atspi_pid:-}" ] && kill "$atspi_pid" 2>/dev/null || true
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A home of its own: the test never sees the user's settings.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
# Nor the user's data: an installed program keeps its records there.
export XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache
# Nor the journals of the user's unsaved changes.
export XDG_STATE_HOME=$work/home/.local/state
# The scripts find the controls by their English names, whatever language
# the user running them speaks; E2E_LANGUAGE starts the program in another.
export LANGUAGE=${E2E_LANGUAGE:-en}
# Nor a printer: Print must never send a page to a real one from a test.
export CUPS_SERVER=$work/no-print-service
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Each wait for the X server and the accessibility bus ends as soon as they
# are up; the bound is generous because on a loaded machine Xvfb alone (its
# keymap compiled at start) has taken twenty seconds to come up.
patience=120

# Xvfb picks a free display and tells us its number.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log")
xvfb_pid=$!
read -r -t "$patience" display <&3 ||
    { echo "Xvfb did not start within $patience s"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$display

eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
atspi_pid=$!
# The accessibility bus is ready once its launcher owns its name. Without it
# the program would start with no accessibility tree to drive, and every
# later wait would fail far from the cause.
bus_ready() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null |
        grep -q "boolean true"
}
deadline=$((SECONDS + patience))
until bus_ready; do
    if [ "$SECONDS" -ge "$deadline" ]; then
        echo "the accessibility bus did not start within $patience s"
        cat "$work/atspi.log"
        exit 1
    fi
    sleep 0.05
done

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
export NOTELODE_E2E_WORK=$work NOTELODE_E2E_EXE=$exe NOTELODE_E2E_DATA=$data
# The scripts import each other; byte-code would land in the source tree.
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "${E2E_SCRIPT:-$here/e2e_notelode.py}"
