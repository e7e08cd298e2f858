#!/usr/bin/env bash
# Starts the built program under Xvfb on a temporary home prepared as the README's run command
# prepares a new user's (scripts/prepare-install.sh: the bundled installation folder and its
# demo prices), and saves pictures of its windows into build/screenshots/ (the splash window as
# it closes, then every window after start-up at a size that shows all its columns, and the
# main window's menus), for people to look at what the program shows. The program ends through
# SIGTERM, as a user's session would end it. The main window, stock chart and portfolio window
# pictures are also copied into doc/pictures/, where the README shows them. The portfolio
# window telling of a damaged file is pictured in a second installation of its own.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$here/build}"
program="$build/src/VelmoraFree"
if [ ! -x "$program" ] || [ ! -x "$build/src/velmora_demo_archive" ]; then
  "$here/scripts/build.sh" --target VelmoraFree --target velmora_demo_archive
fi

out="$build/screenshots"
rm -rf "$out"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Prepares a new user's home under $work/<name> and runs the program there under Xvfb until it
# has saved its pictures into the folder given.
#   take_pictures <name> <picture folder> [<step run on the prepared installation folder>]
take_pictures() {
  local home="$work/$1" pictures="$2" step="${3:-}"
  mkdir -p "$pictures"
  (
    export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
    "$here/scripts/prepare-install.sh" "$build"
    # One feed listed (nothing answers there), so that the Market Summary shows what a listed
    # feed waits for; the bundled list is empty.
    printf 'http://127.0.0.1:9/sample-feed.xml\n' > "$XDG_DATA_HOME/velmora/rss_headlines.news"
    if [ -n "$step" ]; then "$step" "$XDG_DATA_HOME/velmora"; fi
    export VELMORA_SCREENSHOT_DIR="$pictures"
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      "$1" & program=$!
      for _ in $(seq 1 300); do
        [ -f "$VELMORA_SCREENSHOT_DIR/pictures.done" ] && break
        kill -0 "$program" 2>/dev/null || break
        sleep 0.2
      done
      kill -TERM "$program" 2>/dev/null || true
      wait "$program"
    ' screenshots "$program"
  )
  rm -f "$pictures/pictures.done"
}

# A second user whose file was cut short, as a crash or a full disk leaves one.
add_damaged_user() {
  local portfolio_dir="$1/portfolio"
  sed -e 's|<user_name> Demo </user_name>|<user_name> damaged-sample </user_name>|' -e '40q' \
      "$portfolio_dir/demo.pfl" > "$portfolio_dir/damaged-sample.pfl"
}

# The installation as a new user has it, for every picture and the README's.
take_pictures new-user "$out"
# Apart from it, so that no other picture lists the made-up user: the portfolio window telling
# of the damaged file ("PortfolioForm_DamagedFile").
take_pictures damaged-file "$work/damaged-file-pictures" add_damaged_user
if [ -f "$work/damaged-file-pictures/PortfolioForm_DamagedFile.png" ]; then
  cp "$work/damaged-file-pictures/PortfolioForm_DamagedFile.png" "$out/"
else
  echo "No picture of the portfolio window telling of a damaged file." >&2
fi

# The README shows three of them; refresh its copies.
readme_pictures="$here/doc/pictures"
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
