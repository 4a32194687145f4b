#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing, benchmarking and fuzzing need.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libarchive-dev libunarr-dev zlib1g-dev libssl-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libglib2.0-dev
  qt6-translations-l10n
  fonts-dejavu-core unar xvfb xauth
  appstream desktop-file-utils
  # the window's tests: a session bus of their own for the file manager's D-Bus call
  dbus-daemon
  # content search: the index
  libxapian-dev
  # text extraction for the content index: XML of .docx/.odt, PDF, and the .doc converter
  libxml2-dev libpoppler-cpp-dev wv
  # the web reader: its HTTP server; the tests' client, browser and reverse proxy; the load tool
  libmicrohttpd-dev libcurl4-openssl-dev shared-mime-info
  nginx chromium chromium-driver python3-selenium wrk
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
