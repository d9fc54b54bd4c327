# Shared by run.sh and test.sh: install what is missing, configure, build.
# Sourced, not run.

# What building and running the program need (run.sh).
QUELTAN_PACKAGES="build-essential cmake ninja-build pkg-config libwxgtk3.2-dev libpng-dev zlib1g-dev \
libopenblas-dev liblapacke-dev fonts-liberation2"

# What the tests add (test.sh, fuzz.sh): GoogleTest and Google Benchmark,
# the private X server and its tools, and the independent oracles the tests
# check the program against (spglib, gemmi, ASE, Pillow, ImageMagick,
# Ghostscript, the libtiff tools, pngcheck, netpbm, Open Babel, libwmf,
# LibreOffice Draw), xclip for the clipboard and fontconfig (fc-match).
QUELTAN_TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils xdotool xclip \
libsymspg-dev python3-gemmi python3-ase python3-pil imagemagick ghostscript libtiff-tools pngcheck netpbm \
openbabel libwmf-bin libreoffice-draw-nogui fontconfig openbox"

queltan_install_missing() {
    local missing=()
    for p in $QUELTAN_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            # Not root and no sudo: say what is missing and how to get it.
            {
                echo "These Debian packages are missing: ${missing[*]}"
                echo "Install them as root:"
                echo "    apt-get update && apt-get install ${missing[*]}"
                echo "or, where sudo is set up:"
                echo "    sudo apt-get update && sudo apt-get install ${missing[*]}"
                echo "then run $(basename "$0") again."
            } >&2
            return 1
        fi
        sudo="sudo"
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# QUELTAN_WITH_TESTS set (test.sh): the configuration stops when
# GoogleTest is missing instead of building the program alone.
queltan_build() {
    local dir="${BUILD_DIR:-build}"
    local extra=()
    [ -n "${QUELTAN_ASAN:-}" ] && extra+=(-DQUELTAN_ASAN=ON)
    [ -n "${QUELTAN_WITH_TESTS:-}" ] && extra+=(-DQUELTAN_REQUIRE_TESTS=ON)
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja "${extra[@]}" || return 1
    elif [ ${#extra[@]} -gt 0 ]; then
        cmake "$dir" "${extra[@]}" >/dev/null || return 1
    fi
    cmake --build "$dir" -j "$(nproc)"
}
