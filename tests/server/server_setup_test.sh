#!/usr/bin/env bash
# scripts/server-setup on a throw-away cluster of this test's own data folder
# and port, with 127.0.0.1/32 standing in for the desks' subnet. Then: the
# desks' role logs in over TLS and reads and writes the tables; without TLS,
# or with a wrong password, it is refused; the printed Config.ini opens the
# database through the program's own connection code; a second run on the
# same database changes nothing.
# usage: server_setup_test.sh SCRIPTS_FOLDER KAVREL_INITDB KAVREL_SERVER_CHECK
set -uo pipefail

scripts="$1" initdb="$2" server_check="$3"
ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1 || { echo "SKIP: no PostgreSQL server binaries"; exit 77; }
command -v openssl >/dev/null || { echo "SKIP: no openssl"; exit 77; }

work="$(mktemp -d /tmp/kavrel-server-test.XXXXXX)"
chmod 755 "$work" # the server's account reaches its folder inside
cluster="$work/pg"
trap '"$scripts/pg-test-server" stop "$cluster"; rm -rf "$work"' EXIT

# A free port: another suite's server may hold the one tried first.
port=""
for _ in 1 2 3 4 5; do
    candidate=$((20000 + RANDOM % 20000))
    if "$scripts/pg-test-server" start "$cluster" "$candidate" 2>/dev/null; then port="$candidate"; break; fi
    "$scripts/pg-test-server" stop "$cluster"
done
[ -n "$port" ] || { echo "FAIL: no throw-away server would start"; exit 1; }

failures=0
pass() { echo "PASS: $1"; }
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
# expect NAME TEXT PATTERN: TEXT holds PATTERN (an extended regular expression)
expect() {
    if grep -Eq -- "$3" <<<"$2"; then pass "$1"; else fail "$1"; echo "  expected /$3/ in:"; sed 's/^/  | /' <<<"$2"; fi
}

setup() {
    "$scripts/server-setup" --data-dir "$cluster/data" --port "$port" --host 127.0.0.1 \
        --initdb "$initdb" "$@"
}

# ---------------------------------------------------------------- wrong arguments change nothing
out="$(setup hotel_test 127.0.0.1 2>&1)"; code=$?
[ $code -ne 0 ] && pass "a subnet without its bits is refused" || fail "a subnet without its bits is refused"
expect "the message names the subnet" "$out" "subnet '127.0.0.1' is not ADDRESS/BITS"
out="$(setup 'Hotel; drop' 127.0.0.1/32 2>&1)"; code=$?
[ $code -ne 0 ] && pass "a database name that is no identifier is refused" || fail "a database name that is no identifier is refused"

# ---------------------------------------------------------------- the set-up
desk="$work/desk"
mkdir -p "$desk"
if setup --demo hotel_test 127.0.0.1/32 >"$desk/Config.ini" 2>"$work/setup.log"; then
    pass "server-setup runs"
else
    fail "server-setup runs"; sed 's/^/  | /' "$work/setup.log"; exit 1
fi
config="$(cat "$desk/Config.ini")"
password="$(sed -n 's/^Password=//p' "$desk/Config.ini")"
expected="$(printf '[Config]\nEngine=PostgreSQL\nHost=127.0.0.1\nPort=%s\nDatabase=hotel_test\nUser=frontdesk\nPassword=%s\nSslMode=require' "$port" "$password")"
[ "$config" = "$expected" ] && pass "stdout is the desks' Config.ini and nothing else" \
    || { fail "stdout is the desks' Config.ini and nothing else"; sed 's/^/  | /' <<<"$config"; }
[[ "$password" =~ ^[0-9a-f]{32}$ ]] && pass "the password is generated (128 bits)" || fail "the password is generated (128 bits)"

desk_sql() { # desk_sql SSLMODE PASSWORD SQL
    PGPASSWORD="$2" psql -X -tA -v ON_ERROR_STOP=1 \
        "host=127.0.0.1 port=$port dbname=hotel_test user=frontdesk sslmode=$1 connect_timeout=5" -c "$3" 2>&1
}

# ---------------------------------------------------------------- the desks' role over TLS
expect "the desk's session is encrypted" \
    "$(desk_sql require "$password" 'Select ssl From pg_stat_ssl Where pid = pg_backend_pid()')" '^t$'
expect "the desk reads the demo hotel's rooms" "$(desk_sql require "$password" 'Select count(*) > 0 From Room')" '^t$'
expect "the desk writes the tables" \
    "$(desk_sql require "$password" "Insert Into NameCount (Name, Count) Values ('probe', 7); Update NameCount Set Count = Count + 1 Where Name = 'probe'; Select Count From NameCount Where Name = 'probe'")" '^8$'
expect "the desk's role is no superuser and makes no databases" \
    "$(desk_sql require "$password" 'Select rolsuper Or rolcreatedb Or rolcreaterole From pg_roles Where rolname = current_user')" '^f$'
expect "the desk's role owns the tables" \
    "$(desk_sql require "$password" "Select count(*) From pg_tables Where schemaname = 'public' And tableowner <> 'frontdesk'")" '^0$'

# ---------------------------------------------------------------- refused
expect "without TLS the desk is refused" "$(desk_sql disable "$password" 'Select 1')" \
    'pg_hba.conf rejects connection .*no encryption'
expect "without TLS even the superuser is refused from the subnet" \
    "$(psql -X -tA "host=127.0.0.1 port=$port dbname=postgres user=postgres sslmode=disable connect_timeout=5" -c 'Select 1' 2>&1)" \
    'pg_hba.conf rejects connection .*no encryption'
expect "a wrong password is refused over TLS" "$(desk_sql require wrong 'Select 1')" \
    'password authentication failed for user "frontdesk"'

# ---------------------------------------------------------------- the program's own connection code
expect "the printed Config.ini opens the database (first write)" "$("$server_check" "$desk" 2>&1)" \
    $'^rooms [1-9][0-9]*\ncount 1$'
expect "... and the write stays" "$("$server_check" "$desk" 2>&1)" $'count 2$'
nossl="$work/desk-nossl"
mkdir -p "$nossl"
sed 's/^SslMode=.*/SslMode=disable/' "$desk/Config.ini" >"$nossl/Config.ini"
out="$("$server_check" "$nossl" 2>&1)"; code=$?
[ $code -eq 1 ] && pass "Config.ini's SslMode=disable reaches the connection, which is refused" \
    || fail "Config.ini's SslMode=disable reaches the connection, which is refused"
expect "... naming why" "$out" 'no encryption'

# ---------------------------------------------------------------- a second run changes nothing
hba="$(psql -X -tA -h "$cluster" -p "$port" -U postgres -d postgres -c 'Show hba_file')"
hba_before="$(cat "$hba")"
out="$(setup hotel_test 127.0.0.1/32 2>&1)"; code=$?
[ $code -ne 0 ] && pass "a second run on the same database stops" || fail "a second run on the same database stops"
expect "... saying why" "$out" 'database hotel_test exists already; nothing was changed'
[ "$(cat "$hba")" = "$hba_before" ] && pass "... with pg_hba.conf as it was" || fail "... with pg_hba.conf as it was"
expect "... and the desk's password as it was" "$(desk_sql require "$password" 'Select 1')" '^1$'

echo "$failures failed"
[ "$failures" -eq 0 ]
