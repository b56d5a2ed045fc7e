#!/usr/bin/env bash
# Several `kor` processes work on one company at once for a fixed time:
# importing small JV files of the current fiscal year (or the next),
# posting, unposting, asking for year-end (refused while JVs are unposted),
# closing the fiscal year for good (yearend --close) and reconciling a bank
# (every record to a statement date, finished at the balance just shown, or
# the last reconciliation undone). Afterwards every
# JV number is unique in its period, every posted JV has its history
# exactly once, no JV of a closed year is unposted, `kor check` holds (with
# every closed year's carry-forward equal to the year it closed, and every
# reconciliation's marks adding up against the history as it now stands), no
# process waited past its time limit and every refusal was a message of the
# program (no crash, no engine text). Prints one line per action, the
# closed years and the wrong carry-forwards, and last `trials N violations
# V`; exits 0 only when V is 0.
#
# Usage: bench/concurrency/run.sh [--seconds S] [--procs P] [--engine sqlite|pg]
#                                 [--kor PATH] [-v]
#   --seconds  how long the processes work (default 60)
#   --procs    how many work at once (default 5)
#   --engine   sqlite (a company folder, the default) or pg (a PostgreSQL
#              server this script starts on 127.0.0.1 and stops)
#   -v         also lists every distinct refusal with its count
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=60 procs=5 engine=sqlite kor=$root/build/src/cli/kor verbose=
while [ $# -gt 0 ]; do
    case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --procs) procs=$2; shift 2 ;;
    --engine) engine=$2; shift 2 ;;
    --kor) kor=$2; shift 2 ;;
    -v) verbose=1; shift ;;
    *) sed -n '/^# Usage:/,/^[^#]/{/^#/p}' "$0" >&2; exit 2 ;;
    esac
done
[ -x "$kor" ] || { echo "no kor at $kor (scripts/build, or --kor)" >&2; exit 2; }
[[ $engine =~ ^(sqlite|pg)$ ]] || { echo "--engine takes sqlite or pg" >&2; exit 2; }

. "$root/bench/crash/engine.sh"
. "$root/bench/crash/books.sh"
open_workspace kor-concurrency

korat co new --name "Concurrency" --fiscal-year 2004 >/dev/null
accounts=$(korat co "accounts list" | cut -f1)
korat co "bank add" --name Checking --account "$(head -1 <<<"$accounts")" >/dev/null
start_ms=$(($(date +%s%N) / 1000000))
# Files for every year the closing worker can reach in a run.
last_year=2049
for f in 1 2 3 4; do
    # shellcheck disable=SC2086
    write_jvs "$work/jvs$f.csv" 3 2004 $(shuf -e $accounts --random-source=<(yes "$f"))
    sed -i 's/,1,\([0-9]*\),/,0,\1,/' "$work/jvs$f.csv" # no Auto-Reverse: history is one record a line
    for ((y = 2005; y <= last_year; y++)); do sed "s/,2004,2004-/,$y,$y-/" "$work/jvs$f.csv" >"$work/jvs$f-$y.csv"; done
    mv "$work/jvs$f.csv" "$work/jvs$f-2004.csv"
done
# The fiscal year as a worker last saw it: its imports are of that year
# (one in four of the next), so a close always has importers beside it.
# shellcheck disable=SC2046
fiscal_year() { "$kor" company show $(place co) 2>/dev/null | awk -F': ' '$1 == "Fiscal Year" { print $2 }'; }

# One action with its time limit: logs "action exit-code message".
act() {
    local name=$1 rc=0 err
    shift
    err=$(timeout -k 5 60 "$kor" "$@" 2>&1 >/dev/null) || rc=$?
    printf '%s\t%d\t%s\n' "$name" "$rc" "$(head -1 <<<"$err")"
}

