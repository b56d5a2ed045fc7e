#!/usr/bin/env bash
# Fails the disk under `kor`: for each operation that writes a company, the
# operation is run again and again on a fresh copy with the Nth file-system
# call (write, pwrite, fsync, ftruncate, rename) failing with EIO or ENOSPC,
# N = 1, 2, ... until the operation no longer makes N such calls. After each
# failure kor must have said so (exit code 1, one line on standard error,
# never 0), and the books must hold as after a kill (../crash/verdict.sh:
# kor check, kor audit verify, all as before or all as after, or the
# operation's own check). The audit trail's anchor beside the company is
# the one write that may fail unreported (see inject). Prints one line per
# operation and mode and last `injections N violations V`; exits 0 only
# when V is 0.
#
# Usage: bench/iofault/run.sh [--op NAMES] [--modes MODES] [--scale K]
#                             [--every S | --spread K] [--limit M]
#                             [--kor PATH] [--shim PATH]
#   --op      only these operations, space-separated (default: all of
#             ../crash/ops.sh's but sample and import)
#   --modes   how the call fails, space-separated, of EIO, ENOSPC, EIO+ and
#             ENOSPC+ (+: every later call fails as well, a disk that stays
#             broken or full); default "EIO ENOSPC+"
#   --scale   multiplies the books' sizes (default 0.05: a few hundred calls)
#   --every   fail only every S-th call (N = 1, 1 + S, ...; default 1)
#   --spread  fail about K calls spread over all the operation makes (the
#             short form; the calls are counted in a run without a fault)
#   --limit   at most M injections per operation and mode (default: no limit)
#   --kor     the kor binary (default build/src/cli/kor)
#   --shim    the fault library (default build/bench/iofault/libkor_iofault.so)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
only= modes="EIO ENOSPC+" scale=0.05 every=1 spread=0 limit=0
kor=$root/build/src/cli/kor shim=$root/build/bench/iofault/libkor_iofault.so
while [ $# -gt 0 ]; do
    case $1 in
    --op) only=$2; shift 2 ;;
    --modes) modes=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --every) every=$2; shift 2 ;;
    --spread) spread=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    --kor) kor=$2; shift 2 ;;
    --shim) shim=$2; shift 2 ;;
    *) sed -n '/^# Usage:/,/^[^#]/{/^#/p}' "$0" >&2; exit 2 ;;
    esac
done
[ -x "$kor" ] || { echo "no kor at $kor (scripts/build, or --kor)" >&2; exit 2; }
[ -f "$shim" ] || { echo "no fault library at $shim (scripts/build, or --shim)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed to compare the data" >&2; exit 2; }
for mode in $modes; do
    [[ $mode =~ ^(EIO|ENOSPC)\+?$ ]] || { echo "--modes takes EIO, ENOSPC, EIO+ and ENOSPC+" >&2; exit 2; }
done
kor=$(realpath "$kor") shim=$(realpath "$shim")

engine=sqlite # the faults are the file system's: company folders only
crash=$here/../crash
. "$crash/engine.sh"
. "$crash/books.sh"
. "$crash/ops.sh"
. "$crash/verdict.sh"
# The sample and a previous version's import start from a new folder each
# time and write what a kill already proves; they run when asked for.
ops=${only:-$(tr ' ' '\n' <<<"$ALL_OPS" | grep -vxE 'sample|import' | tr '\n' ' ')}
for op in $ops; do
    declare -F "act_$op" >/dev/null || { echo "no operation '$op'; there are: $ALL_OPS" >&2; exit 2; }
done

open_workspace kor-iofault
# Under AddressSanitizer the shim comes before the sanitizer's runtime in the
# preload list, which the runtime refuses unless told that this is meant;
# the shim's calls still reach the runtime's own wrappers behind it.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0

