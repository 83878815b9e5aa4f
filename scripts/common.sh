# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# fontconfig and fonts-dejavu-core: a base image may have no font at all, and the program draws its text (and its
# code, in a fixed-width face) with them. xvfb and xauth: a real display for screenshots of the window.
# desktop-file-utils, appstream and shared-mime-info: the install test checks the desktop entry, the metadata and the
# file types with them. postgresql and libpq-dev: the user library may live on a server; the tests start a cluster of
# their own (scripts/pg-cluster.sh).
PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libfontconfig-dev libsqlcipher-dev libssl-dev libgtest-dev libbenchmark-dev poppler-utils
    fontconfig fonts-dejavu-core xvfb xauth desktop-file-utils appstream shared-mime-info postgresql libpq-dev)
# xdg-utils: the program hands documents, web pages and mail to the desktop through xdg-open and xdg-email. Its
# recommended packages (a terminal, a Perl web stack) are not needed for that.
BARE_PACKAGES=(xdg-utils)

missing_of() {
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

install_missing() {
    local missing bare sudo=""
    mapfile -t missing < <(missing_of "${PACKAGES[@]}")
    mapfile -t bare < <(missing_of "${BARE_PACKAGES[@]}")
    [ $((${#missing[@]} + ${#bare[@]})) -gt 0 ] || return 0
    echo "Installing: ${missing[*]} ${bare[*]}"
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    if [ ${#missing[@]} -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
    if [ ${#bare[@]} -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${bare[@]}" >/dev/null
    fi
}

build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$(nproc)"
}
