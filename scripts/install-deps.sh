#!/bin/sh
# Installs what Lirko needs to build, test, benchmark and run under Xvfb on Debian 12.
# Idempotent: asks apt only for what is missing, and updates the package lists only then.
# Runs as root, or through sudo.
set -eu

packages="
    g++ cmake ninja-build pkg-config git lld
    qt6-base-dev qt6-base-dev-tools libgl-dev
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
    firebird3.0-examples
    libexpat1-dev libxml2-dev
    libgtest-dev libbenchmark-dev
    clang clang-format libclang-rt-14-dev
    xvfb xauth xdotool x11-utils imagemagick desktop-file-utils shared-mime-info libglib2.0-bin
    librsvg2-bin dpkg-dev python3 appstream
"

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
        missing="$missing $package"
    fi
done

if [ -z "$missing" ]; then
    echo "all dependencies are installed"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo > /dev/null 2>&1; then
    as_root="sudo"
else
    echo "missing packages:$missing -- run this script as root or install sudo" >&2
    exit 1
fi

echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update
# shellcheck disable=SC2086
$as_root apt-get install -y --no-install-recommends $missing