worker() {
    local end=$1 closer=$2 jv year
    while [ "$(date +%s)" -lt "$end" ]; do
        if [ "$closer" = 1 ]; then
            # The closing worker: posts, then closes at once, while the
            # importers may be adding JVs of the year between the two.
            act post post $(place co)
            act close yearend $(place co) --close
            # A close narrows the allowed periods to period 1 of the new
            # year, as the company window does: open them for the importers.
            "$kor" company set $(place co) --error-window .. --warn-window .. >/dev/null 2>&1 || true
            sleep 1
            continue
        fi
        case $((RANDOM % 10)) in
        0 | 1 | 2)
            year=$(fiscal_year)
            [ -n "$year" ] && [ $((RANDOM % 4)) = 0 ] && year=$((year + 1))
            [ -n "$year" ] && [ "$year" -le "$last_year" ] &&
                act jv-import jv import $(place co) "$work/jvs$((1 + RANDOM % 4))-$year.csv" ;;
        3 | 4) act post post $(place co) ;;
        5 | 6)
            jv=$("$kor" jv list $(place co) 2>/dev/null | awk -F'\t' '$7 == "Yes" { print $2, $1 }' | shuf -n 1)
            [ -n "$jv" ] && act unpost unpost $(place co) --jv "${jv% *}" --period "${jv#* }" ;;
        7) act yearend yearend $(place co) ;;
        8)
            # A later statement date each time; posting or unposting between
            # the balance shown and the finish must be refused, never stored.
            local date cleared
            date=$(date -d "2004-01-01 + $(( ($(date +%s%N) / 1000000 - start_ms) / 50 )) days" +%F)
            cleared=$("$kor" bank reconcile $(place co) --bank Checking --date "$date" --balance 0 --all 2>/dev/null |
                awk -F'\t' '$1 == "Cleared balance" { print $2 }')
            [ -n "$cleared" ] && act reconcile bank reconcile $(place co) --bank Checking --date "$date" \
                --balance "$cleared" --all --finish ;;
        9) [ $((RANDOM % 3)) = 0 ] && act unreconcile bank unreconcile $(place co) --bank Checking ;;
        esac
    done
}

end=$(($(date +%s) + seconds))
for ((p = 1; p <= procs; p++)); do worker "$end" "$((p == 1))" >"$work/log.$p" & done
wait

# A refusal is clear when it is one line of kor's own: the command's name
# and a message, or an import's FILE:LINE: message, with no engine text in it.
unclear='QSql|SQLITE|sqlite3|ERROR:|libpq|driver|database is locked|Parameter count'
cat "$work"/log.* >"$work/log"
violations=0 total=0
for action in jv-import post unpost yearend close reconcile unreconcile; do
    read -r n ok refused hung crashed vague < <(awk -F'\t' -v a="$action" -v bad="$unclear" '
        $1 == a { n++; if ($2 == 0) ok++; else if ($2 == 124 || $2 == 137) hung++;
                  else if ($2 != 1) crashed++; else if (($3 !~ /^kor / && $3 !~ /\.csv:[0-9]+: /) || $3 ~ bad) vague++; else refused++ }
        END { print n + 0, ok + 0, refused + 0, hung + 0, crashed + 0, vague + 0 }' "$work/log")
    printf '%-10s %s processes %d runs %4d done %4d refused %4d hung %d crashed %d unclear %d\n' \
        "$action" "$engine" "$procs" "$n" "$ok" "$refused" "$hung" "$crashed" "$vague"
    total=$((total + n)) violations=$((violations + hung + crashed + vague))
done
awk -F'\t' '$2 != 0 && ($2 != 1 || ($3 !~ /^kor / && $3 !~ /\.csv:[0-9]+: /) || $3 ~ /'"$unclear"'/)' "$work/log" | sort | uniq -c | sed 's/^/  not clear: /' >&2
[ -n "$verbose" ] && awk -F'\t' '$2 == 1 { print $1 ": " $3 }' "$work/log" | sort | uniq -c | sed 's/^/  refusal: /'

# The books afterwards.
out=$(korat co check 2>&1) || true
[ "$out" = ok ] || { echo "kor check: $(head -3 <<<"$out")"; violations=$((violations + 1)); }
sql() { if [ "$engine" = pg ]; then psql -X -At -w -d kc_co -c "$1"; else sqlite3 "$work/co/company.DAT" "$1"; fi; }
twice=$(sql "SELECT count(*) FROM (SELECT GLYear, GLPeriod, JVNumber FROM JV
             GROUP BY GLYear, GLPeriod, JVNumber HAVING count(*) > 1) d")
[ "$twice" = 0 ] || { echo "JV numbers used twice in a period: $twice"; violations=$((violations + 1)); }
doubled=$(sql "SELECT count(*) FROM JV j WHERE (SELECT count(*) FROM GLHist h WHERE h.JVID = j.JVID)
               <> CASE WHEN j.Posted THEN (SELECT count(*) FROM JVDet d WHERE d.JVID = j.JVID) ELSE 0 END")
[ "$doubled" = 0 ] || { echo "JVs whose history is not their lines once: $doubled"; violations=$((violations + 1)); }
fy=$(fiscal_year)
stray=$(sql "SELECT count(*) FROM JV WHERE NOT Posted AND GLYear < $fy")
[ "$stray" = 0 ] || { echo "unposted JVs in closed years: $stray"; violations=$((violations + 1)); }
wrong=$(grep -c '(carry-forward)' <<<"$out" || true)
echo "closing    $engine closed years $((fy - 2004)) (fiscal year now $fy) wrong carry-forwards $wrong unposted JVs in closed years $stray"
echo "books      $engine JVs $(sql 'SELECT count(*) FROM JV') history $(sql 'SELECT count(*) FROM GLHist'): check $out"
echo "trials $total violations $violations"
[ "$violations" -eq 0 ]
