#!/usr/bin/env bash
# Kills `kor` with SIGKILL at a random moment of each operation that writes
# a company, many times, and checks after every kill that `kor check` holds
# and that the operation left its data all as before or all as after (or
# its own invariant). Prints one line per operation and last
# `trials N violations V`; exits 0 only when V is 0.
#
# Usage: bench/crash/run.sh [--trials N] [--engine sqlite|pg] [--op NAME]
#                           [--scale K] [--kor PATH]
#   --trials  trials in all, shared out over the operations (default 50)
#   --engine  sqlite (company folders, the default) or pg (a PostgreSQL
#             server this script starts on 127.0.0.1 and stops)
#   --op      only these operations, space-separated (post, unpost, jv-import, jv-copy,
#             accounts-import, budget-import, yearend, yearend-close, sample, backup,
#             pack, import, bank-import, bank-accept, bank-reconcile, bank-unreconcile,
#             statement-import, statement-export)
#   --scale   multiplies the books' sizes (default 1: a run of about a second)
#   --kor     the kor binary (default build/src/cli/kor)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
trials=50 engine=sqlite only= scale=1 kor=$root/build/src/cli/kor
while [ $# -gt 0 ]; do
    case $1 in
    --trials) trials=$2; shift 2 ;;
    --engine) engine=$2; shift 2 ;;
    --op) only=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --kor) kor=$2; shift 2 ;;
    *) sed -n '/^# Usage:/,/^[^#]/{/^#/p}' "$0" >&2; exit 2 ;;
    esac
done
[ -x "$kor" ] || { echo "no kor at $kor (scripts/build, or --kor)" >&2; exit 2; }
[[ $engine =~ ^(sqlite|pg)$ ]] || { echo "--engine takes sqlite or pg" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed to compare the data" >&2; exit 2; }

. "$here/engine.sh"
. "$here/books.sh"
. "$here/ops.sh"
. "$here/verdict.sh"
ops=${only:-$ALL_OPS}
for op in $ops; do
    declare -F "act_$op" >/dev/null || { echo "no operation '$op'; there are: $ALL_OPS" >&2; exit 2; }
done

open_workspace kor-crash

# One kill of OP's act on company CO after up to FULL_MS; prints what went
# wrong, if anything, and fails then.
trial() {
    local op=$1 book=$2 co=$3 full_ms=$4 pid
    if exists "$book"; then clone "$book" "$co"; else drop "$co"; fi
    (KOR_EXEC=1 "act_$op" "$co") >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v ms="$full_ms" -v s="$RANDOM" 'BEGIN { srand(s); printf "%.3f", rand() * ms / 1000 }')"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    judge "$op" "$co"
}

if [ "$engine" = pg ]; then
    for op in $FOLDER_OPS; do
        [[ " $ops " == *" $op "* ]] || continue
        echo "$op: not run (folder companies only)"
        ops=$(tr ' ' '\n' <<<"$ops" | grep -vx "$op" | tr '\n' ' ')
    done
fi
total=0 violations=0
count=$(wc -w <<<"$ops")
for op in $ops; do
    n=$(( trials / count + (trials % count > 0 ? 1 : 0) ))
    [ $((total + n)) -gt "$trials" ] && n=$((trials - total))
    [ "$n" -gt 0 ] || continue
    co=${op//-/_}
    measure "$op"
    bad=0
    declare -A seen=([old]=0 [new]=0 [between]=0)
    for ((t = 1; t <= n; t++)); do
        if ! got=$(trial "$op" "$book" "${co}_t" "$full_ms"); then
            bad=$((bad + 1))
            echo "$op trial $t: $got" >&2
        else
            seen[$got]=$((${seen[$got]} + 1))
        fi
    done
    printf '%-16s %s trials %4d violations %d  (whole run %d ms; after the kill: %d as before, %d as after, %d between)\n' \
        "$op" "$engine" "$n" "$bad" "$full_ms" "${seen[old]}" "${seen[new]}" "${seen[between]}"
    total=$((total + n)) violations=$((violations + bad))
    forget "$op"; drop "${co}_t"
done
echo "trials $total violations $violations"
[ "$violations" -eq 0 ]
