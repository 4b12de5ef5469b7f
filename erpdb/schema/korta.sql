-- Schema KORTA: installation configuration, ERP users and their permissions, the session
-- parameter table, national language parameters and the texts of the error messages.

-- One-row installation configuration.
CREATE TABLE CONFIG_KORTA (
  ID_CONFIG NUMBER(1) NOT NULL DEFAULT 1 CONSTRAINT PK_CONFIG_KORTA PRIMARY KEY
    CONSTRAINT CK_CONFIG_KORTA_UNICA CHECK (ID_CONFIG = 1),
  UTILIZA_BAIXA_SOLICIT_COMPRA NUMBER(1) NOT NULL DEFAULT 0,
  PLANO_CONTAS_UNIFICADO NUMBER(1) NOT NULL DEFAULT 0,
  UTILIZA_GRUPO_CONTAS NUMBER(1) NOT NULL DEFAULT 0,
  UTILIZA_LEAD_TIME NUMBER(1) NOT NULL DEFAULT 0,
  UTILIZA_REPLICACAO_DADOS NUMBER(1) NOT NULL DEFAULT 0,
  DATA_SOLICITACAO_COMPRA NUMBER(1) NOT NULL DEFAULT 1,
  VERIFICA_COMPRA_DUPLICADA NUMBER(1) NOT NULL DEFAULT 1
);
INSERT INTO CONFIG_KORTA (ID_CONFIG) VALUES (1);

-- ERP users (database users that work in the ERP) and the company made current when their
-- session starts.
CREATE TABLE USUARIO (
  USERNAME VARCHAR2(30) NOT NULL CONSTRAINT PK_USUARIO PRIMARY KEY,
  NOME VARCHAR2(80) NOT NULL,
  CODIGO_EMPRESA_PADRAO NUMBER(4),
  ATIVO NUMBER(1) NOT NULL DEFAULT 1
);

-- Companies a user may work with; CODIGO_EMPRESA 0 grants every company.
CREATE TABLE USUARIO_EMPRESA (
  USERNAME VARCHAR2(30) NOT NULL CONSTRAINT FK_USUARIO_EMPRESA_USUARIO REFERENCES USUARIO (USERNAME) ON DELETE CASCADE,
  CODIGO_EMPRESA NUMBER(4) NOT NULL,
  CONSTRAINT PK_USUARIO_EMPRESA PRIMARY KEY (USERNAME, CODIGO_EMPRESA)
);

-- Actions a user may not take on the ERP's screens (1 forbids).
CREATE TABLE PERMISSAO_USUARIO (
  USERNAME VARCHAR2(30) NOT NULL CONSTRAINT PK_PERMISSAO_USUARIO PRIMARY KEY
    CONSTRAINT FK_PERMISSAO_USUARIO_USUARIO REFERENCES USUARIO (USERNAME) ON DELETE CASCADE,
  NO_INSERT NUMBER(1) NOT NULL DEFAULT 0,
  NO_UPDATE NUMBER(1) NOT NULL DEFAULT 0,
  NO_DELETE NUMBER(1) NOT NULL DEFAULT 0
);

-- Session parameters. Rows belong to the session that wrote them, as in a global temporary
-- table. No SQL reaches the base table: the view reads the session's own rows through the
-- session's table function, and its triggers hand changes to the session's code, which keeps
-- to the session's rows.
CREATE TABLE KORTA_SESSION_GTT (
  SESSION_ID NUMBER(20) NOT NULL,
  NAME VARCHAR2(64),
  C_VALUE VARCHAR2(4000),
  N_VALUE NUMBER
);
CREATE INDEX IX_KORTA_SESSION_GTT ON KORTA_SESSION_GTT (SESSION_ID, NAME);

CREATE VIEW KORTA_SESSION AS
SELECT NAME, C_VALUE, N_VALUE FROM erpdb_private_korta_session;

CREATE TRIGGER TR_KORTA_SESSION_INS INSTEAD OF INSERT ON KORTA_SESSION
BEGIN
  SELECT erpdb_private_insert('KORTA.KORTA_SESSION', NEW.NAME, NEW.C_VALUE, NEW.N_VALUE);
END;

