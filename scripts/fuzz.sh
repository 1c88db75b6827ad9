#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs them.
#
#   scripts/fuzz.sh TARGET [SECONDS]   fuzzes one target (60 seconds unless given)
#   scripts/fuzz.sh                    fuzzes every target, FUZZ_JOBS at once (one per core)
#   scripts/fuzz.sh --replay [TARGET]  runs every seed and regression input once, no fuzzing
#   scripts/fuzz.sh --list             names the targets
#
# FUZZ_BUILD_DIR puts the build elsewhere (a long run keeps its binaries while the tree moves on).
# A run keeps what it finds under fuzz/findings/TARGET/ (not committed): new corpus entries in
# corpus/, the inputs that failed (crash-*, oom-*, timeout-*, leak-*) and the log. A failure
# does not end a run: the fuzzer goes on until the time is up, so a known fault cannot hide
# the next one. A finding that is fixed goes to fuzz/regressions/TARGET/, which --replay runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
fuzz="$root/fuzz"
limits=(-rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10)

configure_and_build() {
  # The parallel runs of every target share the one build made before them.
  [ -n "${ORVANE_FUZZ_BUILT:-}" ] && return 0
  local options=(-DORVANE_FUZZ=ON -DORVANE_WERROR=ON -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF)
  if command -v ccache >/dev/null 2>&1; then
    options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
  fi
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${options[@]}" >/dev/null
  cmake --build "$build" -j "${BUILD_JOBS:-$(nproc)}" --target orvane_fuzz_targets
}

targets() {
  find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x -printf '%f\n' | sed 's/^fuzz_//' | sort
}

check_target() {
  if [ ! -x "$build/fuzz/fuzz_$1" ]; then
    echo "fuzz.sh: no target $1 (targets: $(targets | tr '\n' ' '))" >&2
    exit 2
  fi
}

inputs_of() {
  local dir
  for dir in "$fuzz/corpus/$1" "$fuzz/regressions/$1"; do
    [ -d "$dir" ] && find "$dir" -type f ! -name '.*' | sort
  done
  return 0
}

replay() {
  local target=$1 files
  mapfile -t files < <(inputs_of "$target")
  if [ ${#files[@]} -eq 0 ]; then
    echo "replay $target: no inputs"
    return 0
  fi
  local log
  log=$(mktemp)
  if ! "$build/fuzz/fuzz_$target" "${limits[@]}" "${files[@]}" >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    echo "replay $target: FAILED" >&2
    return 1
  fi
  rm -f "$log"
  echo "replay $target: ${#files[@]} inputs"
}

run() {
  local target=$1 seconds=$2
  local out="$fuzz/findings/$target"
  mkdir -p "$out/corpus"
  local seeds=()
  for dir in "$fuzz/corpus/$target" "$fuzz/regressions/$target"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  local dict=()
  [ -f "$fuzz/dict/$target.dict" ] && dict=("-dict=$fuzz/dict/$target.dict")
  echo "fuzz $target: ${seconds}s, findings in ${out#"$root"/}"
  # New entries go to the first corpus folder, the findings' one; the seeds are only read.
  (cd "$out" && "$build/fuzz/fuzz_$target" "${limits[@]}" "${dict[@]}" -max_total_time="$seconds" \
    -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 -artifact_prefix="$out/" \
    -print_final_stats=1 "$out/corpus" "${seeds[@]}" >"$out/log.txt" 2>&1) || true
  # The forked runs keep their reports to themselves; each finding gets its own, FINDING.txt.
  local found=0 finding
  while IFS= read -r finding; do
    found=$((found + 1))
    [ -f "$finding.txt" ] || "$build/fuzz/fuzz_$target" "${limits[@]}" "$finding" >"$finding.txt" 2>&1 || true
  done < <(find "$out" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'oom-*' -o -name 'timeout-*' \
    -o -name 'leak-*' \) ! -name '*.txt' | sort)
  local last
  last=$(grep -E '^#[0-9]+' "$out/log.txt" | tail -n 1 || true)
  echo "fuzz $target: ${last:-no progress line} | findings: $found"
}

case "${1:-}" in
--list)
  configure_and_build >/dev/null
  targets
  ;;
--replay)
  configure_and_build
  failed=0
  if [ $# -ge 2 ]; then
    check_target "$2"
    replay "$2" || failed=1
  else
    for t in $(targets); do
      replay "$t" || failed=1
    done
  fi
  exit $failed
  ;;
"")
  configure_and_build
  export ORVANE_FUZZ_BUILT=1
  targets | xargs -P "${FUZZ_JOBS:-$(nproc)}" -I{} "$0" {} "${FUZZ_SECONDS:-60}"
  ;;
*)
  configure_and_build >/dev/null
  check_target "$1"
  run "$1" "${2:-60}"
  ;;
esac
