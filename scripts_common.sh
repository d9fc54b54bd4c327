# Shared by run.sh and test.sh: install what is missing, configure, build.
# Sourced, not run.

QUELTAN_PACKAGES="build-essential cmake ninja-build pkg-config libwxgtk3.2-dev libpng-dev zlib1g-dev \
libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils xdotool imagemagick \
libsymspg-dev libopenblas-dev liblapacke-dev ghostscript python3-gemmi python3-ase \
python3-pil libtiff-tools pngcheck netpbm openbabel libwmf-bin xclip libreoffice-draw-nogui \
fonts-liberation2 fontconfig"

queltan_install_missing() {
    local missing=()
    for p in $QUELTAN_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

queltan_build() {
    local dir="${BUILD_DIR:-build}"
    local extra=()
    [ -n "${QUELTAN_ASAN:-}" ] && extra+=(-DQUELTAN_ASAN=ON)
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja "${extra[@]}" || return 1
    elif [ ${#extra[@]} -gt 0 ]; then
        cmake "$dir" "${extra[@]}" >/dev/null || return 1
    fi
    cmake --build "$dir" -j "$(nproc)"
}
