#!/usr/bin/env bash
# Installs whichever of the given Debian packages are missing: with apt-get when root,
# through sudo otherwise; where neither works, names the packages and fails.  Where there
# is no dpkg, the packages cannot be asked after: the step is skipped, and the commands
# given after -- are looked for instead.
#
#   scripts/ensure-packages.sh PACKAGE... [-- COMMAND...]
set -euo pipefail

packages=()
while [[ $# -gt 0 && $1 != -- ]]; do
    packages+=("$1")
    shift
done
[[ $# -gt 0 ]] && shift
commands=("$@")

if ! command -v dpkg-query >/dev/null; then
    echo "No dpkg on this machine: the package step is skipped (${packages[*]} not checked)"
    absent=()
    for command in "${commands[@]}"; do
        command -v "$command" >/dev/null || absent+=("$command")
    done
    if [[ ${#absent[@]} -gt 0 ]]; then
        echo "These commands are needed and were not found: ${absent[*]}" >&2
        exit 1
    fi
    [[ ${#commands[@]} -gt 0 ]] && echo "Found the commands needed: ${commands[*]}"
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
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
