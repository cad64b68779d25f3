# Shared by scripts/run, scripts/test and scripts/fuzz: make sure the build dependencies
# are installed. cups-client brings lp, which the program prints with (the tests use a
# stand-in). Installs them with apt-get when running as root; otherwise names the one
# line to run.
QP_PACKAGES="g++ cmake ninja-build pkg-config libncurses-dev libsodium-dev libsqlite3-dev \
libgtest-dev libgmock-dev libbenchmark-dev cups-client libcli11-dev libofx-dev"
# Only scripts/fuzz needs these: clang's libFuzzer.
QP_FUZZ_PACKAGES="clang libfuzzer-14-dev"

# The packages of $QP_PACKAGES and of the arguments that are not installed.
qp_missing_packages() {
  local missing="" p
  for p in $QP_PACKAGES "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $p"
    fi
  done
  echo "$missing"
}

# Installs what qp_missing_packages names (the arguments: packages needed besides).
qp_ensure_deps() {
  local missing
  missing="$(qp_missing_packages "$@")"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = "0" ]; then
    echo "Installing build dependencies:$missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >&2 && apt-get install -y -qq $missing >&2 || {
      echo "apt-get could not install:$missing" >&2
      return 1
    }
  else
    echo "Missing build dependencies. Run this once, then try again:" >&2
    echo "  sudo apt-get install -y$missing" >&2
    return 1
  fi
}
