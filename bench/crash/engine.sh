# Where a trial company lives and how it is copied, compared and removed, on
# either engine. Sourced by run.sh; needs $engine, $kor and $work.

# A fresh work folder for a run (PREFIX names it) in $work, holding kor's
# program folder; on PostgreSQL a throwaway server. Both go at exit.
open_workspace() {
    work=$(mktemp -d "/tmp/$1.XXXXXX")
    chmod 755 "$work"
    trap close_workspace EXIT
    if [ "$engine" = pg ]; then
        . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/pg.sh"
        start_pg >/dev/null
    fi
    export QT_LOGGING_RULES='*.warning=false' XDG_RUNTIME_DIR="$work" KOR_HOME="$work/home"
    mkdir -p "$work/home"
}

close_workspace() {
    [ "$engine" = pg ] && stop_pg
    rm -rf "$work"
}

# The `kor` arguments that name company NAME.
place() {
    if [ "$engine" = pg ]; then echo "--server $PGHOST kc_$1"; else echo "$work/$1"; fi
}

# Runs kor on company NAME: korat NAME COMMAND [ARGS...] (the place goes after
# the command words, which are given as one string: "jv import"). With
# KOR_EXEC set, kor replaces the shell, so that a kill reaches kor itself.
korat() {
    local name=$1 words=$2
    shift 2
    # shellcheck disable=SC2046,SC2086
    if [ -n "${KOR_EXEC:-}" ]; then
        exec "$kor" $words $(place "$name") "$@"
    fi
    "$kor" $words $(place "$name") "$@"
}

psql_admin() { PGOPTIONS='-c client_min_messages=warning' psql -X -q -w -v ON_ERROR_STOP=1 -d postgres -c "$1" >/dev/null; }

# A server company keeps its audit trail's key and anchor in its database's
# comment, which a copy by template does not take along.
keep_comment() {
    local comment
    comment=$(psql -X -At -w -d postgres -c "SELECT shobj_description(oid, 'pg_database') FROM pg_database
                                             WHERE datname = 'kc_$1'")
    # Committed before any trial's restart can come: the test server does
    # not wait for its log otherwise.
    [ -z "$comment" ] || PGOPTIONS='-c client_min_messages=warning -c synchronous_commit=on' \
        psql -X -q -w -v ON_ERROR_STOP=1 -d postgres -c "COMMENT ON DATABASE kc_$2 IS '$comment'" >/dev/null
}

# Copies company SRC over company DST (which may not exist). On the server
# the drop can fail for a moment while a killed client's backend or an
# autovacuum worker is still on the database: it is tried again, and a
# trial never starts from a copy that was not made afresh.
clone() {
    if [ "$engine" = pg ]; then
        local try
        for try in 1 2 3 4 5 6 7 8 9 10; do
            psql_admin "DROP DATABASE IF EXISTS kc_$2 WITH (FORCE)" 2>/dev/null &&
                psql_admin "CREATE DATABASE kc_$2 TEMPLATE kc_$1" 2>/dev/null && keep_comment "$1" "$2" &&
                return 0
            sleep 0.5
        done
        echo "cannot copy kc_$1 to kc_$2" >&2
        exit 1
    else
        rm -rf "${work:?}/$2"
        cp -r "$work/$1" "$work/$2"
    fi
}

drop() {
    if [ "$engine" = pg ]; then psql_admin "DROP DATABASE IF EXISTS kc_$1 WITH (FORCE)"; else rm -rf "${work:?}/$1"; fi
}

# Whether company NAME exists. A server database without the company's
# tables (a creation killed before them) is no company, as kor sees it.
exists() {
    if [ "$engine" = pg ]; then
        [ "$(psql -X -At -w -d postgres -c "SELECT count(*) FROM pg_database WHERE datname = 'kc_$1'")" = 1 ] &&
            [ "$(psql -X -At -w -d "kc_$1" -c "SELECT count(*) FROM information_schema.tables
                                                WHERE table_schema = 'public' AND table_name = 'company'")" = 1 ]
    else
        [ -e "$work/$1/company.DAT" ]
    fi
}

# Every row of every table, sorted, as one digest: two companies with the
# same digest hold the same data. Tables named in $skip_tables (a pattern,
# e.g. 'JVCtl') are left out: numbers drawn before a transaction stay used.
fingerprint() {
    if exists "$1"; then rows "$1" | md5sum | cut -c1-16; else echo none; fi
}

# Every row of every table (less $skip_tables) as text, sorted. The audit
# trail is left out: its entries carry the time and the user, so a whole run's
# differ from a trial's, and its row states name the entries and the keys a
# run was given; the trial checks the trail on its own.
rows() {
    local tables sql
    if [ "$engine" = pg ]; then
        tables=$(psql -X -At -w -d "kc_$1" -c "SELECT table_name FROM information_schema.tables
                                               WHERE table_schema = 'public' ORDER BY 1") || return 1
    else
        tables=$(sqlite3 "$work/$1/company.DAT" "SELECT name FROM sqlite_master WHERE type = 'table'
                                                  AND name NOT LIKE 'sqlite%' ORDER BY 1") || return 1
    fi
    sql=$(for t in $tables; do
        [[ -n "${skip_tables:-}" && "${t,,}" =~ ^(${skip_tables,,})$ ]] && continue
        case "${t,,}" in auditlog | auditrows | auditstate) continue ;; esac
        printf "SELECT '%s', * FROM \"%s\";\n" "$t" "$t"
    done)
    if [ "$engine" = pg ]; then
        psql -X -At -w -d "kc_$1" <<<"$sql"
    else
        sqlite3 "$work/$1/company.DAT" <<<"$sql"
    fi | LC_ALL=C sort
}
