#!/usr/bin/env bash
# Kor against its speed and memory goals, in one table, over a posted book of
# a million JVs (4,000,000 history records, 500 accounts, three years), with
# ledger(1) over the same book beside it:
#   - posting against the fastest SQLite (and PostgreSQL) can write the rows;
#   - the trial balance, the income statement, the GL totals of a year and
#     one account's history for one period, timed in-process
#     (bench/book_figures) and as the whole `kor` command, next to
#     `ledger bal -p` and `ledger reg ACCOUNT -p` over the same book;
#   - the first page of the general ledger and JV list reports;
#   - Company at a Glance opened and drawn (bench/glance);
#   - the peak memory of each over a smaller book and the big one (flat in
#     the book's size when every read is a seek);
#   - on PostgreSQL: posting, the trial balance, the history and Company at
#     a Glance.
# The books are built once into $KOR_BENCH_CACHE (default
# /tmp/kor-bench-books) and reused, each with its ledger(1) journal beside it
# (posted-N.ledger); the server book is loaded into a throwaway server on
# each run. A by-hand benchmark: the figures depend on the machine's load.
#
# Usage: bench/compare.sh [--jvs N] [--small N] [--post-jvs N] [--pg-jvs N]
#                         [--runs R] [--ledger-runs R] [--skip-pg] [--build DIR]
#   --jvs N         the big book (default 1000000)
#   --small N       the small book the memory is compared against (default 100000)
#   --post-jvs N    JVs posted against the floor, on each engine (default 100000)
#   --pg-jvs N      the server book (default 100000)
#   --runs R        runs of each kor command, the median is shown (default 10)
#   --ledger-runs R runs of each ledger(1) command (default 3)
#   --skip-pg       leaves PostgreSQL out
#   --build DIR     the Release build with kor and the bench programs
#                   (default build-release; scripts/build Release build-release)
# shellcheck disable=SC2059 # the table's row formats are held in variables
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$PWD
JVS=1000000 SMALL=100000 POST_JVS=100000 PG_JVS=100000 RUNS=10 LEDGER_RUNS=3 SKIP_PG=0
BUILD=build-release
while [ $# -gt 0 ]; do
  case $1 in
    --jvs) JVS=$2; shift 2 ;;
    --small) SMALL=$2; shift 2 ;;
    --post-jvs) POST_JVS=$2; shift 2 ;;
    --pg-jvs) PG_JVS=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --ledger-runs) LEDGER_RUNS=$2; shift 2 ;;
    --skip-pg) SKIP_PG=1; shift ;;
    --build) BUILD=$2; shift 2 ;;
    -h | --help) sed -n '2,/^# shellcheck/{/^# shellcheck/d; s/^# \{0,1\}//; p}' "$0"; exit 0 ;;
    *) echo "compare.sh: unknown option $1 (--help lists them)" >&2; exit 2 ;;
  esac
done
for n in "$JVS" "$SMALL" "$POST_JVS" "$PG_JVS" "$RUNS" "$LEDGER_RUNS"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] || { echo "compare.sh: '$n' is not a positive whole number" >&2; exit 2; }
done

KOR=$ROOT/$BUILD/src/cli/kor
FIGURES=$ROOT/$BUILD/bench/book_figures
POSTING=$ROOT/$BUILD/bench/posting
GLANCE=$ROOT/$BUILD/bench/glance
for p in "$KOR" "$FIGURES" "$POSTING" "$GLANCE"; do
  [ -x "$p" ] || { echo "compare.sh: $p is missing: ninja -C $BUILD kor book_figures posting glance" >&2; exit 1; }
done
for tool in ledger sqlite3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

