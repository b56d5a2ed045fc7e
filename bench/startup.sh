#!/usr/bin/env bash
# Start-up of both programs against their goals, whole processes timed from
# outside (medians of several runs):
#   - `kor --version`: CPU time;
#   - `kor report trial-balance BOOK --period P --out tb.csv` over a posted
#     book of 100,000 JVs: wall time (and .txt and .pdf beside it, which
#     load the rendering library and fonts, for comparison: a page's text is
#     laid out with the fonts' measures, as its PDF is);
#   - korgl: the Welcome window painted in a fresh program folder, and a
#     company of 1,000,000 JVs opened at start with the main window painted,
#     each from launch (bench/korgl_start runs korgl's own body offscreen).
# The books are built once into $KOR_BENCH_CACHE (default
# /tmp/kor-bench-books), as bench/compare.sh builds them. A by-hand
# benchmark: the figures depend on the machine's load, printed first.
#
# Usage: bench/startup.sh [--runs R] [--jvs N] [--big N] [--build DIR]
#   --runs R   runs of each command (default 20; korgl: R / 4, at least 3)
#   --jvs N    the book of the trial balance (default 100000)
#   --big N    the company korgl opens (default 1000000)
#   --build D  the Release build (default build-release;
#              scripts/build Release build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=20 JVS=100000 BIG=1000000 BUILD=build-release
while [ $# -gt 0 ]; do
  case $1 in
    --runs) RUNS=$2; shift 2 ;;
    --jvs) JVS=$2; shift 2 ;;
    --big) BIG=$2; shift 2 ;;
    --build) BUILD=$2; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/{/^set -euo/d; s/^# \{0,1\}//; p}' "$0"; exit 0 ;;
    *) echo "startup.sh: unknown option $1 (--help lists them)" >&2; exit 2 ;;
  esac
done
for n in "$RUNS" "$JVS" "$BIG"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] || { echo "startup.sh: '$n' is not a positive whole number" >&2; exit 2; }
done
KOR=$PWD/$BUILD/src/cli/kor
TIMES=$PWD/$BUILD/bench/process_times
KORGL_START=$PWD/$BUILD/bench/korgl_start
FIGURES=$PWD/$BUILD/bench/book_figures
for p in "$KOR" "$TIMES" "$KORGL_START" "$FIGURES"; do
  [ -x "$p" ] || { echo "startup.sh: $p is missing: ninja -C $BUILD kor process_times korgl_start book_figures" >&2; exit 1; }
done
export KOR_BENCH_CACHE=${KOR_BENCH_CACHE:-/tmp/kor-bench-books} QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$KOR_BENCH_CACHE" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
TMP=$(mktemp -d /tmp/kor-startup.XXXXXX)
trap 'rm -rf "$TMP"' EXIT

say() { printf '%s\n' "$*" >&2; }
book() { "$FIGURES" build "$1" 2>/dev/null | tail -n 1; }
# "cpu MS wall MS" of a whole command, the median of RUNS.
run_times() { "$TIMES" "$RUNS" "$@"; }
# The median of korgl_start's own "shown MS" over R runs, each launched with
# its clock read just before, each in a fresh program folder.
shown() {
  local r=$(((RUNS + 3) / 4)) i out all=()
  ((r < 3)) && r=3
  for ((i = 0; i < r; i++)); do
    rm -rf "$TMP/home" && mkdir "$TMP/home"
    # A returning user's program folder: more than one company, the big one
    # open last (with one company known, korgl starts at Welcome).
    [ "$1" = company ] && printf '[Companies]\nSample Data=%s\nBenchmark Book=%s\n[General]\nDatabase=%s\n' \
      "$TMP/home/Data" "$2" "$2" >"$TMP/home/Kor.ini"
    out=$(KOR_HOME=$TMP/home KOR_BENCH_LAUNCH_NS=$(date +%s%N) "$KORGL_START" "$@" 2>"$TMP/err") \
      || { say "failed: korgl_start $*"; cat "$TMP/err" >&2; echo -; return; }
    all+=("${out#shown }")
  done
  printf '%s\n' "${all[@]}" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'
}
row() { printf '%-52s %10s %10s\n' "$@"; }

say "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
SMALL=$(book "$JVS")
LARGE=$(book "$BIG")
PERIOD=$(sqlite3 -readonly "file:$SMALL/company.DAT?immutable=1" "SELECT GLPeriod || '/' || GLYear FROM JV WHERE JVID = 1")

read -r _ version_cpu _ _ <<<"$(run_times "$KOR" --version)"
read -r _ _ _ csv_wall <<<"$(run_times "$KOR" report trial-balance "$SMALL" --period "$PERIOD" --out "$TMP/tb.csv")"
read -r _ _ _ txt_wall <<<"$(run_times "$KOR" report trial-balance "$SMALL" --period "$PERIOD" --out "$TMP/tb.txt")"
read -r _ _ _ pdf_wall <<<"$(run_times "$KOR" report trial-balance "$SMALL" --period "$PERIOD" --out "$TMP/tb.pdf")"
welcome=$(shown welcome)
company=$(shown company "$LARGE")

row "figure" "measured" "target"
row "kor --version, CPU" "$version_cpu ms" "<= 15 ms"
row "kor trial balance of $JVS JVs to .csv, wall" "$csv_wall ms" "<= 40 ms"
row "kor trial balance of $JVS JVs to .txt, wall" "$txt_wall ms" "-"
row "kor trial balance of $JVS JVs to .pdf, wall" "$pdf_wall ms" "-"
row "korgl Welcome window shown, from launch" "$welcome ms" "<= 500 ms"
row "korgl company of $BIG JVs open and shown" "$company ms" "<= 1000 ms"
say "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
