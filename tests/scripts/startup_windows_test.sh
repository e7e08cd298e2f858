#!/usr/bin/env bash
# The program's five windows as a window manager shows them: the built program started on a
# new user's home (scripts/prepare-install.sh), under Xvfb with openbox, on screens of
# 800 x 600, 1024 x 768 and 1280 x 1024, at the first start and again at the next. On each:
# - the windows the screen has no room for beside the main window are minimised (ICCCM
#   WM_STATE Iconic), every other is Normal: on 800 x 600 the main window alone, on
#   1024 x 768 the main window and the Market Summary, on 1280 x 1024 all five;
# - each Normal window's frame, title bar included (_NET_FRAME_EXTENTS), lies on the screen,
#   and no two of them overlap (the frames' thin side and bottom borders aside: the view is set
#   before the window manager has told how wide they are).
# The window manager's own view is read from the X server (xprop, xwininfo), once it has
# settled: the same over two reads a second apart.
#
# Xvfb, openbox and the program end with the test, also when it fails or is interrupted.
#   startup_windows_test.sh <build folder>
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=skip.sh
. "$here/tests/scripts/skip.sh"
build="${1:?usage: startup_windows_test.sh <build folder>}"
program="$build/src/VelmoraFree"

for tool in Xvfb openbox xprop xwininfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    skip_test "$tool is not installed (scripts/install-deps.sh installs it)"
  fi
done

work="$(mktemp -d)"
pids=()
finish() {
  local pid
  for pid in "${pids[@]}"; do
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Waits, up to <seconds>, until the command given succeeds.
#   wait_for <seconds> <command...>
wait_for() {
  local bound=$1
  shift
  local give_up=$((SECONDS + bound))
  until "$@"; do
    [ $SECONDS -lt $give_up ] || return 1
    sleep 0.2
  done
}

# True once the process has ended (gone, or a zombie not yet waited for).
ended() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)
  [ -z "$state" ] || [ "$state" = Z ]
}

# Ends a process this test started: SIGTERM, then SIGKILL after a bound.
stop() {
  kill -TERM "$1" 2>/dev/null
  wait_for 60 ended "$1" || kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# The program's top-level windows as the window manager lists them, one line each:
#   <name>|<WM_STATE>|<frame left> <frame top> <frame right> <frame bottom>|<the same without
#   the side and bottom borders: the client area and the title bar>
# where the frame is the client area grown by _NET_FRAME_EXTENTS (left, right, top, bottom).
window_lines() {
  local pid=$1 list id name state ext x y w h l r t b
  list=$(xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ',')
  for id in $list; do
    xprop -id "$id" -notype _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" || continue
    name=$(xprop -id "$id" -notype WM_NAME 2>/dev/null | sed -n 's/^WM_NAME = "\(.*\)"$/\1/p')
    state=$(xprop -id "$id" WM_STATE 2>/dev/null | sed -n 's/.*window state: *//p')
    ext=$(xprop -id "$id" -notype _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')
    read -r x y w h < <(xwininfo -id "$id" 2>/dev/null | awk '
      /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
      /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}')
    read -r l r t b <<<"${ext:-0 0 0 0}"
    case "$name" in
      Velmora*) name=main ;;
      "Market Summary"*) name=summary ;;
      "Data Capture") name=capture ;;
      "Task Processor") name=tasks ;;
      Portfolio*) name=portfolio ;;
      *) continue ;;
    esac
    echo "$name|${state:-none}|$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))|$x $((y - t)) $((x + w)) $((y + h))"
  done | sort
}

# True once the five windows are listed with a state each, the same over two reads.
settled() {
  local pid=$1 now
  now=$(window_lines "$pid")
  if [ "$(grep -c '|\(Normal\|Iconic\)|' <<<"$now")" -eq 5 ] && [ "$now" = "${last_read:-}" ]; then
    return 0
  fi
  last_read=$now
  sleep 1
  return 1
}

