#!/usr/bin/env bash
# Restarts the PostgreSQL server (pg_ctl restart -m immediate) at a random
# moment of a running `kor post`, many times, and checks after each: the
# interrupted kor ended with one clear line naming the server, kor check and
# kor audit verify pass, every JV is posted whole or not at all (the audit
# trail counts exactly the JVs posted), and the next `kor post` finishes the
# books exactly as one uninterrupted run leaves them. Prints one line and
# last `trials N violations V`; exits 0 only when V is 0.
#
# Usage: bench/server/run.sh [--trials N] [--jvs N] [--kor PATH]
#   --trials  restarts (default 20)
#   --jvs     unposted JVs in the book (default 3000)
#   --kor     the kor binary (default build/src/cli/kor)
# The server is this script's own, on a free loopback port; it is stopped
# at the end. Exits 77 when the PostgreSQL server binaries are not installed
# (1 when KOR_REQUIRE_PG is set).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
trials=20 jvs=3000 kor=$root/build/src/cli/kor
while [ $# -gt 0 ]; do
    case $1 in
    --trials) trials=$2; shift 2 ;;
    --jvs) jvs=$2; shift 2 ;;
    --kor) kor=$2; shift 2 ;;
    *) sed -n '/^# Usage:/,/^[^#]/{/^#/p}' "$0" >&2; exit 2 ;;
    esac
done
[ -x "$kor" ] || { echo "no kor at $kor (scripts/build, or --kor)" >&2; exit 2; }

. "$root/scripts/pg.sh"
bin=$(_pg_bin)
if [ -z "$bin" ] || [ ! -x "$bin/pg_ctl" ] || ! id postgres >/dev/null 2>&1; then
    if [ -n "${KOR_REQUIRE_PG:-}" ]; then
        echo "server restarts: no PostgreSQL server installed, and KOR_REQUIRE_PG is set" >&2
        exit 1
    fi
    echo "server restarts: skipped (no PostgreSQL server installed)"
    exit 77
fi
engine=pg scale=1
. "$root/bench/crash/engine.sh"
. "$root/bench/crash/books.sh"
. "$root/bench/crash/ops.sh"

work=$(mktemp -d /tmp/kor-server.XXXXXX)
chmod 755 "$work"
cleanup() {
    stop_pg
    rm -rf "$work"
}
trap cleanup EXIT
unset PG_PORT
start_pg >/dev/null
export QT_LOGGING_RULES='*.warning=false' XDG_RUNTIME_DIR="$work" KOR_HOME="$work/home"
mkdir -p "$work/home"

restart_server() {
    _pg_as "$bin/pg_ctl" -D "$PG_ROOT/data" -l "$PG_ROOT/server.log" -m immediate -w -t 60 restart >/dev/null
}

# The book: $jvs unposted JVs; the reference: the same book posted in one run.
new_book book_0
write_jvs "$work/post.csv" "$jvs" 2004 $(starter_accounts book_0)
korat book_0 "jv import" "$work/post.csv" >/dev/null
clone book_0 book_full
start=$(date +%s%N)
korat book_full post >/dev/null
full_ms=$(( ($(date +%s%N) - start) / 1000000 ))

# What an interrupted kor may say: one line, in kor's words, naming the server.
clear_message() {
    local err=$1
    [ "$(wc -l <"$err")" -eq 1 ] || return 1
    grep -Eq "^kor post: (The connection to the server '$PGHOST' \(database 'kc_book_t'\) was lost|The server '$PGHOST' \(database 'kc_book_t'\) cannot be reached|Unable to connect to the database server '$PGHOST')" "$err" || return 1
    ! grep -Eiq 'FATAL|WARNING|terminating connection|server closed the connection|could not connect|SQLSTATE|DETAIL' "$err"
}

# One restart under kor post after up to $full_ms; prints what went wrong,
# if anything, and fails then; else prints how kor ended.
trial() {
    local pid rc out
    clone book_0 book_t
    "$kor" post $(place book_t) >"$work/out" 2>"$work/err" &
    pid=$!
    sleep "$(awk -v ms="$full_ms" -v s="$RANDOM" 'BEGIN { srand(s); printf "%.3f", rand() * ms / 1000 }')"
    restart_server
    rc=0
    wait "$pid" || rc=$?
    if [ "$rc" -ne 0 ] && ! clear_message "$work/err"; then
        echo "kor post exit $rc, not one clear line: $(head -c 300 "$work/err" | tr '\n' ' ')"
        return 1
    fi
    out=$(korat book_t check 2>&1) && [ "$out" = ok ] || { echo "kor check: $(head -3 <<<"$out")"; return 1; }
    out=$(korat book_t "audit verify" 2>&1) || { echo "kor audit verify: $(head -3 <<<"$out")"; return 1; }
    # Each JV posted whole or not at all, the trail counting exactly those,
    # and posting again finishing the books of one whole run.
    out=$(after_post book_t 2>&1) || { echo "$out"; return 1; }
    if [ "$rc" -eq 0 ]; then echo finished; else echo interrupted; fi
}

bad=0 interrupted=0 finished=0
for ((t = 1; t <= trials; t++)); do
    if ! got=$(trial); then
        bad=$((bad + 1))
        echo "server restart trial $t: $got" >&2
    elif [ "$got" = interrupted ]; then
        interrupted=$((interrupted + 1))
    else
        finished=$((finished + 1))
    fi
done
drop book_0; drop book_full; drop book_t
printf 'server-restart   pg trials %4d violations %d  (%d JVs; whole run %d ms; kor post interrupted %d, done before the restart %d)\n' \
    "$trials" "$bad" "$jvs" "$full_ms" "$interrupted" "$finished"
echo "trials $trials violations $bad"
[ "$bad" -eq 0 ]
