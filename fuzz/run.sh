#!/usr/bin/env bash
# Runs every fuzz target of a build for the given seconds, two at a time, each from its seeds.
# Usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]   (targets as in fuzz/seeds, e.g. decode_text)
# New corpus entries stay in BUILD_DIR/fuzz/corpus; a finding is saved under BUILD_DIR/fuzz/findings.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2
targets=("$@")
((${#targets[@]})) || targets=(decode_text encode_text decrypt_note decrypt_earlier text_buffer text_editor text_boundaries)

# Targets whose interesting inputs are long: libFuzzer would otherwise grow inputs from a few
# bytes only slowly, and cut longer seeds to its guessed limit. The edit field's long lines
# start at 4096 UTF-16 units, two bytes each.
declare -A long_inputs=([text_editor]="-max_len=40000 -len_control=0")

run_one() {
  local name=$1 corpus=$build/fuzz/corpus/$1 findings=$build/fuzz/findings
  local -a options
  read -ra options <<<"${long_inputs[$name]:-}"
  mkdir -p "$corpus" "$findings"
  QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$here/lsan.supp "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
    "${options[@]}" \
    -artifact_prefix="$findings/$name-" "$corpus" "$here/seeds/$name" \
    >"$build/fuzz/$name.log" 2>&1 \
    && echo "fuzz_$name: $(grep -m1 stat::number_of_executed_units "$build/fuzz/$name.log" | awk '{print $2}') runs, no finding" \
    || { echo "fuzz_$name: FAILED"; tail -40 "$build/fuzz/$name.log"; return 1; }
}

status=0
for ((i = 0; i < ${#targets[@]}; i += 2)); do
  pids=()
  for name in "${targets[@]:i:2}"; do
    run_one "$name" & pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
done
exit $status
