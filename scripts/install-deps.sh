#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when missing; the
# packages named as arguments as well. Installing needs root: the script runs apt-get itself
# as root, or through sudo where the user may use it; otherwise it prints the command to run
# as root and fails.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev
    qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n qt6-wayland libgl-dev
    libudev1 fonts-liberation2 poppler-utils xvfb xauth weston libbenchmark-dev
    dpkg-dev file python3 python3-openpyxl libxlsxwriter-dev
    libqt6sql6-sqlite libqt6sql6-psql postgresql
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

# sudo counts when it works without a password, or asks for one at a terminal and accepts it.
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo > /dev/null &&
        { sudo -n true 2> /dev/null || { [ -t 0 ] && sudo -v; }; }; then
        sudo=(sudo)
    else
        {
            echo "install-deps: these Debian packages are missing: ${missing[*]}"
            echo "install-deps: installing them needs root, and sudo is missing or refuses this user."
            echo "Run this line as root (for example after 'su -'), then run this command again:"
            echo
            echo "    apt-get update && apt-get install --no-install-recommends ${missing[*]}"
            echo
        } >&2
        exit 1
    fi
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
