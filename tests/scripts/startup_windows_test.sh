#!/usr/bin/env bash
# The program's five windows as real window managers show them: the built program started on a
# new user's home (scripts/prepare-install.sh) under Xvfb, at the first start and again at the
# next, with openbox (a thin border round the window and a short title bar) and with metacity (a
# taller title bar and no border), on screens of 800 x 600 to 1600 x 1000. Every screen runs at
# once beside the others, on an Xvfb display and a home of its own. On each, at both starts:
# - the windows the screen has no room for beside the main window are minimised (ICCCM
#   WM_STATE Iconic), every other is Normal: on 800 x 600 the main window alone, on
#   1024 x 768 the main window and the Market Summary, from 1280 x 1024 on all five;
# - each Normal window's whole frame (the client area grown by _NET_FRAME_EXTENTS) lies on the
#   screen, and no two of them overlap.
# On 800 x 600, once the next start is checked, System > Market Summary, System > Data Capture
# and System > Task Processor (chosen with the keyboard, as the main window's menu bar takes it)
# each bring their window up from minimised, its title bar on the screen.
# The window manager's view is read from the X server by startup_windows_probe, once it has taken
# in all five windows (a state and a frame each) and two reads running agree.
#
# VELMORA_STARTUP_PICTURES=<folder> keeps pictures of each screen there (import, from
# imagemagick), to look at. Xvfb, the window managers and the programs end with the test, also
# when it fails or is interrupted.
#   startup_windows_test.sh <build folder> <startup_windows_probe>
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=skip.sh
. "$here/tests/scripts/skip.sh"
build="${1:?usage: startup_windows_test.sh <build folder> <startup_windows_probe>}"
probe="${2:?usage: startup_windows_test.sh <build folder> <startup_windows_probe>}"
program="$build/src/VelmoraFree"
pictures="${VELMORA_STARTUP_PICTURES:-}"

for tool in Xvfb openbox metacity xprop xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    skip_test "$tool is not installed (scripts/install-deps.sh installs it)"
  fi
done

work="$(mktemp -d)"
screens=()
finish() {
  local pid
  for pid in "${screens[@]}"; do
    kill -TERM "$pid" 2>/dev/null
  done
  for pid in "${screens[@]}"; do
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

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
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
  [[ "${stat##*) }" == Z* ]]
}

# --- One screen: runs in a subshell of its own, its output in $work/<screen>.log -----------------

# The processes this screen started, ended with it.
pids=()
end_screen() {
  local pid
  for pid in "${pids[@]}"; do
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Ends a process this screen started: SIGTERM, then SIGKILL after a bound.
stop() {
  kill -TERM "$1" 2>/dev/null
  wait_for 60 ended "$1" || kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# The probe's lines with each window named by what it is rather than its title:
#   <name>|<WM_STATE>|<frame left> <frame top> <frame right> <frame bottom>|<X window>
# from the lines on standard input.
named() {
  local title state frame id name
  while IFS='|' read -r title state frame id; do
    case "$title" in
      Velmora*) name=main ;;
      "Market Summary"*) name=summary ;;
      "Data Capture"*) name=capture ;;
      "Task Processor"*) name=tasks ;;
      Portfolio*) name=portfolio ;;
      *) continue ;;
    esac
    echo "$name|$state|$frame|$id"
  done
}

# The field <field> (1 to 4) of the window named, from the lines given.
#   field_of <name> <field> <lines>
field_of() {
  local line fields
  while IFS= read -r line; do
    [[ "$line" == "$1|"* ]] || continue
    IFS='|' read -r -a fields <<<"$line"
    echo "${fields[$(($2 - 1))]}"
  done <<<"$3"
}

