# Sourced by the scripts that draw real windows: start_xvfb LOG starts an X server of its own on the
# first free display from 90 up, waits for it, and sets DISPLAY_NO and XVFB (its process).
start_xvfb() {
  local n
  DISPLAY_NO=
  for n in $(seq 90 120); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { DISPLAY_NO=$n; break; }; done
  [ -n "$DISPLAY_NO" ] || { echo "no free X display between :90 and :120" >&2; return 1; }
  Xvfb ":$DISPLAY_NO" -screen 0 1024x768x24 -nolisten tcp >"$1" 2>&1 &
  XVFB=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$DISPLAY_NO" ] && return 0; sleep 0.05; done
  echo "Xvfb did not start: $(cat "$1")" >&2
  return 1
}
