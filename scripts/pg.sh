# A throwaway PostgreSQL cluster for the tests. Source this file, then
# start_pg / stop_pg. The cluster belongs to the 'postgres' OS user (initdb
# refuses root), listens on 127.0.0.1 on a free port and on a private socket
# folder, and lives in a temporary folder that stop_pg removes.
# start_pg exports the standard libpq variables (PGHOST, PGPORT, PGUSER,
# PGPASSWORD) that Kor's server mode and the tests read.

_pg_bin() { ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1; }
_pg_as()  { (cd / && runuser -u postgres -- "$@"); }
_pg_alive() { # pid exists and is not a zombie (PID 1 here may reap late)
  local s; s=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) && [ -n "$s" ] && [ "$s" != Z ]
}
_pg_free_port() {
  local p
  for p in $(seq 55432 55531); do
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return 0; }
  done
  return 1
}

start_pg() {
  local bin sock data
  bin=$(_pg_bin)
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || ! id postgres >/dev/null 2>&1; then
    echo "start_pg: the PostgreSQL server is not installed (scripts/setup installs it)" >&2; return 1
  fi
  PG_PORT=${PG_PORT:-$(_pg_free_port)} || { echo "start_pg: no free port" >&2; return 1; }
  PG_ROOT=$(mktemp -d /tmp/kor-pg.XXXXXX)
  sock=$PG_ROOT/sock; data=$PG_ROOT/data
  mkdir -p "$sock"
  chown postgres:postgres "$PG_ROOT" "$sock"
  chmod 755 "$PG_ROOT"
  # Explicit encoding and locale: with LANG unset initdb would pick SQL_ASCII.
  _pg_as "$bin/initdb" -D "$data" -U postgres --no-sync --encoding=UTF8 --locale=C.UTF-8 \
      --auth-local=trust --auth-host=scram-sha-256 >"$PG_ROOT/initdb.log" 2>&1 \
    || { cat "$PG_ROOT/initdb.log" >&2; return 1; }
  # Throwaway data: durability traded for speed.
  _pg_as "$bin/pg_ctl" -D "$data" -l "$PG_ROOT/server.log" -w -t 60 \
      -o "-p $PG_PORT -k $sock -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null \
    || { cat "$PG_ROOT/server.log" >&2; return 1; }
  "$bin/psql" -X -q -w -v ON_ERROR_STOP=1 -h "$sock" -p "$PG_PORT" -U postgres -d postgres \
      -c "CREATE ROLE kor LOGIN CREATEDB PASSWORD 'kor-test'" >/dev/null || return 1
  export PG_ROOT PG_PORT PGHOST=127.0.0.1 PGPORT=$PG_PORT PGUSER=kor PGPASSWORD=kor-test PGDATABASE=postgres
  export KOR_TEST_PG=1
}

stop_pg() {
  local bin pid i; bin=$(_pg_bin)
  [ -n "${PG_ROOT:-}" ] || return 0
  if [ -n "$bin" ] && [ -s "$PG_ROOT/data/postmaster.pid" ]; then
    if ! _pg_as "$bin/pg_ctl" -D "$PG_ROOT/data" -m fast -w -t 30 stop >/dev/null 2>&1; then
      pid=$(head -n 1 "$PG_ROOT/data/postmaster.pid" 2>/dev/null)
      if [ -n "$pid" ] && _pg_alive "$pid"; then
        kill -KILL "$pid" 2>/dev/null
        for i in $(seq 1 50); do _pg_alive "$pid" || break; sleep 0.1; done
      fi
    fi
  fi
  rm -rf "$PG_ROOT"
  unset PG_ROOT PG_PORT KOR_TEST_PG
  return 0
}
