#!/usr/bin/env bash
# Hostile input for `kor`, case by case: damaged company files, SQL
# metacharacters and 10,000-character strings in text fields and filters,
# malformed bank statement files (OFX, CAMT.053, CSV), a read-only company
# folder and a full disk, and files at hostile names (company files, planted
# links, FIFOs, Latin-1). A case is handled when kor
# neither crashes nor hangs, answers as the case expects (done, or refused
# with a message of its own), and the company afterwards is as the case
# says (unchanged, checked whole, or mended by pack). Prints one line per
# case and last `cases N handled H`; exits 0 only when every case is handled.
# Usage: bench/hostile/run.sh [--kor PATH]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
kor=$root/build/src/cli/kor
[ "${1:-}" = --kor ] && kor=$2
[ -x "$kor" ] || { echo "no kor at $kor (scripts/build, or --kor)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed" >&2; exit 2; }

engine=sqlite
skip_tables=JVCtl # JV numbers drawn for an import that then fails stay used
. "$root/bench/crash/engine.sh"
. "$root/bench/crash/books.sh"
work=$(mktemp -d /tmp/kor-hostile.XXXXXX)
mounts=()
cleanup() {
    local m
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
export QT_LOGGING_RULES='*.warning=false' XDG_RUNTIME_DIR="$work" KOR_HOME="$work/home"
mkdir -p "$work/home"

cases=0 handled=0
# Engine text that should never reach the user unexplained.
raw='QSql|SQLITE_|libpq|Parameter count|near "|syntax error|unrecognized token'

# outcome EXPECT COMMAND...: runs kor and prints "ok" or what was wrong.
# EXPECT: done (exit 0), refused (exit 1 or 2 with kor's message) or either.
outcome() {
    local expect=$1 rc=0 out
    shift
    out=$(timeout -k 5 60 "$kor" "$@" 2>&1 </dev/null) || rc=$?
    printf '%s\n' "$out" >"$work/last.out"
    case $rc in
    0) [ "$expect" != refused ] || { echo "done where a refusal was due"; return; } ;;
    1 | 2)
        [ "$expect" != done ] || { echo "refused: $(head -1 <<<"$out")"; return; }
        grep -q '^kor\|^Usage\|damaged\|Pack' <<<"$out" || { echo "refused without a message: $(head -1 <<<"$out")"; return; } ;;
    124 | 137) echo "hung"; return ;;
    *) echo "crashed (exit $rc): $(head -1 <<<"$out")"; return ;;
    esac
    if grep -Eq "$raw" <<<"$out"; then echo "engine text shown: $(grep -Em1 "$raw" <<<"$out")"; return; fi
    echo ok
}

# verdict NAME PROBLEM...: one line per case; PROBLEM is empty or "ok" when handled.
verdict() {
    local name=$1 problem=""
    shift
    for p in "$@"; do [ "$p" = ok ] || [ -z "$p" ] || problem="${problem:+$problem; }$p"; done
    cases=$((cases + 1))
    if [ -z "$problem" ]; then
        handled=$((handled + 1))
        printf '%-44s handled%s\n' "$name" "${note:+ ($note)}"
    else
        printf '%-44s NOT handled: %s\n' "$name" "$problem"
    fi
    note=
}

whole() { # the company checks whole
    local out
    out=$("$kor" check "$1" --full 2>&1) && [ "$out" = ok ] && echo ok || echo "kor check: $(head -1 <<<"$out")"
}
unchanged() { [ "$(fingerprint "$1")" = "$2" ] && echo ok || echo "the company changed"; }

. "$here/damaged.sh"
. "$here/text.sh"
. "$here/storage.sh"
. "$here/statements.sh"
. "$here/files.sh"

"$kor" new "$work/base" --name "Hostile" --fiscal-year 2004 >/dev/null
write_jvs "$work/base.csv" 300 2004 $("$kor" accounts list "$work/base" | cut -f1)
"$kor" jv import "$work/base" "$work/base.csv" >/dev/null
"$kor" post "$work/base" >/dev/null
note=
damaged_files
text_fields
statement_files
read_only_folder
full_disk
files_and_paths
echo "cases $cases handled $handled"
[ "$handled" -eq "$cases" ]
