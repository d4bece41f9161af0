# Sourced by the scripts. Moves to the top of the repository and provides `need` and `build`.

cd "$(dirname "${BASH_SOURCE[0]}")/../.." || exit

BUILD_PACKAGES=(g++ cmake ninja-build libboost1.81-dev libboost-url1.81-dev libboost-regex1.81-dev
  nlohmann-json3-dev libssl-dev libgtest-dev libgmock-dev ca-certificates)
PRIVATE_NETWORK_PACKAGES=(iproute2 mount util-linux)

# need PACKAGE...: installs those of the Debian packages that are missing.
need() {
  if ! command -v apt-get >/dev/null; then
    echo "This system has no apt. Going on in the hope that it has the equivalents of: $*" >&2
    return
  fi
  local package missing=()
  for package in "$@"; do
    [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "Installing ${missing[*]}" >&2
  as_root apt-get update -qq
  # Boost 1.81's headers conflict with those of Debian's default Boost, whose removal is the user's decision.
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -qq -y --no-install-recommends --no-remove \
    "${missing[@]}" || { echo "To see what stands in the way: apt-get install ${missing[*]}" >&2 && return 1; }
}

as_root() { if ((EUID == 0)); then "$@"; else sudo "$@"; fi; }

# build PRESET [TARGET...]: builds the targets, or else everything. Under CI, warnings are errors.
build() {
  local preset=$1
  shift
  need "${BUILD_PACKAGES[@]}"
  cmake --preset "$preset" --log-level=WARNING -DCLOUDQUORRAL_WERROR="${CI:-OFF}" >/dev/null
  cmake --build --preset "$preset" --parallel "$(parallel_compilers)" --target "${@:-all}"
}

# One per core, as far as there are 2 GiB of memory for each.
parallel_compilers() {
  local cores memory
  cores=$(getconf _NPROCESSORS_ONLN)
  memory=$(($(getconf _PHYS_PAGES) * $(getconf PAGE_SIZE) / 2 ** 31))
  echo $((memory < 1 ? 1 : memory < cores ? memory : cores))
}