# Keeps a picture of the screen where VELMORA_STARTUP_PICTURES asks for one.
#   keep_picture <title>
keep_picture() {
  [ -n "$pictures" ] && command -v import >/dev/null 2>&1 || return 0
  mkdir -p "$pictures"
  local name=${1//[^0-9a-z]/_}
  import -window root "$pictures/${name//__/_}.png" 2>/dev/null
}

# Each command that brings a window up, tried on a minimised window: the window comes up, its
# title bar on the screen. The menu is worked with the keyboard: Alt takes the menu bar to its
# first menu, Right to System, Down opens it on its first item (Regional Settings), and each
# further Down goes to the next item it can choose.
#   check_bring_ups <title> <pid> <width> <height>
check_bring_ups() {
  local title=$1 pid=$2 width=$3 height=$4 name downs item id main lines frame left top
  local commands=("summary 1 Market Summary" "capture 2 Data Capture" "tasks 3 Task Processor")
  for command in "${commands[@]}"; do
    read -r name downs item <<<"$command"
    lines=$("$probe" "$pid" list | named)
    id=$(field_of "$name" 4 "$lines")
    main=$(field_of main 4 "$lines")
    xdotool windowminimize "$id" 2>/dev/null
    if ! "$probe" "$pid" wait "$item" Iconic 30 >/dev/null; then
      fail "$title: $name could not be minimised to try System > $item"
      continue
    fi
    local keys=(alt Right Down)
    for ((i = 0; i < downs; i++)); do
      keys+=(Down)
    done
    if ! xdotool windowactivate --sync "$main" key --clearmodifiers "${keys[@]}" Return; then
      fail "$title: the keys could not be sent to the main window"
      continue
    fi
    if ! lines=$("$probe" "$pid" wait "$item" Normal 30 | named); then
      fail "$title: System > $item left $name minimised"
      continue
    fi
    frame=$(field_of "$name" 3 "$lines")
    read -r left top _ <<<"$frame"
    if [ "$left" -lt 0 ] || [ "$top" -lt 0 ] || [ "$left" -ge "$width" ] ||
       [ "$top" -ge "$height" ]; then
      fail "$title: System > $item brought $name up with its title bar off the screen ($frame)"
    fi
    echo "  System > $item: $name up"
  done
  keep_picture "$title brought up"
}

# Starts the program on the home under the display, checks its windows against the screen and
# the windows expected minimised, runs the bring-up commands if asked, and ends it as a session
# ends it (SIGTERM, which saves the layout for the next start).
#   check_start <title> <home> <width> <height> <bring ups: yes|no> <windows minimised...>
check_start() {
  local title=$1 home=$2 width=$3 height=$4 bring_ups=$5
  shift 5
  local minimised=" $* " pid lines name state frame
  local out="$work/program-$BASHPID.out"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    "$program" >"$out" 2>&1 &
  pid=$!
  pids+=("$pid")
  if ! lines=$("$probe" "$pid" settle 5 180 | named | sort); then
    fail "$title: the five windows did not come up and settle; the program said:"
    cat "$out"
  fi
  keep_picture "$title"
  echo "$title:"
  while IFS='|' read -r name state frame _; do
    [ -n "$name" ] || continue
    echo "  $name|$state|$frame"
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
  local shown=()
  while IFS='|' read -r name state frame _; do
    [ "$state" = Normal ] && shown+=("$name|$frame")
  done <<<"$lines"
  for ((i = 0; i < ${#shown[@]}; i++)); do
    IFS='|' read -r name frame <<<"${shown[$i]}"
    read -r left top right bottom <<<"$frame"
    for ((j = i + 1; j < ${#shown[@]}; j++)); do
      IFS='|' read -r other other_frame <<<"${shown[$j]}"
      read -r ol ot or ob <<<"$other_frame"
      if [ "$left" -lt "$or" ] && [ "$ol" -lt "$right" ] && [ "$top" -lt "$ob" ] &&
         [ "$ot" -lt "$bottom" ]; then
        fail "$title: $name ($frame) and $other ($other_frame) overlap"
      fi
    done
  done
  [ "$bring_ups" = yes ] && check_bring_ups "$title" "$pid" "$width" "$height"
  kill -TERM "$pid" 2>/dev/null
  wait_for 120 ended "$pid" || fail "$title: the program did not end on SIGTERM"
  stop "$pid"
}

# True once a window manager runs on the display.
manager_runs() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# One screen: a new home, Xvfb of that size with the window manager, a first start and a next.
#   check_screen <window manager> <width> <height> <windows expected minimised...>
check_screen() {
  local manager=$1 width=$2 height=$3 screen="$1-$2x$3"
  local home="$work/home-$screen" display_file="$work/display-$screen" bring_ups=no
  shift 3
  [ "$width" -eq 800 ] && bring_ups=yes
  # The prepared home, its start file naming the installation folder where it now lies.
  cp -a "$work/home" "$home"
  sed -i "s|$work/home/|$home/|" "$home/config/velmora/velmora_free.start"
  # Xvfb picks a display that no other server holds and names it.
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$display_file" \
    >"$work/Xvfb-$screen.out" 2>&1 &
  pids+=($!)
  if ! wait_for 60 test -s "$display_file"; then
    fail "$screen: Xvfb did not start"
    cat "$work/Xvfb-$screen.out"
    return
  fi
  export DISPLAY=":$(<"$display_file")"
  "$manager" --sm-disable >"$work/$screen.out" 2>&1 &
  pids+=($!)
  if ! wait_for 60 manager_runs; then
    fail "$screen: $manager did not start"
    cat "$work/$screen.out"
    return
  fi
  check_start "$manager, $width x $height, first start" "$home" "$width" "$height" no "$@"
  check_start "$manager, $width x $height, next start" "$home" "$width" "$height" \
    "$bring_ups" "$@"
}

# Runs check_screen in the background; its report comes in $work/<screen>.log and its count of
# failures in $work/<screen>.log.failures.
#   start_screen <window manager> <width> <height> <windows expected minimised...>
start_screen() {
  local log="$work/$1-$2x$3.log"
  (
    trap end_screen EXIT
    trap 'exit 1' TERM
    check_screen "$@"
    echo "$failures" >"$log.failures"
  ) >"$log" 2>&1 &
  screens+=($!)
  logs+=("$log")
}

export QT_QPA_PLATFORM=xcb
# Under Xvfb there is no session bus: libdbus is told so rather than left to start one.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/velmora-no-session-bus
unset XDG_RUNTIME_DIR

# One new user's home with its demo prices, copied for each screen.
mkdir -p "$work/home"
if ! HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
     bash "$here/scripts/prepare-install.sh" "$build" >/dev/null; then
  echo "FAIL: the installation could not be prepared"
  exit 1
fi

logs=()
for manager in openbox metacity; do
  start_screen "$manager" 800 600 capture tasks summary portfolio
  start_screen "$manager" 1024 768 capture tasks portfolio
  start_screen "$manager" 1280 1024
done
start_screen metacity 1600 1000

total=0
for i in "${!screens[@]}"; do
  wait "${screens[$i]}"
  cat "${logs[$i]}"
  read -r count 2>/dev/null <"${logs[$i]}.failures" || count=1
  total=$((total + count))
done
screens=()

if [ $total -ne 0 ]; then
  echo "$total failure(s)"
  exit 1
fi
echo "every window in its state, its frame on the screen; the System menu brings windows up"