CACHE=${KOR_BENCH_CACHE:-/tmp/kor-bench-books}
mkdir -p "$CACHE"
TMP=$(mktemp -d /tmp/kor-compare.XXXXXX)
PG_STARTED=0
cleanup() {
  [ "$PG_STARTED" = 1 ] && stop_pg
  rm -rf "$TMP"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen
ACCOUNT=1250 # GLAccountID 250 in the generated chart

say() { printf '%s\n' "$*" >&2; } # progress on stderr, the table on stdout

# --- the books -------------------------------------------------------------

# The posted book of N JVs, built once. A build another process is running
# (its .building folder still growing) is waited for, not started again.
book() {
  local n=$1 folder=$CACHE/posted-$1
  while [ ! -d "$folder" ] && [ -d "$folder.building" ] &&
    [ -n "$(find "$folder.building" -newermt '-10 minutes' -print -quit 2>/dev/null)" ]; do
    say "waiting for $folder (being built by another process)"
    sleep 30
  done
  if [ ! -d "$folder" ]; then
    say "building $folder (once; a million JVs take several minutes)"
    "$FIGURES" build "$n" >&2
  fi
  echo "$folder"
}

# The book as a ledger(1) journal beside it, written once: one transaction
# per JV, one posting per history record under TYPE:NUMBER (Revenue:1250),
# amounts exact to four decimals. (Remove the .ledger files after changing
# the query: a journal that exists is reused.)
journal() {
  local folder=$1 file=$1.ledger
  if [ ! -s "$file" ]; then
    say "writing $file"
    sqlite3 -readonly "file:$folder/company.DAT?immutable=1" >"$file.part" <<'SQL'
.mode list
.headers off
SELECT line FROM (
  SELECT JVID AS jv, 0 AS seq,
         char(10) || replace(TransDate, '-', '/') || ' JV ' || JVNumber || ' ' || TransDescription AS line
    FROM JV WHERE Posted
  UNION ALL
  SELECT h.JVID, h.rowid,
         '    ' || CASE a.AccountType WHEN 1 THEN 'Asset' WHEN 2 THEN 'Liability' WHEN 3 THEN 'Revenue'
                     WHEN 4 THEN 'Expense' ELSE 'Equity' END || ':' || a.GLAccount || '  ' || CASE WHEN h.Amount < 0 THEN '-' ELSE '' END ||
         (abs(h.Amount) / 10000) || '.' || printf('%04d', abs(h.Amount) % 10000)
    FROM GLHist h JOIN GLAccnt a ON a.GLAccountID = h.GLAccountID)
ORDER BY jv, seq;
SQL
    mv "$file.part" "$file"
  fi
  echo "$file"
}

# The period of the book's first JV: the generator leaves JVs in it.
book_period() {
  sqlite3 -readonly "file:$1/company.DAT?immutable=1" "SELECT GLPeriod || '/' || GLYear FROM JV WHERE JVID = 1"
}

# Statements are defined per company: the income statement AutoCreate makes.
income_statement() {
  "$KOR" statement list "$1" >"$TMP/statements"
  cut -f2 "$TMP/statements" | grep -qx 'Income Statement' || "$KOR" statement autocreate "$1" --kind income >&2
}

# --- measuring -------------------------------------------------------------

# Runs a command R times; prints the median wall time in ms and the largest
# peak resident memory in kB. Output goes to files in $TMP or /dev/null.
measure() {
  local runs=$1 i t0 t1 kb peak=0 times=()
  shift
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    if ! /usr/bin/time -f %M -o "$TMP/rss" "$@" >"$TMP/out" 2>"$TMP/err"; then
      say "failed: $*"; cat "$TMP/err" >&2; echo "- -"; return
    fi
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
    kb=$(tail -n 1 "$TMP/rss")
    ((kb > peak)) && peak=$kb
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v kb="$peak" '{a[NR] = $1} END {printf "%.1f %d\n", a[int((NR + 1) / 2)] / 1000, kb}'
}

# One in-process figure: "best_ms first_ms peak_kb rows". The glance
# figure comes from bench/glance (JV count, then the book: a folder or
# --server HOST NAME), the others from book_figures.
figure() {
  local line
  if [ "$1" = glance ]; then
    shift
    if line=$("$GLANCE" "$@" 2>"$TMP/err" | tail -n 1) && [[ $line == "glance "* ]]; then
      read -r _ first best kb <<<"$line"
      echo "$best $first $kb -"
    else
      say "failed: glance $*"; cat "$TMP/err" >&2; echo "- - - -"
    fi
    return
  fi
  if line=$("$FIGURES" "$@" --runs 5 2>"$TMP/err"); then
    read -r _ first best kb rows <<<"$line"
    echo "$best $first $kb $rows"
  else
    say "failed: book_figures $*"; cat "$TMP/err" >&2; echo "- - - -"
  fi
}

# Figures as the table shows them; "-" where there is none.
mb() { awk -v k="$1" 'BEGIN {if (k == "-") print "-"; else printf "%.0f MB", k / 1024}'; }
ms() { awk -v m="$1" 'BEGIN {if (m == "-") print "-"; else if (m >= 1000) printf "%.2f s", m / 1000; else printf "%.1f ms", m}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "-" || b == "-") print "-"; else printf "%.2g", a / b}'; }

# --- the runs ----------------------------------------------------------------

say "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
BIG=$(book "$JVS")
SIZES=("$JVS")
[ "$SMALL" != "$JVS" ] && SIZES=("$SMALL" "$JVS")
declare -A BOOKS PERIODS
for n in "${SIZES[@]}"; do
  BOOKS[$n]=$(book "$n")
  PERIODS[$n]=$(book_period "${BOOKS[$n]}")
  income_statement "${BOOKS[$n]}"
done
PERIOD=${PERIODS[$JVS]}
P=${PERIOD%/*} Y=${PERIOD#*/}
LEDGER_P=$(printf '%d/%02d' "$Y" "$P")

# book_figures figure | label | target | kor command (BOOK stands for the book) | ledger(1) arguments
ROWS=(
  "trial-balance|trial balance $PERIOD|<= 10 ms|report trial-balance BOOK --period $PERIOD --out $TMP/tb.csv|bal -p $LEDGER_P"
  "income-statement|income statement $PERIOD|<= 10 ms|report statement BOOK --title Income\\ Statement --period $PERIOD --out $TMP/is.csv|bal -p $LEDGER_P ^Revenue: ^Expense:"
  "totals|GL totals $Y|<= 10 ms|totals BOOK --year $Y|bal -p $Y"
  "history|history of $ACCOUNT in $PERIOD|<= 10 ms|history BOOK --account $ACCOUNT --year $Y --period $P|reg :$ACCOUNT\$ -p $LEDGER_P"
  "history-list|GL History window opens|<= 100 ms||"
  "gl-first-page|general ledger, first page|<= 0.3 s||"
  "|general ledger, whole period|-|report general-ledger BOOK --period $PERIOD --out $TMP/gl.txt|reg -p $LEDGER_P"
  "jvs-first-page|JV list report, first page|<= 0.3 s||"
  "glance|Company at a Glance opens|<= 0.3 s||"
)

declare -A INPROC CMD LEDGER
for n in "${SIZES[@]}"; do
  say "measuring over ${BOOKS[$n]} (period ${PERIODS[$n]})"
  for row in "${ROWS[@]}"; do
    IFS='|' read -r key label target cmd largs <<<"$row"
    INPROC[$label,$n]="- - - -"
    if [ "$key" = glance ]; then
      INPROC[$label,$n]=$(figure glance "$n" "${BOOKS[$n]}")
    elif [ -n "$key" ]; then
      INPROC[$label,$n]=$(figure "$key" "${BOOKS[$n]}" --period "$PERIOD" --account "$ACCOUNT")
    fi
    if [ -n "$cmd" ]; then
      eval "args=($cmd)"
      args=("${args[@]/#BOOK/${BOOKS[$n]}}")
      CMD[$label,$n]=$(measure "$RUNS" "$KOR" "${args[@]}")
    fi
    if [ -n "$largs" ]; then
      read -r -a largv <<<"$largs"
      j=$(journal "${BOOKS[$n]}")
      # ledger(1) reads the whole journal on every run: the small book once
      # is enough for its memory.
      r=$LEDGER_RUNS
      [ "$n" != "$JVS" ] && r=1
      LEDGER[$label,$n]=$(measure "$r" ledger -f "$j" "${largv[@]}")
    fi
  done
done

say "posting $POST_JVS JVs against the SQLite floor"
"$POSTING" "$POST_JVS" >"$TMP/posting.txt" 2>&1 || cat "$TMP/posting.txt" >&2
POST_S=$(awk '/^posting /{print $2}' "$TMP/posting.txt")
FLOOR_S=$(awk '/^floor /{print $2}' "$TMP/posting.txt")
POST_RATIO=$(awk '/^ratio /{print $3}' "$TMP/posting.txt")
POST_MB=$(awk '/^peak memory /{print $3}' "$TMP/posting.txt")

if [ "$SKIP_PG" = 0 ]; then
  # shellcheck source=scripts/pg.sh
  . "$ROOT/scripts/pg.sh"
  PG_PORT=${PG_PORT:-55522} start_pg
  PG_STARTED=1
  say "posting $POST_JVS JVs on PostgreSQL against its floor"
  "$POSTING" "$POST_JVS" --server >"$TMP/pg-posting.txt" 2>&1 || cat "$TMP/pg-posting.txt" >&2
  PG_POST_S=$(awk '/^posting /{print $2}' "$TMP/pg-posting.txt")
  PG_FLOOR_S=$(awk '/^floor /{print $2}' "$TMP/pg-posting.txt")
  PG_POST_RATIO=$(awk '/^ratio /{print $3}' "$TMP/pg-posting.txt")
  PG_POST_MB=$(awk '/^peak memory /{print $3}' "$TMP/pg-posting.txt")
  PG_DB=kor_bench_posted_$PG_JVS
  say "loading the $PG_JVS-JV book into PostgreSQL"
  t0=$(date +%s)
  declare -A PG_INPROC PG_CMD
  PG_KEYS=(trial-balance history history-list glance)
  for key in "${PG_KEYS[@]}"; do PG_INPROC[$key]="- - - -"; done
  if "$FIGURES" build "$PG_JVS" --server "$PGHOST" "$PG_DB" >/dev/null; then
    PG_LOAD="loaded in $(($(date +%s) - t0)) s"
    for key in trial-balance history history-list; do
      PG_INPROC[$key]=$(figure "$key" --server "$PGHOST" "$PG_DB" --period "$PERIOD" --account "$ACCOUNT")
    done
    PG_INPROC[glance]=$(figure glance "$PG_JVS" --server "$PGHOST" "$PG_DB")
    PG_CMD[trial-balance]=$(measure "$RUNS" "$KOR" report trial-balance --server "$PGHOST" "$PG_DB" --period "$PERIOD" --out "$TMP/tb.csv")
    PG_CMD[history]=$(measure "$RUNS" "$KOR" history --server "$PGHOST" "$PG_DB" --account "$ACCOUNT" --year "$Y" --period "$P")
  else
    PG_LOAD="NOT LOADED (the error is above)"
  fi
fi

# --- the table -----------------------------------------------------------------

recs=$(sqlite3 -readonly "file:$BIG/company.DAT?immutable=1" "SELECT count(*) FROM GLHist")
echo
echo "Kor against its goals, $(date '+%Y-%m-%d %H:%M'), $(nproc) cores shared with other work (load $(cut -d' ' -f1-3 /proc/loadavg))"
echo "Book: $JVS JVs, $recs history records, 500 accounts, 3 years ($BIG); period $PERIOD, account $ACCOUNT"
echo "In-process: best of 5 in one process (first run in brackets); kor command and ledger(1): median wall time"
echo "of $RUNS and $LEDGER_RUNS runs of the whole program; kor/ledger compares the two programs' wall times."
echo
fmt='%-32s %-10s %-22s %-7s %-12s %-10s %-10s %s\n'
printf "$fmt" "figure" "target" "kor in-process" "rows" "kor command" "ledger(1)" "kor/ledger" "ledger(1) command"
printf "$fmt" "------" "------" "--------------" "----" "-----------" "---------" "----------" "-----------------"
for row in "${ROWS[@]}"; do
  IFS='|' read -r key label target cmd largs <<<"$row"
  read -r best first _ rows <<<"${INPROC[$label,$JVS]}"
  c=- l=-
  [ -n "$cmd" ] && read -r c _ <<<"${CMD[$label,$JVS]}"
  [ -n "$largs" ] && read -r l _ <<<"${LEDGER[$label,$JVS]}"
    inproc=-
  [ "$best" != - ] && inproc="$(ms "$best") ($(ms "$first"))"
  printf "$fmt" "$label" "$target" "$inproc" "$rows" "$(ms "$c")" "$(ms "$l")" "$(ratio "$c" "$l")" \
    "${largs:+ledger $largs}"
done
printf "$fmt" "posting $POST_JVS JVs, SQLite" "<= 1.0" "${POST_S:--} s, floor ${FLOOR_S:--} s" "" "" "" "" \
  "ratio posting/floor ${POST_RATIO:--} (target 1.0, aim 0.5), peak ${POST_MB:--} MB"

echo
echo "Peak memory (VmHWM of the in-process run; max RSS of the whole program), by book size:"
mfmt='%-32s %-24s %-24s %s\n'
sizes_label=$(printf '%s / ' "${SIZES[@]}")
sizes_label="${sizes_label% / } JVs"
printf "$mfmt" "figure" "in-process" "kor command" "ledger(1)"
printf "$mfmt" "($sizes_label)" "" "" ""
for row in "${ROWS[@]}"; do
  IFS='|' read -r key label target cmd largs <<<"$row"
  ip="" kc="" lg=""
  for n in "${SIZES[@]}"; do
    read -r _ _ kb _ <<<"${INPROC[$label,$n]}"
    ip+="$(mb "$kb") / "
    if [ -n "$cmd" ]; then read -r _ kb <<<"${CMD[$label,$n]}"; kc+="$(mb "$kb") / "; fi
    if [ -n "$largs" ]; then read -r _ kb <<<"${LEDGER[$label,$n]}"; lg+="$(mb "$kb") / "; fi
  done
    printf "$mfmt" "$label" "${ip% / }" "${kc% / }" "${lg% / }"
done

if [ "$SKIP_PG" = 0 ]; then
  echo
  echo "PostgreSQL (127.0.0.1, throwaway server): a book of $PG_JVS JVs, $PG_LOAD"
    printf "$fmt" "figure" "target" "kor in-process" "rows" "kor command" "" "" "peak: in-process / kor command"
  for key in "${PG_KEYS[@]}"; do
    for row in "${ROWS[@]}"; do [[ $row == "$key|"* ]] && IFS='|' read -r _ label target _ _ <<<"$row"; done
    read -r best first kb rows <<<"${PG_INPROC[$key]}"
    c=- ckb=-
    [ -n "${PG_CMD[$key]:-}" ] && read -r c ckb <<<"${PG_CMD[$key]}"
        printf "$fmt" "$label" "$target" "$(ms "$best") ($(ms "$first"))" "$rows" "$(ms "$c")" "" "" \
      "$(mb "$kb") / $(mb "$ckb")"
  done
    printf "$fmt" "posting $POST_JVS JVs, PostgreSQL" "<= 1.2" "${PG_POST_S:--} s, floor ${PG_FLOOR_S:--} s" "" "" "" "" \
    "ratio posting/floor ${PG_POST_RATIO:--} (target 1.2), peak ${PG_POST_MB:--} MB"
fi
