#!/usr/bin/env bash
# Checks the built plug-in: it exports exactly DBSync, ex_solicitacao_compra_usuario and LibExit,
# and its start-up (carregaBiblioteca) is the last entry of .init_array, so it runs after the
# static initialisers of every library linked into it.
set -euo pipefail
lib=$1

exports=$(nm -D --defined-only "$lib" | awk '{print $NF}' | sort | tr '\n' ' ')
if [ "$exports" != "DBSync LibExit ex_solicitacao_compra_usuario " ]; then
  echo "FAIL: the plug-in exports: $exports"
  exit 1
fi
echo "exports: $exports"

if [ "$(uname -m)" != x86_64 ]; then
  echo "init order: not checked on $(uname -m)"
  exit 0
fi
read -r start size < <(readelf -S -W "$lib" |
  awk '{for (i = 1; i <= NF; i++) if ($i == ".init_array") print $(i + 2), $(i + 4)}')
last=$(printf '%016x' $((0x$start + 0x$size - 8)))
target=$(readelf -r -W "$lib" | awk -v off="$last" '$1 == off && $3 == "R_X86_64_RELATIVE" {print $4}')
if [ -z "$target" ]; then
  echo "FAIL: no relocation for the last .init_array entry at $last"
  exit 1
fi
symbol=$(nm -C "$lib" | awk -v a="$(printf '%016x' $((0x$target)))" '$1 == a && $2 ~ /[tT]/ {$1 = ""; $2 = ""; print}')
case "$symbol" in
  *carregaBiblioteca*) echo "last initialiser: $symbol" ;;
  *) echo "FAIL: the last initialiser is '$symbol', not the start-up"; exit 1 ;;
esac
