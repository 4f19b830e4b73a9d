#!/usr/bin/env bash
# A throwaway PostgreSQL server for the engine tests.
#
#   scripts/test-postgres.sh start DIR   makes a new cluster in DIR and starts it
#   scripts/test-postgres.sh stop DIR    stops it and removes DIR
#   scripts/test-postgres.sh conninfo DIR  prints the connection string
#
# The server listens only on a Unix socket in DIR (no TCP port), trusts the
# local user and keeps nothing: the cluster is made anew at every start. Run
# as root (as CI does), the cluster belongs to the `postgres` account that
# Debian's package makes, since initdb refuses to run as root.
#
# `start` always ends with status 0: when the server cannot be had it says so
# in one line, and the tests that want it skip the server and run on SQLite.
set -uo pipefail

usage() { echo "usage: $0 start|stop|conninfo DIR" >&2; exit 2; }
(($# == 2)) || usage
action=$1
dir=$2
port=5432
superuser=postgres

conninfo() { echo "host=$dir port=$port user=$superuser dbname=postgres"; }

# The newest installed server's programs (Debian keeps them out of PATH).
bindir=""
for d in /usr/lib/postgresql/*/bin; do
  [[ -x $d/initdb && -x $d/pg_ctl ]] && bindir=$d
done

# Runs a server program as the cluster's owner.
as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

skip() {
  echo "test-postgres: no test server ($*); the engine tests skip the server and run on SQLite"
  exit 0
}

stop_server() {
  if [[ -n $bindir && -f $dir/data/postmaster.pid ]]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case $action in
start)
  [[ -n $bindir ]] || skip "PostgreSQL's server programs are not installed"
  if [[ $(id -u) -eq 0 ]] && ! id postgres >/dev/null 2>&1; then
    skip "running as root and there is no postgres account to own the cluster"
  fi
  stop_server  # whatever an interrupted run left behind
  mkdir -p "$dir" || skip "cannot make $dir"
  if [[ $(id -u) -eq 0 ]]; then
    chown postgres: "$dir" || skip "cannot give $dir to postgres"
  fi
  chmod 700 "$dir"
  started=$(date +%s%N)
  if ! as_owner "$bindir/initdb" -D "$dir/data" -U "$superuser" --auth=trust -E UTF8 \
      --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1; then
    tail -n 3 "$dir/initdb.log" >&2
    skip "initdb failed"
  fi
  # Only the socket in DIR, small and quick: nothing here needs to survive.
  if ! as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -p $port -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=40 -c shared_buffers=32MB" \
      start >/dev/null 2>&1; then
    tail -n 3 "$dir/server.log" >&2
    skip "the server did not start"
  fi
  # The socket's folder must be reachable by the tests' user.
  chmod 755 "$dir"
  ms=$((($(date +%s%N) - started) / 1000000))
  echo "test-postgres: started in $ms ms at $(conninfo)"
  ;;
stop)
  stop_server
  echo "test-postgres: stopped, $dir removed"
  ;;
conninfo)
  conninfo
  ;;
*)
  usage
  ;;
esac
