# Shared by scripts/run, scripts/test and scripts/run-bench: install what is
# missing, then build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${KAVREL_BUILD_DIR:-$ROOT/build}"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    local pkg
    while read -r pkg; do
        pkg="${pkg%%#*}"; pkg="${pkg// /}"
        [ -z "$pkg" ] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done < "$ROOT/scripts/packages.txt"
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# build TYPE [CONFIGURE_OPTION...] [-- TARGET...]: configures BUILD_DIR and
# builds the targets named, or everything when none is.
build() {
    local type="${1:-RelWithDebInfo}"
    shift || true
    local options=() targets=()
    while [ $# -gt 0 ]; do
        if [ "$1" = "--" ]; then
            shift
            targets=("$@")
            break
        fi
        options+=("$1")
        shift
    done
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${options[@]}" >/dev/null
    if [ "${#targets[@]}" -gt 0 ]; then
        cmake --build "$BUILD_DIR" --parallel --target "${targets[@]}"
    else
        cmake --build "$BUILD_DIR" --parallel
    fi
}

# prepare_database_folder FOLDER [GROUP]: makes the folder and narrows it, and
# what it holds, to the running account (0700), or to the account and GROUP
# (2770, files group-owned and group-writable). Nobody else may enter it.
# Root does it when the folder is not the account's own (the machine-wide
# default, or a folder an earlier run left open).
prepare_database_folder() {
    local dir="$1" group="${2:-}" user mode
    user="$(id -un)"
    if [ -n "$group" ]; then
        if ! getent group "$group" >/dev/null; then
            echo "There is no group '$group' (KAVREL_GROUP); create it with: sudo addgroup $group" >&2
            exit 1
        fi
        if [ "$(id -u)" -ne 0 ] && ! id -nG "$user" | tr ' ' '\n' | grep -qx "$group"; then
            echo "Account $user is not in group '$group': sudo adduser $user $group, then log in again." >&2
            exit 1
        fi
        mode=2770
    else
        group="$(id -gn)"
        mode=700
    fi
    if [ "$(stat -c '%a %U:%G' "$dir" 2>/dev/null)" = "$mode $user:$group" ]; then
        return
    fi
    echo "Database folder $dir: only $user${2:+ and group $group} (mode $mode)"
    as_root install -d -o "$user" -g "$group" "$dir"
    if [ "$mode" = 2770 ]; then
        as_root chgrp -R "$group" "$dir"
        as_root chmod -R u+rwX,g+rwX,o-rwx "$dir"
    else
        as_root chmod -R go-rwx "$dir"
    fi
    as_root chmod "$mode" "$dir"
}
