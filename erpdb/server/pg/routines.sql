-- The ERP's routines on the server, with the results of the embedded database's (erpdb/src
-- Packages.cpp and Stock.cpp) and Oracle's error codes in their messages. A routine of a
-- package is named owner.package_routine (KORTA.PKG_KORTA.GET_EMPRESA is
-- korta.pkg_korta_get_empresa). A company or warehouse of 0 means "all"; a null argument that
-- the answer depends on gives null. Procedures return void.

-- KORTA.PKG_KORTA: the session's current company, kept in the session (it starts with the
-- user's default company). Unlike an Oracle package variable, a value set inside a
-- transaction that rolls back goes back with it.
CREATE FUNCTION korta.pkg_korta_set_empresa(p_empresa numeric) RETURNS void
LANGUAGE sql VOLATILE SET search_path = pg_catalog AS $$
  SELECT set_config('erpdb.empresa', coalesce(p_empresa::text, 'NULL'), false)
$$;

CREATE FUNCTION korta.pkg_korta_get_empresa() RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v text := current_setting('erpdb.empresa', true);
BEGIN
  IF v IS NULL OR v = '' THEN
    RETURN (SELECT codigo_empresa_padrao FROM korta.usuario WHERE username = upper(session_user));
  END IF;
  RETURN CASE WHEN v = 'NULL' THEN NULL ELSE v::numeric END;
END $$;

CREATE FUNCTION korta.pkg_korta_get_no_insert() RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT no_insert FROM korta.permissao_usuario WHERE username = upper(session_user)
$$;

CREATE FUNCTION korta.pkg_korta_get_no_update() RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT no_update FROM korta.permissao_usuario WHERE username = upper(session_user)
$$;

CREATE FUNCTION korta.pkg_korta_get_no_delete() RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT no_delete FROM korta.permissao_usuario WHERE username = upper(session_user)
$$;

-- KORTA.SET_NLS_PARAMETERS: the installation's language parameters for the session (orafce's
-- date format among them). A session calls it first, so it also clears what ended sessions
-- left in the private tables.
CREATE FUNCTION korta.set_nls_parameters() RETURNS void
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog AS $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT upper(parametro) AS parametro, valor FROM korta.parametro_nls LOOP
    IF r.parametro = 'NLS_DATE_FORMAT' AND r.valor <> '' THEN
      PERFORM set_config('erpdb.nls_date_format', r.valor, false);
      PERFORM set_config('orafce.nls_date_format', r.valor, false);
    ELSIF r.parametro = 'NLS_NUMERIC_CHARACTERS' AND length(r.valor) >= 2 THEN
      PERFORM set_config('erpdb.nls_numeric_characters', substr(r.valor, 1, 2), false);
    ELSIF r.parametro = 'NLS_DATE_LANGUAGE' AND r.valor <> '' THEN
      PERFORM set_config('erpdb.nls_date_language', r.valor, false);
    ELSIF r.parametro = 'NLS_CURRENCY' AND r.valor <> '' THEN
      PERFORM set_config('erpdb.nls_currency', r.valor, false);
    END IF;
  END LOOP;
  PERFORM erpdb.limpa_sessoes_encerradas();
END $$;

