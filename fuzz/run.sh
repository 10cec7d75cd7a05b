#!/usr/bin/env bash
# Seeds each fuzz target's corpus from the shipped files of its kind and runs every target
# for SECONDS (a few at a time), then prints one line a target. Exits 1 when any target found
# something; what it found is under build/fuzz/findings/<target>/.
#
#   fuzz/run.sh SECONDS [TARGET...]     (default: every target the build made)
#   FUZZ_JOBS=N   targets run at once (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
BUILD=build/fuzz
JOBS=${FUZZ_JOBS:-4}
if [ $# -gt 0 ]; then TARGETS=("$@"); else mapfile -t TARGETS <"$BUILD/fuzz/targets.txt"; fi

# The shipped files (and a few hand-made seeds where nothing of the kind ships) per target.
seeds() {
  case $1 in
    scene) ls assets/scenes/*.json tests/scenarios/fixtures/assets/scenes/*.json | grep -v '/list.json$' ;;
    prefab) find assets/prefabs -name '*.json' ;;
    scene_list) echo assets/scenes/list.json ;;
    saved_list) ls fuzz/seeds/saved_list/* assets/catalogue/*.json ;;
    catalogue) ls assets/catalogue/*.json ;;
    script) ls assets/demo/*.jsonl tests/golden/*.jsonl docs/screenshots/*.jsonl ;;
    ads) ls fuzz/seeds/ads/* ;;
    remote_config) ls fuzz/seeds/remote_config/* ;;
    replay) ls fuzz/seeds/replay/* ;;
    controller) ls assets/controllers/*.json ;;
    atlas) ls assets/atlases/*.json ;;
    build_settings) ls assets/config/*.json ;;
    obj) ls assets/meshes/*.obj ;;
    wav) ls assets/sounds/*.wav ;;
    png) ls assets/textures/*.png ;;
    *) echo "fuzz: no seeds known for '$1'" >&2; return 1 ;;
  esac
}

run_one() {
  local t=$1 corpus=$BUILD/corpus/$1 findings=$BUILD/findings/$1 dict=()
  mkdir -p "$corpus" "$findings"
  seeds "$t" | while read -r f; do cp -n "$f" "$corpus/seed-${f//\//_}"; done
  case $t in obj | wav | png) ;; *) dict=(-dict=fuzz/json.dict) ;; esac
  # Inputs that once broke a reader run first, once each: a fault that comes back fails at once.
  if [ -d "fuzz/regressions/$t" ]; then
    "$BUILD/fuzz/fuzz_$t" fuzz/regressions/"$t"/* >"$BUILD/findings/$t.log" 2>&1 || return 1
  fi
  "$BUILD/fuzz/fuzz_$t" "$corpus" "${dict[@]}" -max_total_time="$SECONDS_EACH" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    >"$BUILD/findings/$t.log" 2>&1
}

mkdir -p "$BUILD/findings"
pids=()
for t in "${TARGETS[@]}"; do
  [ -x "$BUILD/fuzz/fuzz_$t" ] || { echo "fuzz: $BUILD/fuzz/fuzz_$t is not built" >&2; exit 2; }
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
  run_one "$t" &
  pids+=($!)
done
status=()
for p in "${pids[@]}"; do if wait "$p"; then status+=(0); else status+=(1); fi; done

failed=0
for i in "${!TARGETS[@]}"; do
  t=${TARGETS[$i]} log=$BUILD/findings/${TARGETS[$i]}.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "${status[$i]}" -eq 0 ]; then
    printf 'fuzz: %-15s %9s runs, nothing found\n' "$t" "${runs:-?}"
  else
    failed=1
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    printf 'fuzz: %-15s %9s runs, FOUND: %s\n' "$t" "${runs:-?}" \
      "$(grep -m1 -E 'runtime error|^fuzz: |terminate called|what\(\)|^SUMMARY|^==[0-9]+== ?ERROR' "$log" || echo 'see the log')"
    printf '      input %s, log %s\n' "${artifact:-?}" "$log"
  fi
done
exit $failed