# Starts the program on the home under the display, checks its windows against the screen and
# the windows expected minimised, and ends it as a session ends it (SIGTERM, which saves the
# layout for the next start).
#   check_start <title> <home> <width> <height> <windows expected minimised...>
check_start() {
  local title=$1 home=$2 width=$3 height=$4
  shift 4
  local minimised=" $* " pid lines line name state frame
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    "$program" >"$work/program.out" 2>&1 &
  pid=$!
  pids+=("$pid")
  last_read=
  if ! wait_for 180 grep -q "is up" "$work/program.out" || ! wait_for 180 settled "$pid"; then
    fail "$title: the five windows did not come up and settle; the program said:"
    cat "$work/program.out"
    window_lines "$pid"
  fi
  lines=$(window_lines "$pid")
  echo "$title:"
  sed 's/^/  /' <<<"$lines"
  while IFS='|' read -r name state frame _; do
    [ -n "$name" ] || continue
    if [[ "$minimised" == *" $name "* ]]; then
      [ "$state" = Iconic ] && continue
      fail "$title: $name is $state, not minimised"
    elif [ "$state" != Normal ]; then
      fail "$title: $name is $state, not Normal"
    fi
    read -r left top right bottom <<<"$frame"
    if [ "$left" -lt 0 ] || [ "$top" -lt 0 ] || [ "$right" -gt "$width" ] ||
       [ "$bottom" -gt "$height" ]; then
      fail "$title: the frame of $name ($frame) reaches past the screen's edge"
    fi
  done <<<"$lines"
  # The windows in view, clear of each other.
  local shown
  shown=$(grep '|Normal|' <<<"$lines" | cut -d'|' -f1,4)
  while IFS='|' read -r name frame; do
    read -r left top right bottom <<<"$frame"
    while IFS='|' read -r other other_frame; do
      [[ "$other" > "$name" ]] || continue
      read -r ol ot or ob <<<"$other_frame"
      if [ "$left" -lt "$or" ] && [ "$ol" -lt "$right" ] && [ "$top" -lt "$ob" ] &&
         [ "$ot" -lt "$bottom" ]; then
        fail "$title: $name ($frame) and $other ($other_frame) overlap"
      fi
    done <<<"$shown"
  done <<<"$shown"
  kill -TERM "$pid" 2>/dev/null
  wait_for 120 ended "$pid" || fail "$title: the program did not end on SIGTERM"
  stop "$pid"
}

# Starts a server in the background, its output in $work/<name>.out and its process id in
# $started, and waits, up to a minute, until the shell command <ready> succeeds.
#   launch <name> <ready> <command...>
launch() {
  local name=$1 ready=$2
  shift 2
  "$@" >"$work/$name.out" 2>&1 &
  started=$!
  pids+=("$started")
  wait_for 60 bash -c "$ready" && return 0
  fail "$name did not start"
  cat "$work/$name.out"
  return 1
}

# One screen: a new home, Xvfb of that size with openbox, a first start and a second.
#   check_screen <width> <height> <windows expected minimised...>
check_screen() {
  local width=$1 height=$2 home="$work/home-$1x$2" display_file="$work/display-$1x$2"
  local server manager
  shift 2
  mkdir -p "$home"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    bash "$here/scripts/prepare-install.sh" "$build" >/dev/null || {
    fail "$width x $height: the installation could not be prepared"
    return
  }
  # Xvfb picks a display that no other server holds and names it.
  launch Xvfb "test -s $display_file" \
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$display_file" ||
    return
  server=$started
  export DISPLAY=":$(tr -d '\n' <"$display_file")"
  launch openbox 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
    openbox --sm-disable || return
  manager=$started
  check_start "$width x $height, first start" "$home" "$width" "$height" "$@"
  check_start "$width x $height, next start" "$home" "$width" "$height" "$@"
  stop "$manager"
  stop "$server"
}

export QT_QPA_PLATFORM=xcb
# Under Xvfb there is no session bus: libdbus is told so rather than left to start one.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/velmora-no-session-bus
unset XDG_RUNTIME_DIR

check_screen 800 600 capture tasks summary portfolio
check_screen 1024 768 capture tasks portfolio
check_screen 1280 1024

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "every window in its state, its frame on the screen"
