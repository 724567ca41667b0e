#!/usr/bin/env bash
# A first start (no store yet) on a Weston without a seat: no keyboard, no
# pointer. The window asks for the owner key over itself and stays up until
# it is ended; a signal ends it as Esc would, with status 0. Runs under
# with_weston.sh --no-seat.
# Usage: seatless_start_test.sh TOVRIK STORE
# STORE: the store file's place below the configuration folder.
set -euo pipefail
tovrik=$1
store_in_config=$2
. "$(dirname "$0")/window_test_common.sh"
rm -rf "$XDG_CONFIG_HOME"

WAYLAND_DEBUG=client "$tovrik" 2>"$work/wayland.log" &
app=$!
asked=
for _ in $(seq 200); do
  if grep -qF '.set_title("所有者キーの設定")' "$work/wayland.log"; then
    asked=1
    break
  fi
  kill -0 "$app" 2>/dev/null || break
  sleep 0.05
done
[ -n "$asked" ] && pass "the owner key is asked for" || fail "no owner key dialog"
# Long enough for the dialog to be drawn, its cursor included.
sleep 2
if kill -0 "$app" 2>/dev/null; then
  pass "the window stays up"
  kill -TERM "$app"
  status=0
  wait "$app" || status=$?
  app=
  [ "$status" -eq 0 ] && pass "a signal ends it as Esc does" || fail "it ended with status $status"
else
  status=0
  wait "$app" || status=$?
  app=
  fail "the window ended by itself, with status $status"
fi
[ -f "$XDG_CONFIG_HOME/$store_in_config" ] && pass "the start-up save made the store" ||
  fail "no store at $store_in_config"
[ "$failures" -eq 0 ]