-- Rows that look alike through the view are alike for every WHERE clause too, so matching
-- on all visible columns deletes exactly the rows the statement selected.
CREATE TRIGGER TR_KORTA_SESSION_DEL INSTEAD OF DELETE ON KORTA_SESSION
BEGIN
  SELECT erpdb_private_delete('KORTA.KORTA_SESSION', OLD.NAME, OLD.C_VALUE, OLD.N_VALUE);
END;

CREATE TRIGGER TR_KORTA_SESSION_UPD INSTEAD OF UPDATE ON KORTA_SESSION
BEGIN
  SELECT erpdb_private_update('KORTA.KORTA_SESSION', OLD.NAME, OLD.C_VALUE, OLD.N_VALUE,
                              NEW.NAME, NEW.C_VALUE, NEW.N_VALUE);
END;

-- National language parameters that KORTA.SET_NLS_PARAMETERS applies to a session.
CREATE TABLE PARAMETRO_NLS (
  PARAMETRO VARCHAR2(30) NOT NULL CONSTRAINT PK_PARAMETRO_NLS PRIMARY KEY,
  VALOR VARCHAR2(64) NOT NULL
);
INSERT INTO PARAMETRO_NLS (PARAMETRO, VALOR) VALUES ('NLS_DATE_FORMAT', 'DD/MM/YYYY');
INSERT INTO PARAMETRO_NLS (PARAMETRO, VALOR) VALUES ('NLS_NUMERIC_CHARACTERS', ',.');
INSERT INTO PARAMETRO_NLS (PARAMETRO, VALOR) VALUES ('NLS_DATE_LANGUAGE', 'BRAZILIAN PORTUGUESE');

-- User messages for raw database errors (korta.pkg_erro.mensagem_erro): the first row, by
-- PRIORIDADE, whose TRECHO occurs in the raw text (without regard to case) gives the message;
-- %1 stands for the detail that follows TRECHO (the first parenthesised text, or else the rest
-- of the line).
CREATE TABLE MENSAGEM_ERRO (
  ID_MENSAGEM_ERRO NUMBER(6) NOT NULL CONSTRAINT PK_MENSAGEM_ERRO PRIMARY KEY,
  PRIORIDADE NUMBER(4) NOT NULL,
  TRECHO VARCHAR2(200) NOT NULL,
  MENSAGEM VARCHAR2(1000) NOT NULL
);
CREATE INDEX IX_MENSAGEM_ERRO_PRIORIDADE ON MENSAGEM_ERRO (PRIORIDADE, ID_MENSAGEM_ERRO);

-- Specific constraints first, so that they win over the generic kinds below.
INSERT INTO MENSAGEM_ERRO VALUES (5, 10, 'CK_SOLICITACAO_LOTE_ORIGEM',
  'A origem de um lote de solicitações de compra deve ser "L".');
INSERT INTO MENSAGEM_ERRO VALUES (6, 10, 'CK_SOLICITACAO_LOTE_PRIORIDADE',
  'A prioridade da compra deve ser 0 (normal) ou 1 (prioritária).');
INSERT INTO MENSAGEM_ERRO VALUES (7, 10, 'CK_SOLICITACAO_COMPRA_PRIORIDADE',
  'A prioridade da compra deve ser 0 (normal) ou 1 (prioritária).');
INSERT INTO MENSAGEM_ERRO VALUES (1, 10, 'FK_SOLICITACAO_COMPRA_LOTE) violated - child record found',
  'Não é possível excluir o lote: ele ainda possui solicitações de compra. Exclua as solicitações do lote primeiro.');
INSERT INTO MENSAGEM_ERRO VALUES (2, 10, 'CK_SOLICITACAO_COMPRA_QUANTIDADE',
  'A quantidade da solicitação de compra deve ser maior que zero.');
INSERT INTO MENSAGEM_ERRO VALUES (3, 10, 'NOT NULL constraint failed: SOLICITACAO_LOTE.DESCRICAO',
  'Não foi informada a descrição da solicitação de compra.');
INSERT INTO MENSAGEM_ERRO VALUES (4, 10, 'UNIQUE constraint failed: SOLICITACAO_COMPRA.ANO_SOLICITACAO',
  'Já existe uma solicitação de compra com este ano e número.');
-- Kinds of error, as SQLite and as Oracle word them.
INSERT INTO MENSAGEM_ERRO VALUES (20, 50, 'UNIQUE constraint failed',
  'Registro já cadastrado: já existe um registro com a mesma chave (%1).');
