# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Sourced, not run.

DDC_PACKAGES="build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools qt6-serialport-dev
  qt6-svg-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev libcurl4-openssl-dev arj clang
  xvfb xauth socat qt6-translations-l10n poppler-utils openbox xdotool x11-utils imagemagick"

ddc_install_missing() {
  local missing=""
  for p in $DDC_PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $p"
    fi
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
      echo "These Debian packages are missing; install them as root:$missing" >&2
      return 1
    fi
  fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq || return 1
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing || return 1
}

ddc_build() {
  local dir="$1"; shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$DDC_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" || return 1
  fi
  cmake --build "$dir" -j"$(nproc)" || return 1
}
