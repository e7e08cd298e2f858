#!/usr/bin/env bash
# scripts/install-deps.sh installs what is missing through sudo when not root, directly as root,
# and, not root on a system without sudo, names what is missing, says to run it as root or to
# install sudo, and fails without trying. The commands it runs are stand-ins on a PATH of
# their own: every package is missing, and apt-get and sudo only record their calls. The
# stand-in sudo drops the environment as the real one does (only the record's path goes
# through), so apt-get is non-interactive only when the script says so on its command line.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
bash_path="$(command -v bash)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/bin"
ln -s "$(command -v grep)" "$work/bin/grep"
ln -s "$(command -v env)" "$work/bin/env"
cat >"$work/bin/dpkg-query" <<'STANDIN'
#!/bin/sh
exit 1
STANDIN
cat >"$work/bin/id" <<'STANDIN'
#!/bin/sh
echo "$INSTALL_DEPS_UID"
STANDIN
cat >"$work/bin/apt-get" <<'STANDIN'
#!/bin/sh
echo "apt-get $* (DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-})" >>"$INSTALL_DEPS_CALLS"
STANDIN
cat >"$work/sudo" <<'STANDIN'
#!/bin/sh
echo "sudo $*" >>"$INSTALL_DEPS_CALLS"
exec env -i PATH="$PATH" INSTALL_DEPS_CALLS="$INSTALL_DEPS_CALLS" "$@"
STANDIN
chmod +x "$work/bin/"* "$work/sudo"

# run <case> <uid> <with sudo: yes|no>: the script's exit status; output in $work/<case>.out,
# the commands it ran in $work/<case>.calls.
run() {
  local status=0
  rm -f "$work/bin/sudo"
  [ "$3" = yes ] && ln -s "$work/sudo" "$work/bin/sudo"
  : >"$work/$1.calls"
  PATH="$work/bin" INSTALL_DEPS_UID="$2" INSTALL_DEPS_CALLS="$work/$1.calls" \
    "$bash_path" "$here/scripts/install-deps.sh" >"$work/$1.out" 2>&1 || status=$?
  return $status
}

fail() {
  echo "FAILED: $1"
  sed 's/^/  | /' "$work/$2.out"
  failures=$((failures + 1))
}

if run no-sudo 1000 no; then
  fail "not root without sudo: the script passed" no-sudo
else
  grep -q "run as root" "$work/no-sudo.out" || fail "no-sudo: the output does not say to run as root" no-sudo
  grep -q "install sudo" "$work/no-sudo.out" || fail "no-sudo: the output does not say to install sudo" no-sudo
  grep -q "libcurl4-openssl-dev" "$work/no-sudo.out" || fail "no-sudo: the missing packages are not named" no-sudo
  [ -s "$work/no-sudo.calls" ] && fail "no-sudo: it still ran $(head -1 "$work/no-sudo.calls")" no-sudo
fi

if ! run with-sudo 1000 yes; then
  fail "not root with sudo: the script failed" with-sudo
else
  grep -q "^sudo .*apt-get" "$work/with-sudo.calls" || fail "with-sudo: apt-get did not go through sudo" with-sudo
  grep -q "^apt-get install" "$work/with-sudo.calls" || fail "with-sudo: nothing was installed" with-sudo
fi

if ! run root 0 no; then
  fail "root without sudo: the script failed" root
else
  grep -q "^apt-get install" "$work/root.calls" || fail "root: nothing was installed" root
  grep -q "^sudo" "$work/root.calls" && fail "root: it used sudo" root
fi

# Through sudo or not, apt-get never asks: a question would stop the install.
for case in with-sudo root; do
  grep "^apt-get" "$work/$case.calls" | grep -qv "(DEBIAN_FRONTEND=noninteractive)$" &&
    fail "$case: apt-get ran without DEBIAN_FRONTEND=noninteractive" $case
done

[ "$failures" -eq 0 ] && echo "install-deps: every case passed"
exit $((failures > 0))
