#!/usr/bin/env bash
# scripts/install-deps.sh as root, as a user with and without a working sudo, and with nothing
# to install. The system's package tools, id and sudo are stand-ins in a folder of their own,
# the only one on PATH, which record what the script asked of them.
#
#   tst_install_deps.sh path/to/install-deps.sh
set -euo pipefail

script=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tst_install_deps.XXXXXX")
trap 'rm -rf "$work"' EXIT

bin=$work/bin
mkdir "$bin"
ln -s "$(command -v bash)" "$bin/bash"
ln -s "$(command -v grep)" "$bin/grep"
ln -s "$(command -v env)" "$bin/env"

stand_in() {
    printf '#!%s\n%s\n' "$BASH" "$2" > "$bin/$1"
    chmod +x "$bin/$1"
}
# Every package is installed except those in FAKE_MISSING.
stand_in dpkg-query '
package=${!#}
if [[ " $FAKE_MISSING " == *" $package "* ]]; then
    echo "dpkg-query: no packages found matching $package" >&2
    exit 1
fi
printf "install ok installed"'
stand_in id '[ "$1" = -u ] && echo "$FAKE_UID"'
stand_in apt-get 'echo "${VIA_SUDO:+sudo }apt-get $*" >> "$FAKE_LOG"'
# A sudo that runs the command, and one of a user who may not use it.
stand_in sudo-works '
[ "$*" = "-n true" ] && exit 0
VIA_SUDO=1 exec "$@"'
stand_in sudo-refuses '
echo "Sorry, user tester may not run sudo on this host." >&2
exit 1'

failures=0
# check NAME UID SUDO MISSING ARGUMENTS STATUS LOG ERROR: runs the script as user UID with
# the sudo stand-in SUDO (none, works, refuses) and the packages MISSING not installed, and
# expects exit status STATUS, the apt-get calls LOG (one per line) and ERROR among the lines
# on standard error.
check() {
    local name=$1 uid=$2 sudo=$3 missing=$4 arguments=$5 status=$6 log=$7 error=$8
    rm -f "$bin/sudo" "$work/log" "$work/err"
    touch "$work/log"
    if [ "$sudo" != none ]; then
        ln -s "sudo-$sudo" "$bin/sudo"
    fi
    local actual=0
    # shellcheck disable=SC2086
    PATH=$bin FAKE_UID=$uid FAKE_MISSING=$missing FAKE_LOG=$work/log \
        "$BASH" "$script" $arguments < /dev/null > /dev/null 2> "$work/err" || actual=$?

    local problems=()
    [ "$actual" -eq "$status" ] || problems+=("exit status $actual, expected $status")
    [ "$(cat "$work/log")" = "$log" ] || problems+=("apt-get calls: [$(cat "$work/log")]")
    if [ -n "$error" ] && ! grep -qxF -- "$error" "$work/err"; then
        problems+=("no line '$error' on standard error")
    fi
    if [ -z "$error" ] && [ -s "$work/err" ]; then
        problems+=("unexpected standard error")
    fi
    if [ ${#problems[@]} -eq 0 ]; then
        echo "ok - $name"
    else
        failures=$((failures + 1))
        echo "not ok - $name: ${problems[*]}"
        sed 's/^/    stderr: /' "$work/err"
    fi
}

install_line='    apt-get update && apt-get install --no-install-recommends xvfb xauth'
check "nothing missing, user without sudo" 1000 none "" "" 0 "" ""
check "missing, root, one package asked for" 0 none "xvfb xauth clang" "clang" 0 \
    "apt-get update -qq
apt-get install -y -qq --no-install-recommends xvfb xauth clang" ""
check "missing, user with a working sudo" 1000 works "xvfb xauth" "" 0 \
    "sudo apt-get update -qq
sudo apt-get install -y -qq --no-install-recommends xvfb xauth" ""
check "missing, user without sudo" 1000 none "xvfb xauth" "" 1 "" "$install_line"
check "missing, user whom sudo refuses" 1000 refuses "xvfb xauth" "" 1 "" \
    "$install_line"

[ "$failures" -eq 0 ]
