#!/usr/bin/env bash
# Starts the shared services' database for a group of players in one command: a PostgreSQL server
# with its data in FOLDER (made on the first run), the roles and the schema of
# data/services/schema.sql, listening on PORT (default 5433) of every interface.
#
#   scripts/services-server.sh FOLDER [PORT]     start (or start again) the server
#   scripts/services-server.sh stop FOLDER        stop it
#
# The game's role is caperwick_game; its password is CAPERWICK_SERVICES_PASSWORD when that is set,
# else one made on the first run and kept in FOLDER/game-password (readable by its owner alone).
# Run as root, the server runs as the user "postgres" (or "nobody" when there is none).
set -euo pipefail

usage() {
  echo "usage: $0 FOLDER [PORT] | $0 stop FOLDER" >&2
  exit 2
}

PGBIN="${PGBIN:-}"
if [ -z "$PGBIN" ]; then
  for d in /usr/lib/postgresql/*/bin; do [ -x "$d/initdb" ] && PGBIN="$d"; done
fi
if [ -z "$PGBIN" ] || [ ! -x "$PGBIN/initdb" ]; then
  echo "No PostgreSQL server binaries found (scripts/setup.sh installs them)." >&2
  exit 1
fi

[ $# -ge 1 ] || usage
ACTION=start
if [ "$1" = "stop" ]; then
  ACTION=stop
  shift
  [ $# -ge 1 ] || usage
fi
FOLDER="$(realpath -m "$1")"
PORT="${2:-5433}"
case "$PORT" in '' | *[!0-9]*) echo "PORT must be a number" >&2; exit 2 ;; esac
SCHEMA="$(cd "$(dirname "$0")/.." && pwd)/data/services/schema.sql"
DATA="$FOLDER/data"

# The server never runs as root.
RUN=()
RUNAS=""
if [ "$(id -u)" -eq 0 ]; then
  RUNAS=postgres
  id -u "$RUNAS" >/dev/null 2>&1 || RUNAS=nobody
  RUN=(setpriv --reuid="$RUNAS" --regid="$(id -g "$RUNAS")" --clear-groups --)
fi
run() { "${RUN[@]}" "$@"; }
# The superuser has the name of the system user the server runs as (local connections are peer-checked).
SUPERUSER="${RUNAS:-$(id -un)}"

if [ "$ACTION" = stop ]; then
  run "$PGBIN/pg_ctl" -D "$DATA" -m fast stop
  exit 0
fi

mkdir -p "$FOLDER"
chmod 700 "$FOLDER"
[ ${#RUN[@]} -eq 0 ] || chown "$RUNAS" "$FOLDER"

if [ ! -f "$DATA/PG_VERSION" ]; then
  # Local connections by the server's own user (peer); everyone else over TCP with a password.
  run "$PGBIN/initdb" -D "$DATA" -U "$SUPERUSER" --auth-local=peer --auth-host=scram-sha-256 \
    --encoding=UTF8 --locale=C.UTF-8 >"$FOLDER/initdb.log"
  {
    echo "listen_addresses = '*'"
    echo "unix_socket_directories = '$FOLDER'"
    echo "password_encryption = 'scram-sha-256'"
  } | run tee -a "$DATA/postgresql.conf" >/dev/null
  echo "host caperwick caperwick_game all scram-sha-256" | run tee -a "$DATA/pg_hba.conf" >/dev/null
fi

if ! run "$PGBIN/pg_ctl" -D "$DATA" status >/dev/null 2>&1; then
  run "$PGBIN/pg_ctl" -D "$DATA" -l "$FOLDER/server.log" -o "-p $PORT" -w start >/dev/null
fi

PSQL=(run env PGOPTIONS="-c client_min_messages=warning" "$PGBIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$FOLDER" -p "$PORT" -U "$SUPERUSER")
if ! "${PSQL[@]}" -d postgres -tA -c "SELECT 1 FROM pg_database WHERE datname = 'caperwick'" | grep -q 1; then
  "${PSQL[@]}" -d postgres -c "CREATE DATABASE caperwick"
fi
"${PSQL[@]}" -d caperwick <"$SCHEMA"

PASSWORD="${CAPERWICK_SERVICES_PASSWORD:-}"
if [ -z "$PASSWORD" ]; then
  if [ ! -f "$FOLDER/game-password" ]; then
    (umask 077; head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$FOLDER/game-password")
  fi
  PASSWORD="$(cat "$FOLDER/game-password")"
fi
# The password travels as a psql variable, quoted by psql, never inside the command text.
printf '%s\n' "ALTER ROLE caperwick_game PASSWORD :'pw';" | "${PSQL[@]}" -d caperwick -v pw="$PASSWORD"

echo "The services database is running (data in $DATA, log in $FOLDER/server.log)."
echo "Each player's settings.conf (in \$XDG_CONFIG_HOME/caperwick/ or CAPERWICK_HOME/config/):"
echo "  services_database = host=$(hostname -f 2>/dev/null || hostname) port=$PORT dbname=caperwick user=caperwick_game"
if [ -z "${CAPERWICK_SERVICES_PASSWORD:-}" ]; then
  echo "  services_password = (the text of $FOLDER/game-password; or set CAPERWICK_SERVICES_PASSWORD)"
  echo "  (a settings.conf holding the password must be readable by its owner alone: chmod 600)"
fi
echo "Stop it with: $0 stop $FOLDER"
