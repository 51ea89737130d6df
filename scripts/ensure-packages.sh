#!/usr/bin/env bash
# Installs whichever of the given Debian packages are missing: with apt-get when root,
# through sudo otherwise; where neither works, names the packages and fails.
set -euo pipefail

missing=()
for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [[ $(id -u) -eq 0 ]]; then
    apt_get=(apt-get)
elif command -v sudo >/dev/null; then
    apt_get=(sudo DEBIAN_FRONTEND=noninteractive apt-get)
else
    apt_get=()
fi
if [[ ${#apt_get[@]} -eq 0 ]] || ! { "${apt_get[@]}" update -qq &&
    "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"; }; then
    echo "These Debian packages are needed and could not be installed:" >&2
    echo "    ${missing[*]}" >&2
    echo "Install them as root, e.g.: apt-get install ${missing[*]}" >&2
    exit 1
fi
