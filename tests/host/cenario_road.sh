#!/usr/bin/env bash
# The road scenario (apps/erp-host/scenarios/road.txt) played by the demo host on the real
# plug-in, over a fresh demo database, on the offscreen platform.
#   cenario_road.sh ERP_HOST ERPDB_CLI SCRIPT
set -euo pipefail
host=$1
erpdb=$2
script=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The demo installation's role password: a fresh one for this run only.
ERPDB_ROLE_PASSWORD=$(tr -dc 'A-Z0-9' </dev/urandom | head -c 24 || true)
export ERPDB_ROLE_PASSWORD
"$erpdb" init --demo "$work/db" >/dev/null
# The host enables the role in its sessions with the installation's password.
export SOLCOMPRA_ROLE_PASSWORD=$ERPDB_ROLE_PASSWORD
unset ERPDB_ROLE_PASSWORD
export QT_QPA_PLATFORM=offscreen
# A Brazilian workstation, as the demo installation says.
export SOLCOMPRA_DECIMAL_SEPARATOR=, SOLCOMPRA_THOUSANDS_SEPARATOR=.
"$host" --db "$work/db" --user DEMO --script "$script" --screenshots "$work/telas"
