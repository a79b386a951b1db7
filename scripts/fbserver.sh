#!/bin/bash
# A throw-away Firebird server for the tests: listens on 127.0.0.1 only, on its own port, with
# its own configuration, security database copy, lock and data directories. Nothing of the
# system's server is started or changed. Several instances run side by side: each logs in
# against its own security database copy, since the first server that opens a security
# database holds it and every other one would refuse logins.
#   scripts/fbserver.sh start   -- prints export lines: eval "$(scripts/fbserver.sh start)"
#   scripts/fbserver.sh stop
#   scripts/fbserver.sh kill    -- SIGKILL to the guardian and the server, as in a crash; the
#                                  directory stays, so start brings the same instance back
# LIRKO_FB_DIR (default ${TMPDIR:-/tmp}/lirko-fbserver) holds everything; LIRKO_TEST_FB_PORT
# (default 3051) is the port. The SYSDBA password is Debian's (the copied security database
# keeps it); this script never reads or shows it.
set -eu

dir=${LIRKO_FB_DIR:-${TMPDIR:-/tmp}/lirko-fbserver}
port=${LIRKO_TEST_FB_PORT:-3051}
fbroot=/usr/lib/x86_64-linux-gnu/firebird/3.0
system_security=/var/lib/firebird/3.0/system/security3.fdb

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

server_user() {
    if id firebird > /dev/null 2>&1; then echo firebird; else id -un; fi
}

# The processes of this instance: its guardian (named by its pid file argument) and every server
# whose environment points at this instance's root.
instance_pids() {
    pgrep -f -- "fbguard .*-pidfile $dir/fbguard.pid" || true
    for pid in $(pgrep -x firebird || true); do
        if as_root cat "/proc/$pid/environ" 2> /dev/null | tr '\0' '\n' | grep -qx "FIREBIRD=$dir/root"; then
            echo "$pid"
        fi
    done
}

# Ends every process of this instance with the given signal, then with SIGKILL after 5 s.
end_instance() {
    # The pid file names the server, which the guardian restarts when it ends alone: the
    # guardian goes first, then the servers.
    for pid in $(pgrep -f -- "fbguard .*-pidfile $dir/fbguard.pid" || true); do
        as_root kill -KILL "$pid" 2> /dev/null || true
    done
    for pid in $(instance_pids); do
        as_root kill "-$1" "$pid" 2> /dev/null || true
    done
    i=0
    while [ -n "$(instance_pids)" ] && [ $i -lt 50 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    for pid in $(instance_pids); do
        as_root kill -KILL "$pid" 2> /dev/null || true
    done
}

stop() {
    end_instance TERM
    as_root rm -rf "$dir"
}

start() {
    [ -d "$fbroot" ] || { echo "Firebird is not installed: run scripts/install-deps.sh" >&2; exit 1; }
    stop
    user=$(server_user)
    as_root mkdir -p "$dir/root" "$dir/lock" "$dir/data"
    for item in firebird.msg intl plugins lib UDF plugins.conf fbtrace.conf; do
        [ -e "$fbroot/$item" ] && as_root ln -s "$fbroot/$item" "$dir/root/$item"
    done
    as_root sh -c "cat > '$dir/root/firebird.conf'" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
UdfAccess = None
GuardianOption = 0
CONF
    as_root sh -c "cat > '$dir/root/databases.conf'" <<CONF
security.db = $dir/security3.fdb
{
    RemoteAccess = false
}
CONF
    as_root cp "$system_security" "$dir/security3.fdb"
    as_root chown -R "$user" "$dir"
    as_root chmod 700 "$dir/lock"
    as_root chmod 755 "$dir" "$dir/data"

    # FIREBIRD points the server at its own root; FIREBIRD_LOCK keeps its locks apart from the
    # embedded engine and from any system server.
    as_root env FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/lock" \
        runuser -u "$user" -- /usr/sbin/fbguard -daemon -forever -pidfile "$dir/fbguard.pid"

    i=0
    until (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null; do
        i=$((i + 1))
        if [ $i -gt 100 ]; then
            echo "the Firebird server did not start on port $port" >&2
            exit 1
        fi
        sleep 0.1
    done
    echo "export LIRKO_TEST_FB_PORT=$port"
    echo "export LIRKO_TEST_FB_DATADIR=$dir/data"
    echo "export LIRKO_FB_DIR=$dir"
}

case "${1:-}" in
    start) start ;;
    stop) stop ;;
    kill) end_instance KILL ;;
    *) echo "usage: $0 start|stop|kill" >&2; exit 2 ;;
esac