INSERT INTO MENSAGEM_ERRO VALUES (21, 50, 'ORA-00001',
  'Registro já cadastrado: já existe um registro com a mesma chave (%1).');
INSERT INTO MENSAGEM_ERRO VALUES (22, 50, 'ORA-02292',
  'Não é possível excluir ou alterar o registro: existem registros que dependem dele (%1).');
INSERT INTO MENSAGEM_ERRO VALUES (23, 50, 'ORA-02291',
  'O registro faz referência a um cadastro que não existe (%1).');
INSERT INTO MENSAGEM_ERRO VALUES (24, 55, 'FOREIGN KEY constraint failed',
  'Operação não permitida: o registro faz referência a um cadastro que não existe ou possui registros que dependem dele.');
INSERT INTO MENSAGEM_ERRO VALUES (25, 50, 'NOT NULL constraint failed',
  'Campo obrigatório não informado (%1).');
INSERT INTO MENSAGEM_ERRO VALUES (26, 50, 'ORA-01400',
  'Campo obrigatório não informado (%1).');
INSERT INTO MENSAGEM_ERRO VALUES (27, 50, 'CHECK constraint failed',
  'Valor inválido: a regra %1 não foi atendida.');
INSERT INTO MENSAGEM_ERRO VALUES (28, 50, 'ORA-02290',
  'Valor inválido: a regra %1 não foi atendida.');
INSERT INTO MENSAGEM_ERRO VALUES (29, 50, 'ORA-01438',
  'Valor maior que o permitido para o campo.');
INSERT INTO MENSAGEM_ERRO VALUES (30, 50, 'ORA-12899: value too large for column',
  'O texto informado para o campo %0 tem %2 caracteres; o máximo permitido é %3.');
INSERT INTO MENSAGEM_ERRO VALUES (31, 50, 'ORA-01403',
  'Nenhum registro encontrado.');
INSERT INTO MENSAGEM_ERRO VALUES (32, 50, 'ORA-01722',
  'Número inválido.');
INSERT INTO MENSAGEM_ERRO VALUES (33, 50, 'ORA-01843',
  'Mês inválido na data informada.');
INSERT INTO MENSAGEM_ERRO VALUES (34, 50, 'ORA-01847',
  'Dia do mês inválido na data informada.');
INSERT INTO MENSAGEM_ERRO VALUES (47, 50, 'ORA-01839',
  'Dia do mês inválido na data informada.');
INSERT INTO MENSAGEM_ERRO VALUES (35, 50, 'ORA-01861',
  'A data informada não corresponde ao formato esperado.');
INSERT INTO MENSAGEM_ERRO VALUES (42, 50, 'ORA-01858',
  'A data informada não corresponde ao formato esperado.');
INSERT INTO MENSAGEM_ERRO VALUES (46, 50, 'ORA-01830',
  'A data informada não corresponde ao formato esperado.');
INSERT INTO MENSAGEM_ERRO VALUES (43, 50, 'ORA-01476',
  'Divisão por zero.');
INSERT INTO MENSAGEM_ERRO VALUES (44, 50, 'ORA-01427',
  'A consulta de um único valor retornou mais de um registro.');
INSERT INTO MENSAGEM_ERRO VALUES (45, 50, 'ORA-00918',
  'Coluna definida de forma ambígua na consulta.');
INSERT INTO MENSAGEM_ERRO VALUES (36, 50, 'ORA-01979',
  'Senha inválida para a função (role) do banco de dados.');
INSERT INTO MENSAGEM_ERRO VALUES (37, 50, 'ORA-01924',
  'A função (role) do banco de dados não foi concedida ao usuário ou não existe.');
INSERT INTO MENSAGEM_ERRO VALUES (38, 50, 'ORA-02289',
  'Sequência do banco de dados inexistente (%1).');
INSERT INTO MENSAGEM_ERRO VALUES (39, 50, 'database is locked',
  'O registro está sendo alterado por outro usuário. Aguarde alguns instantes e tente novamente.');
INSERT INTO MENSAGEM_ERRO VALUES (40, 50, 'ORA-00054',
  'O registro está sendo alterado por outro usuário. Aguarde alguns instantes e tente novamente.');
INSERT INTO MENSAGEM_ERRO VALUES (41, 50, 'another session holds a lock',
  'O registro está sendo alterado por outro usuário. Aguarde alguns instantes e tente novamente.');
