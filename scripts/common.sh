# Shared by the commands in this folder. Sourcing it moves to the root of the repository.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

readonly build_packages=(
  g++ make cmake ninja-build
  libboost1.81-dev libtbb-dev libgmp-dev libeigen3-dev libgeos-dev libmeshoptimizer-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)

# need PACKAGE...: installs the Debian packages that are missing, and never removes one.
need() {
  if ! command -v apt-get >/dev/null; then
    echo "There is no apt here: make sure that your system's equivalents of these are installed: $*" >&2
    return
  fi
  local package missing=() as_root=()
  for package; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  ((EUID == 0)) || as_root=(sudo)
  echo "Installing ${missing[*]}" >&2
  "${as_root[@]}" apt-get update -qq >&2
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-remove --no-install-recommends "${missing[@]}" >&2
}

# configure PRESET
configure() {
  need "${build_packages[@]}"
  [[ -f build/$1/build.ninja ]] || cmake --preset "$1" >&2
}

# build PRESET [TARGET]: leaves standard output to the program that is run next.
build() {
  configure "$1"
  cmake --build --preset "$1" --target "${2:-all}" --parallel "$(getconf _NPROCESSORS_ONLN)" >&2
}
