#!/usr/bin/env bash
# Starts the built program under Xvfb on a temporary home prepared as the README's run command
# prepares a new user's (scripts/prepare-install.sh: the bundled installation folder and its
# demo prices), and saves pictures of its windows into build/screenshots/ (the splash window as
# it closes, then every window after start-up at a size that shows all its columns, and the
# main window's menus), for people to look at what the program shows. The program ends through
# SIGTERM, as a user's session would end it. The main window, stock chart and portfolio window
# pictures are also copied into doc/pictures/, where the README shows them. The portfolio
# window telling of a damaged file is pictured in a second installation of its own.
#
# A run that does not end as it should fails, naming the last picture written: the program
# ending by a signal (an abort, a crash) or with a failure code, before or after its pictures,
# or not writing its end marker (pictures.done) in time.
#
# VELMORA_SCREENSHOT_PROGRAM runs another program in its place and VELMORA_README_PICTURES
# moves the README's copies (tests/scripts/screenshots_test.sh hands it a program that fails).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$here/build}"
program="${VELMORA_SCREENSHOT_PROGRAM:-$build/src/VelmoraFree}"
readme_pictures="${VELMORA_README_PICTURES:-$here/doc/pictures}"
# Xvfb and the build's packages; a stand-in program (the script's own test) needs none of them.
[ -n "${VELMORA_SCREENSHOT_PROGRAM:-}" ] || "$here/scripts/install-deps.sh"
if [ -z "${VELMORA_SCREENSHOT_PROGRAM:-}" ] &&
   { [ ! -x "$program" ] || [ ! -x "$build/src/velmora_demo_archive" ]; }; then
  "$here/scripts/build.sh" --target VelmoraFree --target velmora_demo_archive
fi

out="$build/screenshots"
rm -rf "$out"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Prepares a new user's home under $work/<name> and runs the program there under Xvfb until it
# has saved its pictures into the folder given; fails, naming the last picture written, when
# the program did not write them all or did not end cleanly.
#   take_pictures <name> <picture folder> [<step run on the prepared installation folder>]
take_pictures() {
  local home="$work/$1" pictures="$2" step="${3:-}" status=0 last
  mkdir -p "$pictures"
  (
    export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
    "$here/scripts/prepare-install.sh" "$build"
    # One feed listed (nothing answers there), so that the Market Summary shows what a listed
    # feed waits for; the bundled list is empty.
    printf 'http://127.0.0.1:9/sample-feed.xml\n' > "$XDG_DATA_HOME/velmora/rss_headlines.news"
    if [ -n "$step" ]; then "$step" "$XDG_DATA_HOME/velmora"; fi
    export VELMORA_SCREENSHOT_DIR="$pictures"
    # Without a session bus address libdbus (which Qt's xcb platform loads) forks to start a
    # bus; in a build under the address sanitizer that child can hang before its exec. Where
    # no bus is given, it is told there is none.
    export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/velmora-no-session-bus}"
    # Exit status: 0 when the end marker came and the program then ended with 0 on SIGTERM;
    # else the reason is printed.
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      "$1" & program=$!
      for _ in $(seq 1 600); do
        [ -f "$VELMORA_SCREENSHOT_DIR/pictures.done" ] && break
        kill -0 "$program" 2>/dev/null || break
        sleep 0.2
      done
      marker=no
      [ -f "$VELMORA_SCREENSHOT_DIR/pictures.done" ] && marker=yes
      kill -TERM "$program" 2>/dev/null || true
      status=0
      wait "$program" || status=$?
      if [ $status -gt 128 ]; then
        echo "screenshots: the program ended by signal $((status - 128)) ($(kill -l $((status - 128)) 2>/dev/null || echo ?))" >&2
        exit 1
      elif [ $status -ne 0 ]; then
        echo "screenshots: the program ended with exit code $status" >&2
        exit 1
      elif [ $marker = no ]; then
        echo "screenshots: the program did not write its end marker (pictures.done)" >&2
        exit 1
      fi
    ' screenshots "$program"
  ) || status=$?
  if [ $status -ne 0 ]; then
    last=$(cd "$pictures" && ls -1t -- *.png 2>/dev/null | head -n 1 || true)
    echo "screenshots: FAILED in the run '$1'; the last picture written: ${last:-none}" >&2
    return 1
  fi
  rm -f "$pictures/pictures.done"
}

# A second user whose file was cut short, as a crash or a full disk leaves one.
add_damaged_user() {
  local portfolio_dir="$1/portfolio"
  sed -e 's|<user_name> Demo </user_name>|<user_name> damaged-sample </user_name>|' -e '40q' \
      "$portfolio_dir/demo.pfl" > "$portfolio_dir/damaged-sample.pfl"
}

# The installation as a new user has it, for every picture and the README's.
take_pictures new-user "$out" || exit 1
# Apart from it, so that no other picture lists the made-up user: the portfolio window telling
# of the damaged file ("PortfolioForm_DamagedFile").
take_pictures damaged-file "$work/damaged-file-pictures" add_damaged_user || exit 1
if [ -f "$work/damaged-file-pictures/PortfolioForm_DamagedFile.png" ]; then
  cp "$work/damaged-file-pictures/PortfolioForm_DamagedFile.png" "$out/"
else
  echo "No picture of the portfolio window telling of a damaged file." >&2
fi

# The README shows three of them; refresh its copies.
mkdir -p "$readme_pictures"
for pair in Main:main-window StockChart:stock-chart PortfolioForm:portfolio-window; do
  if [ -f "$out/${pair%%:*}.png" ]; then
    cp "$out/${pair%%:*}.png" "$readme_pictures/${pair#*:}.png"
  else
    echo "No picture of ${pair%%:*}: the README's copy was left as it was." >&2
  fi
done
echo "Pictures of the windows in $out:"
ls -1 "$out"
