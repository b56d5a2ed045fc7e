#!/usr/bin/env bash
# The forced race of a year-end close against a JV import: on a company with
# 2004's first JVs posted, a big import of 2004 JVs starts, and after a
# random delay (within the import's own time) `kor yearend --close` runs
# beside it. Whatever wins, no JV may be left in the closed year: when the
# close went through, no JV of 2004 is unposted and, after posting, `kor
# check` holds (every carry-forward equals the year it closed). Prints the
# outcomes and last `trials N violations V`; exits 0 only when V is 0.
#
# Usage: bench/concurrency/yearend-race.sh [--trials N] [--jvs N]
#                                          [--engine sqlite|pg] [--kor PATH]
#   --trials  races to run (default 100)
#   --jvs     JVs in the big import (default 3000)
#   --engine  sqlite (a company folder, the default) or pg (a PostgreSQL
#             server this script starts on 127.0.0.1 and stops)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
trials=100 jvs=3000 engine=sqlite kor=$root/build/src/cli/kor
while [ $# -gt 0 ]; do
    case $1 in
    --trials) trials=$2; shift 2 ;;
    --jvs) jvs=$2; shift 2 ;;
    --engine) engine=$2; shift 2 ;;
    --kor) kor=$2; shift 2 ;;
    *) sed -n '/^# Usage:/,/^[^#]/{/^#/p}' "$0" >&2; exit 2 ;;
    esac
done
[ -x "$kor" ] || { echo "no kor at $kor (scripts/build, or --kor)" >&2; exit 2; }
[[ $engine =~ ^(sqlite|pg)$ ]] || { echo "--engine takes sqlite or pg" >&2; exit 2; }

. "$root/bench/crash/engine.sh"
. "$root/bench/crash/books.sh"
open_workspace kor-yearend-race
sql() { if [ "$engine" = pg ]; then psql -X -At -w -d "kc_$1" -c "$2"; else sqlite3 "$work/$1/company.DAT" "$2"; fi; }

korat base new --name "Race" --fiscal-year 2004 >/dev/null
accounts=$(korat base "accounts list" | cut -f1)
# shellcheck disable=SC2086
write_jvs "$work/first.csv" 20 2004 $accounts
# shellcheck disable=SC2086
write_jvs "$work/big.csv" "$jvs" 2004 $accounts
korat base "jv import" "$work/first.csv" >/dev/null
korat base post >/dev/null
# How long the big import takes alone: the close starts within that time.
clone base timing
start=$(date +%s%N)
korat timing "jv import" "$work/big.csv" >/dev/null
span=$((($(date +%s%N) - start) / 1000000))
drop timing
echo "big import alone: $jvs JVs in $span ms"

violations=0 closed=0 imported=0 both=0 neither=0
for ((t = 1; t <= trials; t++)); do
    clone base race
    delay=$((RANDOM % (span + 1)))
    korat race "jv import" "$work/big.csv" >/dev/null 2>"$work/import.err" &
    pid=$!
    sleep "$(awk -v d="$delay" 'BEGIN { printf "%.3f", d / 1000 }')"
    rc_close=0 rc_import=0
    korat race yearend --close >/dev/null 2>"$work/close.err" || rc_close=$?
    wait "$pid" || rc_import=$?
    [ "$rc_close" = 0 ] && closed=$((closed + 1))
    [ "$rc_import" = 0 ] && imported=$((imported + 1))
    [ "$rc_close" = 0 ] && [ "$rc_import" = 0 ] && both=$((both + 1))
    [ "$rc_close" != 0 ] && [ "$rc_import" != 0 ] && neither=$((neither + 1))
    bad=
    for rc in $rc_close $rc_import; do [[ $rc =~ ^[01]$ ]] || bad="a process ended with $rc"; done
    if [ "$rc_close" = 0 ]; then
        stray=$(sql race "SELECT count(*) FROM JV WHERE NOT Posted AND GLYear = 2004")
        [ "$stray" = 0 ] || bad="$stray unposted JVs in the closed year"
    fi
    korat race post >/dev/null 2>&1 || true
    out=$(korat race check 2>&1) || true
    [ "$out" = ok ] || bad="${bad:+$bad; }kor check: $(head -2 <<<"$out" | tr '\n' ' ')"
    if [ -n "$bad" ]; then
        violations=$((violations + 1))
        echo "trial $t (close after $delay ms, close $rc_close, import $rc_import): $bad"
        echo "  close: $(head -1 "$work/close.err")  import: $(head -1 "$work/import.err")"
    fi
done
drop race
echo "races $engine $trials: closed $closed, imports stored $imported, both $both, neither $neither"
echo "trials $trials violations $violations"
[ "$violations" -eq 0 ]