-- KORTA.PERMISSAO_EMPRESA: 1 when the session's user (an active ERP user) may work with the
-- company; CODIGO_EMPRESA 0 in USUARIO_EMPRESA grants every company.
CREATE FUNCTION korta.permissao_empresa(p_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN EXISTS (
    SELECT 1 FROM korta_fis.empresa e
     WHERE e.codigo_empresa = p_empresa
       AND EXISTS (SELECT 1 FROM korta.usuario_empresa u
                     JOIN korta.usuario us ON us.username = u.username AND us.ativo = 1
                    WHERE u.username = upper(session_user)
                      AND u.codigo_empresa IN (e.codigo_empresa, 0))) THEN 1 ELSE 0 END
$$;

-- KORTA.PKG_ERRO.MENSAGEM_ERRO: the user's message for a raw database error. The first row of
-- KORTA.MENSAGEM_ERRO by priority whose piece occurs in the text (case aside) gives it: %1 the
-- detail after the piece (its first parenthesised part on that line, or else the rest of the
-- line), %0 the name before that detail without quotes, %2 and %3 the detail's first two
-- numbers. An application error (ORA-20000 to ORA-20999) gives its own text; anything else
-- passes through.
CREATE FUNCTION korta.pkg_erro_mensagem_erro(p_texto text) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  r record;
  v_at integer;
  v_from integer;
  v_line text;
  v_detail text;
  v_name text;
  v_numbers text[];
  v_message text;
  v_open integer;
  v_depth integer;
  v_k integer;
  v_end integer;
  v_rest text;
BEGIN
  IF p_texto IS NULL THEN
    RETURN NULL;
  END IF;
  FOR r IN SELECT trecho, mensagem FROM korta.mensagem_erro ORDER BY prioridade, id_mensagem_erro LOOP
    v_at := strpos(lower(p_texto), lower(r.trecho));
    CONTINUE WHEN v_at = 0;
    v_message := r.mensagem;
    IF strpos(v_message, '%') = 0 THEN
      RETURN v_message;
    END IF;
    v_from := v_at + length(r.trecho);
    v_line := split_part(substr(p_texto, v_from), chr(10), 1);
    v_detail := NULL;
    v_open := strpos(v_line, '(');
    IF v_open > 0 THEN
      v_depth := 0;
      FOR v_k IN v_open .. length(v_line) LOOP
        IF substr(v_line, v_k, 1) = '(' THEN
          v_depth := v_depth + 1;
        ELSIF substr(v_line, v_k, 1) = ')' THEN
          v_depth := v_depth - 1;
          IF v_depth = 0 THEN
            v_detail := substr(v_line, v_open + 1, v_k - v_open - 1);
            EXIT;
          END IF;
        END IF;
      END LOOP;
    END IF;
    IF v_detail IS NULL THEN
      v_detail := regexp_replace(regexp_replace(v_line, '^[ :]+', ''), '[ \r.]+$', '');
    END IF;
    IF strpos(v_message, '%0') > 0 THEN
      v_name := substr(p_texto, v_from);
      v_name := substring(v_name FROM '^[^(\n]*');
      v_name := btrim(replace(v_name, '"', ''), E' \t\r\n');
      v_message := replace(v_message, '%0', v_name);
    END IF;
    v_numbers := ARRAY(SELECT m[1] FROM regexp_matches(v_detail, '([0-9]+)', 'g') AS m);
    v_message := replace(v_message, '%2', coalesce(v_numbers[1], ''));
    v_message := replace(v_message, '%3', coalesce(v_numbers[2], ''));
    RETURN replace(v_message, '%1', v_detail);
  END LOOP;
  v_k := 1;
  LOOP
    v_at := strpos(substr(p_texto, v_k), 'ORA-20');
    EXIT WHEN v_at = 0;
    v_at := v_at + v_k - 1;
    IF v_at + 10 <= length(p_texto) AND substr(p_texto, v_at + 9, 1) = ':' THEN
      v_rest := substr(p_texto, v_at + 10);
      v_end := strpos(v_rest, chr(10) || 'ORA-');
      IF v_end > 0 THEN
        v_rest := substr(v_rest, 1, v_end - 1);
      END IF;
      RETURN btrim(v_rest, E' \t\r\n');
    END IF;
    v_k := v_at + 1;
  END LOOP;
  RETURN btrim(p_texto, E' \t\r\n');
END $$;

-- KORTA_FIS.PKG_INCONSISTENCIA_CONTABIL. The online accounting gathers its inconsistencies in
-- the session while it works; grava_inconsistencia writes them into the session's
-- inconsistency table. On the server the gathered rows go back with a transaction that rolls
-- back (a savepoint keeps them).
CREATE FUNCTION korta_fis.pkg_inconsistencia_contabil_registra_inconsistencia(
  p_empresa numeric, p_data timestamp, p_chave numeric, p_especie text, p_documento text,
  p_descricao text) RETURNS void
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog AS $$
  INSERT INTO erpdb.inconsistencia_pendente
    (codigo_empresa, data, chave, especie, documento, descricao_erro)
  VALUES (p_empresa, p_data, p_chave, p_especie, p_documento, p_descricao)
$$;

CREATE FUNCTION erpdb.pendentes_da_sessao() RETURNS SETOF erpdb.inconsistencia_pendente
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog AS $$
  DELETE FROM erpdb.inconsistencia_pendente WHERE sessao = erpdb.sessionid() RETURNING *
$$;

CREATE FUNCTION korta_fis.pkg_inconsistencia_contabil_grava_inconsistencia() RETURNS void
LANGUAGE sql VOLATILE SET search_path = pg_catalog AS $$
  INSERT INTO korta_fis.inconsistencia_contabilizacao
    (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM erpdb.pendentes_da_sessao() ORDER BY ordem
$$;

CREATE FUNCTION korta_fis.pkg_inconsistencia_contabil_zera_inconsistencia() RETURNS void
LANGUAGE sql VOLATILE SET search_path = pg_catalog AS $$
  SELECT FROM erpdb.pendentes_da_sessao()
$$;

CREATE FUNCTION korta_fis.pkg_inconsistencia_contabil_falha_contabilizacao(p_mensagem text)
RETURNS void
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog AS $$
BEGIN
  RAISE EXCEPTION 'ORA-20100: CTB_ONLINE: %', coalesce(nullif(p_mensagem, ''), 'contabilização recusada');
END $$;

-- KORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS: 1 when other accounts hang below the account.
CREATE FUNCTION korta_fis.pkg_conta_contabil_possui_filhos(p_conta numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN p_conta IS NULL THEN NULL
              WHEN EXISTS (SELECT 1 FROM korta_fis.conta_contabil
                            WHERE codigo_conta_contabil_pai = p_conta) THEN 1 ELSE 0 END
$$;

CREATE FUNCTION korta_man.descricao_ordem_servico(p_ordem numeric) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT descricao_ordem_servico FROM korta_man.ordem_servico
   WHERE sequencial_ordem_servico = p_ordem
$$;

-- Stock on hand in a warehouse (0: all) at a moment: entries less issues up to it.
CREATE FUNCTION korta_mat.estoque_atual_almoxarifado(p_material numeric, p_almoxarifado numeric,
                                                     p_momento timestamp) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN p_material IS NULL OR p_almoxarifado IS NULL OR p_momento IS NULL THEN NULL
    ELSE (SELECT coalesce(sum(CASE tipo_movimento WHEN 'E' THEN quantidade ELSE -quantidade END), 0)
            FROM korta_mat.movimento_estoque
           WHERE codigo_material = p_material
             AND (p_almoxarifado = 0 OR codigo_almoxarifado = p_almoxarifado)
             AND data <= p_momento) END
$$;

-- Quantity issued in a period (both ends included) by a company's warehouses.
CREATE FUNCTION korta_mat.saidas(p_material numeric, p_de timestamp, p_ate timestamp,
                                 p_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN p_material IS NULL OR p_de IS NULL OR p_ate IS NULL OR p_empresa IS NULL THEN NULL
    ELSE (SELECT coalesce(sum(quantidade), 0) FROM korta_mat.movimento_estoque
           WHERE codigo_material = p_material AND (p_empresa = 0 OR codigo_empresa = p_empresa)
             AND tipo_movimento = 'S' AND data BETWEEN p_de AND p_ate) END
$$;

-- Moving average cost of a company's stock at a moment: each priced entry averages its cost
-- into the stock on hand; issues leave the average as it is.
CREATE FUNCTION korta_mat.custo_medio(p_material numeric, p_momento timestamp, p_empresa numeric)
RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  r record;
  v_estoque numeric := 0;
  v_custo numeric := 0;
  v_antes numeric;
BEGIN
  IF p_material IS NULL OR p_momento IS NULL OR p_empresa IS NULL THEN
    RETURN NULL;
  END IF;
  FOR r IN SELECT tipo_movimento, quantidade, valor_unitario FROM korta_mat.movimento_estoque
            WHERE codigo_material = p_material AND (p_empresa = 0 OR codigo_empresa = p_empresa)
              AND data <= p_momento
            ORDER BY data, id_movimento_estoque LOOP
    IF r.tipo_movimento = 'E' THEN
      IF r.valor_unitario IS NOT NULL THEN
        v_antes := greatest(v_estoque, 0);
        v_custo := (v_antes * v_custo + r.quantidade * r.valor_unitario) / (v_antes + r.quantidade);
      END IF;
      v_estoque := v_estoque + r.quantidade;
    ELSE
      v_estoque := v_estoque - r.quantidade;
    END IF;
  END LOOP;
  RETURN round(v_custo, 4);
END $$;

-- Average monthly consumption of the three whole months before the month of the date.
CREATE FUNCTION korta_mat.pkg_solicitacao_compra_consumo_medio_trimestre(
  p_material numeric, p_data timestamp, p_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT korta_mat.saidas(p_material, date_trunc('month', p_data) - interval '3 months',
                          date_trunc('month', p_data) - interval '1 second', p_empresa) / 3
$$;

-- Quantity asked for by the other requests of a material still waiting to be bought:
-- approved or awaiting approval, not taken by a purchase item, dated up to the date; with
-- write-off in use, not written off by then; otherwise not yet in a purchase order.
CREATE FUNCTION korta_mat.pkg_solicitacao_compra_quantidade_solicitacao(
  p_material numeric, p_almoxarifado numeric, p_empresa numeric, p_data timestamp,
  p_ano numeric, p_numero numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  WITH a AS (SELECT coalesce(p_almoxarifado, 0) AS almoxarifado, coalesce(p_empresa, 0) AS empresa,
                    date_trunc('day', p_data) + interval '1 day' AS limite)
  SELECT CASE WHEN p_material IS NULL THEN NULL ELSE (
    SELECT coalesce(sum(s.quantidade), 0)
      FROM korta_mat.solicitacao_compra s, a
     WHERE s.codigo_material = p_material
       AND (a.almoxarifado = 0 OR s.codigo_almoxarifado = a.almoxarifado)
       AND (a.empresa = 0 OR s.codigo_empresa = a.empresa)
       AND s.aprovado IN ('S', 'P')
       AND s.id_item_compra IS NULL
       AND (a.limite IS NULL OR s.data < a.limite)
       AND NOT (s.ano_solicitacao IS NOT DISTINCT FROM p_ano
                AND s.numero_solicitacao IS NOT DISTINCT FROM p_numero)
       AND CASE WHEN (SELECT utiliza_baixa_solicit_compra FROM korta.config_korta) = 1
                THEN s.data_baixa IS NULL OR (a.limite IS NOT NULL AND s.data_baixa >= a.limite)
                ELSE NOT EXISTS (SELECT 1 FROM korta_mat.ordem_compra o
                                  WHERE o.ano_ordem_compra = s.ano_processo
                                    AND o.numero_ordem_compra = s.numero_processo)
           END) END
$$;

-- Unit price of the latest purchase order item of the material issued up to the date (null
-- when the company never bought it).
CREATE FUNCTION korta_mat.pkg_solicitacao_compra_valor_ultima_compra(
  p_material numeric, p_data timestamp, p_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT i.valor_unitario
    FROM korta_mat.item_ordem_compra i
    JOIN korta_mat.ordem_compra o
      ON o.ano_ordem_compra = i.ano_ordem_compra AND o.numero_ordem_compra = i.numero_ordem_compra
   WHERE i.codigo_material = p_material AND (p_empresa = 0 OR o.codigo_empresa = p_empresa)
     AND o.situacao <> 'C' AND o.data_emissao < date_trunc('day', p_data) + interval '1 day'
   ORDER BY o.data_emissao DESC, o.ano_ordem_compra DESC, o.numero_ordem_compra DESC,
            i.id_item_compra DESC
   LIMIT 1
$$;

-- Quantity still to be received from the company's open purchase orders.
CREATE FUNCTION korta_mat.pkg_ordem_compra_quantidade_pendente(p_material numeric,
                                                               p_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN p_material IS NULL OR p_empresa IS NULL THEN NULL ELSE (
    SELECT coalesce(sum(greatest(i.quantidade - i.quantidade_recebida, 0)), 0)
      FROM korta_mat.item_ordem_compra i
      JOIN korta_mat.ordem_compra o
        ON o.ano_ordem_compra = i.ano_ordem_compra AND o.numero_ordem_compra = i.numero_ordem_compra
     WHERE i.codigo_material = p_material AND (p_empresa = 0 OR o.codigo_empresa = p_empresa)
       AND o.situacao = 'A') END
$$;
