#!/usr/bin/env bash
# tools/screens on a fresh ERP database: every registered screen becomes a PNG named after its
# form object, in Portuguese and in English.
set -euo pipefail
erpdb=$1
screens=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The installation's role password, for building the database and for the screens' session.
# A developer's own SOLCOMPRA_ROLE_PASSWORD would win over it in the screens' session.
export ERPDB_ROLE_PASSWORD=SCREENSSMOKETEST0000000000001
unset SOLCOMPRA_ROLE_PASSWORD
"$erpdb" init --demo "$dir/db" >/dev/null
QT_QPA_PLATFORM=offscreen "$screens" --db "$dir/db" --out "$dir/pt" >/dev/null
QT_QPA_PLATFORM=offscreen "$screens" --db "$dir/db" --out "$dir/en" --language en \
  --only F_Single_Form5 >/dev/null

for png in "$dir/pt/F_Global_Form5.png" "$dir/pt/F_Single_Form5.png" "$dir/en/F_Single_Form5.png" \
  "$dir/pt/F_SolicitacaoCompraLote.png" "$dir/pt/F_SolicitacaoCompraLoteDetalhe.png" \
  "$dir/pt/F_Detalhe_Solicitacao_Compra_Usuario.png" "$dir/pt/F_SolicitacoesPendentes.png"; do
  if [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
    echo "FAIL: $png is not a PNG"
    exit 1
  fi
done
if [ "$(head -c 5 "$dir/pt/RelatorioFechamento.pdf")" != "%PDF-" ]; then
  echo "FAIL: the closing report is not a PDF"
  exit 1
fi
if [ -e "$dir/en/F_Global_Form5.png" ]; then
  echo "FAIL: --only rendered another screen"
  exit 1
fi
# The two languages draw different captions on the exit button.
if cmp -s "$dir/pt/F_Single_Form5.png" "$dir/en/F_Single_Form5.png"; then
  echo "FAIL: the English screen looks like the Portuguese one"
  exit 1
fi
echo "screens written: $(ls "$dir/pt" | tr '\n' ' ')"
