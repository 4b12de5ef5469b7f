-- The role. A login reads the ERP's tables; it writes only in a session that presented the
-- installation's password to erpdb.set_role, which lends the writing role to that session
-- alone (a row keyed by the session in erpdb.sessao_papel). Every table of the six schemas
-- refuses a write of any other session with ORA-01031 (a statement trigger), whatever the
-- grants say; the installation's owner is not bound by it.

CREATE TABLE erpdb.sessao_papel (
  sessao numeric NOT NULL PRIMARY KEY,
  usuario text NOT NULL,
  desde timestamptz NOT NULL DEFAULT now()
);

-- Whether a statement run as p_usuario may write: the session holds the lent role, or the
-- statement runs as the installation's owner (its own routines, or an administrator). The
-- trigger passes the statement's current user, which a session cannot choose beyond the roles
-- it is a member of.
CREATE FUNCTION erpdb.papel_habilitado(p_usuario name) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT EXISTS (SELECT 1 FROM erpdb.sessao_papel WHERE sessao = erpdb.sessionid())
      OR pg_has_role(p_usuario, (SELECT nspowner FROM pg_namespace WHERE nspname = 'erpdb'),
                     'MEMBER')
$$;

CREATE FUNCTION erpdb.exige_papel() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  IF NOT erpdb.papel_habilitado(current_user) THEN
    RAISE EXCEPTION 'ORA-01031: insufficient privileges' USING ERRCODE = '42501';
  END IF;
  RETURN NULL;
END $$;

-- SET ROLE role IDENTIFIED BY password. The password is compared with the stored hash (bcrypt
-- of its SHA-256, so that all of a long password counts) and appears in no error; NONE takes
-- the role back.
CREATE FUNCTION erpdb.set_role(p_role text, p_password text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  v_role text := upper(coalesce(p_role, ''));
  v_hash text;
  v_required text;
BEGIN
  IF v_role = 'NONE' THEN
    DELETE FROM erpdb.sessao_papel WHERE sessao = erpdb.sessionid();
    RETURN;
  END IF;
  IF v_role !~ '^[A-Z0-9_$#]{1,128}$' THEN
    RAISE EXCEPTION 'ORA-01924: role ''?'' not granted or does not exist';
  END IF;
  SELECT r.password_required, convert_from(r.password_hash, 'UTF8') INTO v_required, v_hash
    FROM erpdb.dba_roles r JOIN erpdb.dba_role_privs p ON p.granted_role = r.role
   WHERE r.role = v_role AND p.grantee = upper(session_user);
  IF NOT FOUND THEN
    RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist', v_role;
  END IF;
  IF upper(v_required) <> 'NO' THEN
    IF p_password IS NULL OR octet_length(p_password) > 1024 OR v_hash IS NULL
       OR crypt(encode(sha256(convert_to(p_password, 'UTF8')), 'hex'), v_hash) <> v_hash THEN
      RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', v_role;
    END IF;
  END IF;
  PERFORM erpdb.limpa_sessoes_encerradas();
  INSERT INTO erpdb.sessao_papel (sessao, usuario) VALUES (erpdb.sessionid(), session_user)
    ON CONFLICT (sessao) DO NOTHING;
END $$;

-- The stored form of a role password (init and passwd).
CREATE FUNCTION erpdb.hash_senha_papel(p_password text) RETURNS bytea
LANGUAGE sql VOLATILE SET search_path = pg_catalog, public AS $$
  SELECT convert_to(crypt(encode(sha256(convert_to(p_password, 'UTF8')), 'hex'), gen_salt('bf', 11)), 'UTF8')
$$;
REVOKE ALL ON FUNCTION erpdb.hash_senha_papel(text) FROM PUBLIC;
