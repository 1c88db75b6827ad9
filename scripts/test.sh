#!/usr/bin/env bash
# Configures, builds and runs every test. With --sanitize the build uses AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-asan/ instead of build/); with --tsan ThreadSanitizer, for
# the tests of code that threads share (in build-tsan/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
options=(-DORVANE_WERROR=ON)
target=all
case "${1:-}" in
--sanitize)
  build="$root/build-asan"
  options+=(-DORVANE_SANITIZE=ON -DORVANE_BUILD_BENCH=OFF)
  ;;
--tsan)
  build="$root/build-tsan"
  options+=(-DORVANE_TSAN=ON -DORVANE_BUILD_BENCH=OFF)
  target=orvane_tests
  ;;
esac
jobs=$(nproc)
# A developer's machine with ccache reuses objects across builds and worktrees.
if command -v ccache >/dev/null 2>&1; then
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
fi

cmake -S "$root" -B "$build" "${options[@]}"
cmake --build "$build" -j "$jobs" --target "$target"
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan-suppressions.txt}
# In processes that load Mesa's drivers the sanitizer's own record of dynamic TLS blocks can
# hold a bad entry, and the leak check at exit then crashes walking it; without that record
# the check still scans the threads' static TLS and stacks.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$jobs"
