#!/usr/bin/env bash
# Builds bench/report_bench in Release and runs it: the reports against ledger 3.3 on the
# same generated history of 100 000 postings. Installs ledger with apt-get when it is
# missing (as root; otherwise names the command to run). The tests never need ledger.
#
#   bench/report_bench.sh [--dir=PATH] [--repetitions=N] [--ledger-repetitions=N] ...
#
# Without --dir the data goes to build/rel/report-bench-data (removed after the run).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"
qp_ensure_deps
if ! command -v ledger >/dev/null 2>&1; then
  if [ "$(id -u)" = "0" ]; then
    echo "Installing ledger" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >&2 && apt-get install -y -qq ledger >&2
  else
    echo "ledger is missing. Run this once, then try again:" >&2
    echo "  sudo apt-get install -y ledger" >&2
    exit 1
  fi
fi

build="$root/build/rel"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-4}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target report_bench >&2

has_dir=0
for a in "$@"; do
  case "$a" in --dir=*) has_dir=1 ;; esac
done
[ "$has_dir" = 1 ] || set -- "--dir=$build/report-bench-data" "$@"

commit="$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
git -C "$root" diff --quiet HEAD 2>/dev/null || commit="$commit (with uncommitted changes)"
echo "commit: $commit"
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')," \
  "$(free -g | awk '/^Mem:/ {print $2}') GiB; $(ledger --version | head -1)"
exec "$build/bench/report_bench" "$@"