# Runs OP on company CO with the Nth call failing as MODE says; prints
# "unreached" when OP made fewer calls (and then ran whole), else the
# verdict (judge's old, new or between); or prints what is wrong and fails.
inject() {
    local op=$1 book=$2 co=$3 n=$4 mode=$5 rc=0 err fault
    if exists "$book"; then clone "$book" "$co"; else drop "$co"; fi
    rm -f "$work/fault.log"
    err=$(
        export LD_PRELOAD=$shim KOR_FAULT_AT=$n KOR_FAULT_ERRNO=${mode%+} KOR_FAULT_LOG=$work/fault.log
        [[ $mode == *+ ]] && export KOR_FAULT_STICKY=1
        "act_$op" "$co" 2>&1 >/dev/null
    ) || rc=$?
    fault=$(grep '^fault ' "$work/fault.log" 2>/dev/null || true)
    if [ -z "$fault" ]; then
        [ "$rc" -eq 0 ] || { echo "failed with no fault: $(head -2 <<<"$err")"; return 1; }
        echo unreached
        return 0
    fi
    fault=${fault#fault $n }
    if [ "$rc" -eq 0 ] && [[ $fault == fsync-clean* ]]; then
        # A sync of a file already synced with nothing written since: its
        # failure puts nothing at risk, and the run may go on.
        judge "$op" "$co" >/dev/null || { echo "$fault failed: $(judge "$op" "$co")"; return 1; }
        echo absorbed
        return 0
    fi
    if [ "$rc" -eq 0 ] && [[ $fault == "write "*/company.ANC ]]; then
        # The audit trail's head is appended beside the company after the
        # commit, and a failed append is by design no failure of the
        # operation: the books must be as after it, and kor audit verify
        # must say that the newest entries are not yet anchored.
        got=$(judge "$op" "$co") || { echo "$fault failed: $got"; return 1; }
        [ "$(fingerprint "$(call subject "$op" "$co")")" = "$new" ] ||
            { echo "$fault failed: the data is not as after, yet kor reported success"; return 1; }
        korat "$(call subject "$op" "$co")" "audit verify" 2>&1 | grep -q "not yet anchored" ||
            { echo "$fault failed, and kor audit verify does not say the anchor lags"; return 1; }
        echo lagging
        return 0
    fi
    [ "$rc" -ne 0 ] || { echo "$fault failed, and kor reported success"; return 1; }
    [ "$rc" -eq 1 ] && [ -n "$err" ] && [ "$(wc -l <<<"$err")" -eq 1 ] ||
        { echo "$fault failed: exit $rc, standard error: $(head -3 <<<"$err")"; return 1; }
    judge "$op" "$co" | sed "s|^|$fault: |"
    return "${PIPESTATUS[0]}"
}

# How many counted calls OP makes when none fails.
count_calls() {
    local op=$1 co=${1//-/_}_t
    if exists "$book"; then clone "$book" "$co"; else drop "$co"; fi
    rm -f "$work/fault.log"
    (export LD_PRELOAD=$shim KOR_FAULT_AT=0 KOR_FAULT_LOG=$work/fault.log; "act_$op" "$co" >/dev/null 2>&1)
    # Helpers the act runs (a cat in its arguments) count their own: kor's is the largest.
    sed -n 's/^calls //p' "$work/fault.log" | sort -n | tail -1
}

total=0 violations=0
for op in $ops; do
    co=${op//-/_}
    measure "$op"
    calls=$(count_calls "$op")
    step=$every
    [ "$spread" -gt 0 ] && step=$(( calls > spread ? calls / spread : 1 ))
    for mode in $modes; do
        bad=0 runs=0
        declare -A seen=([old]=0 [new]=0 [between]=0 [absorbed]=0 [lagging]=0)
        for ((n = 1; limit == 0 || runs < limit; n += step)); do
            if ! got=$(inject "$op" "$book" "${co}_t" "$n" "$mode"); then
                bad=$((bad + 1))
                echo "$op $mode call $n: $got" >&2
            elif [ "$got" = unreached ]; then
                break
            else
                seen[${got##* }]=$((${seen[${got##* }]} + 1))
            fi
            runs=$((runs + 1))
        done
        printf '%-16s %-7s injections %5d violations %d  (of %d calls; after the fault: %d as before, %d as after, %d between; %d clean syncs absorbed, %d anchors lagging)\n' \
            "$op" "$mode" "$runs" "$bad" "$calls" "${seen[old]}" "${seen[new]}" "${seen[between]}" "${seen[absorbed]}" "${seen[lagging]}"
        total=$((total + runs)) violations=$((violations + bad))
    done
    forget "$op"; drop "${co}_t"
done
echo "injections $total violations $violations"
[ "$violations" -eq 0 ]
