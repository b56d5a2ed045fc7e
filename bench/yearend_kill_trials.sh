#!/usr/bin/env bash
# Kills `kor yearend` with SIGKILL at random moments, many times, on a posted
# book with many totals rows; after every kill the next year's opening
# balances must be all as before the run or all as a finished run leaves
# them, and `kor check` must hold. Usage:
#   bench/yearend_kill_trials.sh [trials] [sub-accounts] [kor binary]
# (defaults: 50 trials, 400 sub-accounts, build-release/src/cli/kor).
set -euo pipefail
trials=${1:-50}
subs=${2:-400}
kor=${3:-$(cd "$(dirname "$0")/.." && pwd)/build-release/src/cli/kor}
[ -x "$kor" ] || { echo "no kor at $kor (scripts/build Release build-release)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed to read the opening balances" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_LOGGING_RULES='*.warning=false' XDG_RUNTIME_DIR="$work"

"$kor" new "$work/book" --name "Year-end trials" --fiscal-year 2004 >/dev/null
mapfile -t accounts < <("$kor" accounts list "$work/book" | cut -f1)
{ echo "SubAccount,SubAccountName"; for ((s = 1; s <= subs; s++)); do echo "S$s,Sub $s"; done; } >"$work/subs.csv"
"$kor" subaccounts import "$work/book" --level 1 "$work/subs.csv" >/dev/null
# One JV per sub-account and account pair: every pair gets a totals row.
awk -v subs="$subs" -v list="${accounts[*]}" 'BEGIN {
    split(list, acc, " "); m = length(acc); n = 0;
    print "JV,Period,Year,Date,Description,GLAccount,Sub1,Amount";
    for (s = 1; s <= subs; s++) for (i = 1; i <= m; i++) {
        n++; p = 1 + n % 12; d = sprintf("2004-%02d-15", p); a = 1 + (n * 37 % 100000) / 100;
        printf "%d,%d,2004,%s,Trial,%s,S%d,%.2f\n", n, p, d, acc[i], s, a;
        printf "%d,%d,2004,%s,Trial,%s,S%d,%.2f\n", n, p, d, acc[1 + i % m], s, -a;
    } }' >"$work/jvs.csv"
"$kor" jv import "$work/book" "$work/jvs.csv" >/dev/null
"$kor" post "$work/book" >/dev/null
openings() {
    sqlite3 "$1/company.DAT" "SELECT GLAccountID, ifnull(SubAccount1ID, ''), ifnull(OpeningBal, '') FROM GLActual
                               WHERE GLYear = 2005 ORDER BY 1, 2" | md5sum
}
old=$(openings "$work/book")
cp -r "$work/book" "$work/fresh"
start=$(date +%s%N)
"$kor" yearend "$work/fresh" >/dev/null
full_ms=$(( ($(date +%s%N) - start) / 1000000 ))
new=$(openings "$work/fresh")
rows=$(sqlite3 "$work/book/company.DAT" "SELECT count(*) FROM GLActual WHERE GLYear = 2004")
echo "a whole run carries $rows rows in $full_ms ms"

failures=0
for ((t = 1; t <= trials; t++)); do
    rm -rf "$work/trial"
    cp -r "$work/book" "$work/trial"
    "$kor" yearend "$work/trial" >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v ms="$full_ms" -v s="$RANDOM" 'BEGIN { srand(s); printf "%.3f", rand() * ms / 1000 }')"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    now=$(openings "$work/trial")
    state=torn
    [ "$now" = "$old" ] && state=old
    [ "$now" = "$new" ] && state=new
    [ "$("$kor" check "$work/trial")" = ok ] || state="$state, kor check failed"
    echo "trial $t: $state"
    [ "$state" = old ] || [ "$state" = new ] || failures=$((failures + 1))
done
echo "$trials trials, $failures failures"
[ "$failures" -eq 0 ]
