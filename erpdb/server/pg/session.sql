-- The session on the server: an identity for each session (USERENV('SESSIONID')), the
-- session's private rows of the two tables that Oracle keeps as global temporary tables, and
-- the session's lent role. A session is its backend process and the moment it started, so a
-- process number used again by a later session names another session.

CREATE FUNCTION erpdb.sessionid() RETURNS numeric
LANGUAGE sql STABLE PARALLEL RESTRICTED SET search_path = pg_catalog AS $$
  SELECT pg_backend_pid()::numeric * 10000000000000 + floor(extract(epoch FROM backend_start) * 1000)
    FROM pg_stat_get_activity(pg_backend_pid())
$$;

-- Rows of sessions that ended: their process is gone or now runs another session.
CREATE FUNCTION erpdb.sessao_encerrada(p_sessao numeric) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT NOT EXISTS (
    SELECT 1 FROM pg_stat_get_activity(trunc(p_sessao / 10000000000000)::integer) a
     WHERE a.pid::numeric * 10000000000000 + floor(extract(epoch FROM a.backend_start) * 1000) = p_sessao)
$$;

CREATE FUNCTION erpdb.limpa_sessoes_encerradas() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  DELETE FROM korta.korta_session_gtt WHERE erpdb.sessao_encerrada(session_id);
  DELETE FROM korta_fis.inconsistencia_contabilizacao_gtt WHERE erpdb.sessao_encerrada(session_id);
  DELETE FROM erpdb.inconsistencia_pendente WHERE erpdb.sessao_encerrada(sessao);
  DELETE FROM erpdb.sessao_papel WHERE erpdb.sessao_encerrada(sessao);
END $$;

-- KORTA.KORTA_SESSION: the view shows and changes only the session's own rows; a row
-- inserted through it belongs to the session.
ALTER TABLE korta.korta_session_gtt ALTER COLUMN session_id SET DEFAULT erpdb.sessionid();

CREATE FUNCTION korta.tr_korta_session_gtt() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  -- The library joins its parameters one a line: a line break would add parameters.
  IF NEW.name LIKE '*BDE*%'
     AND (strpos(NEW.name, chr(10)) > 0 OR strpos(NEW.name, chr(13)) > 0
          OR strpos(NEW.c_value, chr(10)) > 0 OR strpos(NEW.c_value, chr(13)) > 0) THEN
    RAISE EXCEPTION 'ORA-20000: a session parameter may not hold a line break';
  END IF;
  NEW.session_id := erpdb.sessionid();
  RETURN NEW;
END $$;
CREATE TRIGGER tr_korta_session_gtt BEFORE INSERT OR UPDATE ON korta.korta_session_gtt
  FOR EACH ROW EXECUTE FUNCTION korta.tr_korta_session_gtt();

CREATE VIEW korta.korta_session WITH (security_barrier) AS
SELECT name, c_value, n_value
  FROM korta.korta_session_gtt
 WHERE session_id = erpdb.sessionid();

ALTER TABLE korta_fis.inconsistencia_contabilizacao_gtt
  ALTER COLUMN session_id SET DEFAULT erpdb.sessionid();

CREATE FUNCTION korta_fis.tr_inconsistencia_gtt() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  NEW.session_id := erpdb.sessionid();
  RETURN NEW;
END $$;
CREATE TRIGGER tr_inconsistencia_gtt BEFORE INSERT OR UPDATE
  ON korta_fis.inconsistencia_contabilizacao_gtt
  FOR EACH ROW EXECUTE FUNCTION korta_fis.tr_inconsistencia_gtt();

CREATE VIEW korta_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
  FROM korta_fis.inconsistencia_contabilizacao_gtt
 WHERE session_id = erpdb.sessionid();

-- Inconsistencies the accounting gathered in the session, until grava_inconsistencia.
CREATE TABLE erpdb.inconsistencia_pendente (
  sessao numeric NOT NULL DEFAULT erpdb.sessionid(),
  ordem bigint GENERATED ALWAYS AS IDENTITY,
  codigo_empresa numeric(4),
  data oracle.date,
  chave numeric(12),
  especie varchar(40),
  documento varchar(60),
  descricao_erro varchar(4000)
);
CREATE INDEX ix_inconsistencia_pendente ON erpdb.inconsistencia_pendente (sessao, ordem);
