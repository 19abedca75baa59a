#!/usr/bin/env bash
# Installs the Debian 12 packages the program, its tests and its benchmarks need (only what is missing).
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libgl-dev
    libcurl4-openssl-dev libsodium-dev libpugixml-dev libfreexl-dev libzip-dev libssl-dev libcpp-httplib-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    python3 python3-xlrd python3-pyftpdlib openssl ca-certificates
    clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    "${missing[@]}"
