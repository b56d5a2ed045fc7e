#!/usr/bin/env bash
# Kills `kor post` with SIGKILL at random moments, many times, on a book of
# unposted JVs; after every kill `kor check` must hold (each JV posted whole
# or not at all, totals equal to history), the audit trail must be whole and
# its posting entries must count exactly the JVs posted (a committed batch
# and its entry land together or not at all), and a last full run must
# finish the posting. Usage: bench/post_kill_trials.sh [trials] [JVs] [kor binary]
# (defaults: 50 trials, 30000 JVs, build-release/src/cli/kor).
set -euo pipefail
trials=${1:-50}
jvs=${2:-30000}
kor=${3:-$(cd "$(dirname "$0")/.." && pwd)/build-release/src/cli/kor}
[ -x "$kor" ] || { echo "no kor at $kor (scripts/build Release build-release)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_LOGGING_RULES='*.warning=false' XDG_RUNTIME_DIR="$work"

"$kor" new "$work/book" --name "Kill trials" --fiscal-year 2004 >/dev/null
mapfile -t accounts < <("$kor" accounts list "$work/book" | cut -f1)
# Four lines a JV, balanced, spread over every starter account and period.
awk -v n="$jvs" -v list="${accounts[*]}" 'BEGIN {
    split(list, acc, " "); m = length(acc); srand(7);
    print "JV,Period,Year,Date,Description,AutoReverse,GLAccount,Amount";
    for (i = 1; i <= n; i++) {
        p = 1 + i % 12; a = 1 + int(rand() * 100000) / 100; b = 1 + int(rand() * 100000) / 100;
        d = sprintf("2004-%02d-15", p); r = (i % 9 == 0) ? 1 : 0;
        printf "%d,%d,2004,%s,Trial %d,%d,%s,%.2f\n", i, p, d, i, r, acc[1 + i % m], a;
        printf "%d,%d,2004,%s,Trial %d,%d,%s,%.2f\n", i, p, d, i, r, acc[1 + (i * 7) % m], b;
        printf "%d,%d,2004,%s,Trial %d,%d,%s,%.2f\n", i, p, d, i, r, acc[1 + (i * 3) % m], -a;
        printf "%d,%d,2004,%s,Trial %d,%d,%s,%.2f\n", i, p, d, i, r, acc[1 + (i * 5) % m], -b;
    } }' >"$work/jvs.csv"
"$kor" jv import "$work/book" "$work/jvs.csv" >/dev/null
cp -r "$work/book" "$work/pristine"
cp -r "$work/pristine" "$work/fresh"

# How long a whole run takes bounds where the kills land.
start=$(date +%s%N)
"$kor" post "$work/fresh" >/dev/null
full_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "a whole run posts $jvs JVs in $full_ms ms"

# The JVs the audit trail's posting entries account for.
posted_by_trail() {
    "$kor" audit list "$1" --table JV | awk -F'\t' '$5 == "Posting run"' |
        { grep -o '"jvs":[0-9]*' || true; } | awk -F: '{ n += $2 } END { print n + 0 }'
}

failures=0
for ((t = 1; t <= trials; t++)); do
    "$kor" post "$work/book" >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v ms="$full_ms" -v s="$RANDOM" 'BEGIN { srand(s); printf "%.3f", rand() * ms / 1000 }')"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if ! out=$("$kor" check "$work/book" 2>&1) || [ "$out" != ok ]; then
        echo "trial $t: kor check failed:" >&2
        echo "$out" | head -5 >&2
        failures=$((failures + 1))
    fi
    unposted=$("$kor" jv list "$work/book" --unposted | wc -l)
    if ! audit=$("$kor" audit verify "$work/book" 2>&1); then
        echo "trial $t: $audit" >&2
        failures=$((failures + 1))
    fi
    logged=$(posted_by_trail "$work/book")
    if [ "$logged" -ne $((jvs - unposted)) ]; then
        echo "trial $t: the audit trail logs $logged JVs posted, the book $((jvs - unposted))" >&2
        failures=$((failures + 1))
    fi
    echo "trial $t: $unposted JVs still unposted, check ok, audit trail whole"
    if [ "$unposted" -eq 0 ]; then # the run finished before the kill: start again
        rm -rf "$work/book"
        cp -r "$work/pristine" "$work/book"
    fi
done
"$kor" post "$work/book" >/dev/null
[ "$("$kor" check "$work/book")" = ok ] || failures=$((failures + 1))
echo "$trials trials, $failures failures"
[ "$failures" -eq 0 ]
