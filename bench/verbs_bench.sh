#!/usr/bin/env bash
# Builds and runs bench/verbs_bench (Release). The export is measured against the
# sqlite3 program, which is installed here when missing (as root).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v sqlite3 >/dev/null; then
  if [ "$(id -u)" = "0" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get update -qq && apt-get install -y -qq sqlite3
  else
    echo "The benchmark needs the sqlite3 program: sudo apt-get install -y sqlite3" >&2
    exit 1
  fi
fi
build="$root/build/rel"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQP_SANITIZE=OFF >/dev/null
cmake --build "$build" --target verbs_bench
"$build/bench/verbs_bench" "$@"
