#!/usr/bin/env bash
# The first-run preparation of a user's installation folder, the one that scripts/run.sh and
# scripts/screenshots.sh both do, so that pictures show what a new user sees:
# the first time, the bundled installation folder is copied to $XDG_DATA_HOME/velmora (default
# ~/.local/share/velmora), the start file velmora_free.start is written into
# $XDG_CONFIG_HOME/velmora (default ~/.config/velmora), and the new folder gets demo prices for
# the bundled shares (marked as demo data in each share's information file). Later runs add
# what a newer bundle brought and never overwrite the user's files.
#   prepare-install.sh <build folder>      (velmora_demo_archive must be built there)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: prepare-install.sh <build folder>}"

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
config_home="${XDG_CONFIG_HOME:-$HOME/.config}"
install_dir="$data_home/velmora"
config_dir="$config_home/velmora"

new_install=no
if [ ! -d "$install_dir" ]; then
  echo "Preparing the installation folder $install_dir"
  mkdir -p "$data_home"
  rm -rf "$install_dir.partial"
  cp -r "$here/default_install" "$install_dir.partial"
  mv "$install_dir.partial" "$install_dir"
  new_install=yes
else
  cp -r -n "$here/default_install/." "$install_dir/"
fi
mkdir -p "$config_dir"
if [ ! -f "$config_dir/velmora_free.start" ]; then
  printf ' <install_dir> %s/ </install_dir>\n' "$install_dir" > "$config_dir/velmora_free.start"
fi
if [ "$new_install" = yes ]; then
  "$build/src/velmora_demo_archive" || echo "Demo prices could not be written; charts start empty."
fi
