#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the house-rule checks need, and any named
# on the command line, when one is missing. The package lists are fetched only when something is
# missing, and a failure to fetch or install stops the set-up.
set -euo pipefail
packages=(cmake g++ make pkg-config libncurses-dev libgtest-dev libgmock-dev tmux locales
  clang clang-format clang-tidy libcups2-dev libasound2-dev cups-daemon cups-client
  cups-core-drivers dpkg-dev man-db groff-base bash-completion gdal-bin gpsbabel jq
  libxml2-utils rsync lintian bsdutils libosmium2-dev libprotozero-dev libexpat1-dev
  libbz2-dev zlib1g-dev osmium-tool nlohmann-json3-dev libsimdjson-dev chromium strace "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=(env)
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "Missing packages (${missing[*]}) and no root or sudo to install them." >&2
  exit 1
fi
"${sudo_cmd[@]}" DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
