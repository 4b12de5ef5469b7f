-- Demo installation: three companies of a Brazilian industrial group and a farm, their
-- warehouses, employees and users, materials of every kind the purchase screens tell apart,
-- six months of stock movements, purchase orders, approval rules, and purchase request batches
-- and single requests in every situation. Dates are relative to the build's day:
-- demo_dia(n) is that day plus n days at 00:00, demo_dia(n, h) at h o'clock.
-- Company logos and the closing reports of closed batches are added by the program.

-- Installation ----------------------------------------------------------------------------
UPDATE korta.CONFIG_KORTA
   SET UTILIZA_BAIXA_SOLICIT_COMPRA = 1, PLANO_CONTAS_UNIFICADO = 1, UTILIZA_GRUPO_CONTAS = 1,
       UTILIZA_LEAD_TIME = 1, UTILIZA_REPLICACAO_DADOS = 0, DATA_SOLICITACAO_COMPRA = 1;

-- Companies -------------------------------------------------------------------------------
INSERT INTO korta_fis.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, CIDADE, UF, ATIVO) VALUES
  (1, 'KORTA INDÚSTRIA METALÚRGICA LTDA', 'KORTA METAL', '12.345.678/0001-90', 'JOINVILLE', 'SC', 1),
  (2, 'AGROPECUÁRIA RIO BRANCO S/A', 'AGRO RIO BRANCO', '23.456.789/0001-01', 'CHAPECÓ', 'SC', 1),
  (3, 'KORTA INDÚSTRIA METALÚRGICA LTDA - FILIAL ITAJAÍ', 'KORTA ITAJAÍ', '12.345.678/0002-71', 'ITAJAÍ', 'SC', 1),
  (4, 'TRANSPORTADORA VALE VERDE LTDA', 'VALE VERDE', '34.567.890/0001-12', 'BLUMENAU', 'SC', 1);
INSERT INTO korta_fis.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 3);

-- Cost objects ----------------------------------------------------------------------------
INSERT INTO korta_ger.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, CODIGO_EMPRESA, ATIVO) VALUES
  (1010, 'MANUTENÇÃO MECÂNICA', 1, 1),
  (1020, 'MANUTENÇÃO ELÉTRICA', 1, 1),
  (1030, 'PRODUÇÃO - USINAGEM', 1, 1),
  (1040, 'ALMOXARIFADO CENTRAL', 1, 1),
  (1050, 'ADMINISTRATIVO', 1, 1),
  (1060, 'TECNOLOGIA DA INFORMAÇÃO', 1, 1),
  (1070, 'SEGURANÇA DO TRABALHO', 1, 1),
  (1099, 'PROJETO EXPANSÃO 2019 (ENCERRADO)', 1, 0),
  (2010, 'LAVOURA', 2, 1),
  (2020, 'PECUÁRIA', 2, 1),
  (2040, 'ALMOXARIFADO FAZENDA', 2, 1),
  (3010, 'MANUTENÇÃO ITAJAÍ', 3, 1),
  (3040, 'ALMOXARIFADO ITAJAÍ', 3, 1);

-- Employees and database users ------------------------------------------------------------
INSERT INTO korta_rh.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CARGO, ALTERAR_EMPENHO_SOLICIT_COMPRA, DATA_ADMISSAO) VALUES
  (101, 'JOÃO CARLOS DA SILVA', 'DEMO', 1, 1010, 'SUPERVISOR DE MANUTENÇÃO', 1, demo_dia(-3650)),
  (102, 'MARIA APARECIDA SOUZA', 'COMPRAS', 1, 1050, 'COMPRADORA', 1, demo_dia(-2900)),
  (103, 'PEDRO HENRIQUE OLIVEIRA', 'ALMOX', 1, 1040, 'ALMOXARIFE', 0, demo_dia(-1800)),
  (104, 'ANA PAULA FERREIRA', 'VISITANTE', 2, 2010, 'ENGENHEIRA AGRÔNOMA', 0, demo_dia(-900)),
  (105, 'CARLOS EDUARDO LIMA', 'GERENTE', 1, 1030, 'GERENTE INDUSTRIAL', 1, demo_dia(-5000)),
  (106, 'LUCAS PEREIRA SANTOS', NULL, 1, 1020, 'ELETRICISTA', 0, demo_dia(-700)),
  (107, 'FERNANDA COSTA RIBEIRO', 'SEMCUSTO', 3, NULL, 'ASSISTENTE ADMINISTRATIVA', 0, demo_dia(-400)),
  (108, 'RAFAEL MARTINS ALVES', NULL, 2, 2020, 'TÉCNICO AGRÍCOLA', 0, demo_dia(-1200)),
  (109, 'JULIANA ROCHA MENDES', NULL, 3, 3010, 'MECÂNICA DE MANUTENÇÃO', 0, demo_dia(-300)),
  (110, 'MARCOS VINÍCIUS BARBOSA', NULL, 1, 1070, 'TÉCNICO DE SEGURANÇA', 0, demo_dia(-1500));

INSERT INTO korta_ger.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES
  (1020, 101), (1030, 101), (1070, 101), (3010, 101),
  (1010, 102), (1020, 102), (1030, 102), (1040, 102), (1060, 102),
  (1010, 103),
  (1010, 105), (1020, 105), (1040, 105), (3010, 105);

INSERT INTO main.ALL_USERS (USERNAME, USER_ID, CREATED) VALUES
  ('DEMO', 201, demo_dia(-3650)), ('COMPRAS', 202, demo_dia(-2900)), ('ALMOX', 203, demo_dia(-1800)),
  ('VISITANTE', 204, demo_dia(-900)), ('GERENTE', 205, demo_dia(-5000)), ('SEMCUSTO', 206, demo_dia(-400));
INSERT INTO main.DBA_ROLE_PRIVS (GRANTEE, GRANTED_ROLE)
  SELECT USERNAME, 'KORTA_USER' FROM main.ALL_USERS WHERE USER_ID BETWEEN 201 AND 206;

INSERT INTO korta.USUARIO (USERNAME, NOME, CODIGO_EMPRESA_PADRAO) VALUES
  ('DEMO', 'JOÃO CARLOS DA SILVA', 1),
  ('COMPRAS', 'MARIA APARECIDA SOUZA', 1),
  ('ALMOX', 'PEDRO HENRIQUE OLIVEIRA', 1),
  ('VISITANTE', 'ANA PAULA FERREIRA', 2),
  ('GERENTE', 'CARLOS EDUARDO LIMA', 1),
  ('SEMCUSTO', 'FERNANDA COSTA RIBEIRO', 3);
INSERT INTO korta.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES
  ('DEMO', 1), ('DEMO', 2), ('DEMO', 3),
  ('COMPRAS', 0),
  ('ALMOX', 1),
  ('VISITANTE', 2),
  ('GERENTE', 1), ('GERENTE', 3),
  ('SEMCUSTO', 3);
-- ALMOX may not delete; VISITANTE only looks; GERENTE has no row (nothing forbidden).
INSERT INTO korta.PERMISSAO_USUARIO (USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES
  ('DEMO', 0, 0, 0), ('COMPRAS', 0, 0, 0), ('ALMOX', 0, 0, 1), ('VISITANTE', 1, 1, 1), ('SEMCUSTO', 0, 0, 0);

-- Chart of accounts -----------------------------------------------------------------------
-- Company 1; its branch, company 3, uses these accounts too.
INSERT INTO korta_fis.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, CODIGO_CONTA_CONTABIL_PAI, POSSUI_CENTRO_CUSTO) VALUES
  (1001, 1, 1,     '1',           'ATIVO', NULL, 0),
  (1002, 1, 11,    '1.1',         'ATIVO CIRCULANTE', 1001, 0),
  (1003, 1, 113,   '1.1.3',       'ESTOQUES', 1002, 0),
  (1004, 1, 11301, '1.1.3.01',    'ESTOQUE DE MATÉRIA-PRIMA', 1003, 0),
  (1005, 1, 11302, '1.1.3.02',    'ESTOQUE DE MATERIAIS DE MANUTENÇÃO', 1003, 0),
  (1006, 1, 11303, '1.1.3.03',    'ESTOQUE DE MATERIAL DE CONSUMO', 1003, 0),
  (1010, 1, 3,     '3',           'DESPESAS', NULL, 0),
  (1011, 1, 31,    '3.1',         'DESPESAS OPERACIONAIS', 1010, 0),
  (1012, 1, 311,   '3.1.1',       'MATERIAIS', 1011, 0),
  (1013, 1, 31101, '3.1.1.01',    'MATERIAL DE MANUTENÇÃO', 1012, 1),
  (1014, 1, 31102, '3.1.1.02',    'MATERIAL DE ESCRITÓRIO', 1012, 1),
  (1015, 1, 31103, '3.1.1.03',    'FERRAMENTAS E UTENSÍLIOS', 1012, 1),
  (1016, 1, 31104, '3.1.1.04',    'EQUIPAMENTOS DE PROTEÇÃO INDIVIDUAL', 1012, 0),
  (1017, 1, 31105, '3.1.1.05',    'SERVIÇOS DE MANUTENÇÃO', 1012, 1),
  (1018, 1, 31106, '3.1.1.06',    'MATERIAL DE INFORMÁTICA', 1012, 1);
-- Company 2 (the farm).
INSERT INTO korta_fis.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, CODIGO_CONTA_CONTABIL_PAI, POSSUI_CENTRO_CUSTO) VALUES
  (2001, 2, 1,     '1',           'ATIVO', NULL, 0),
  (2002, 2, 11,    '1.1',         'ATIVO CIRCULANTE', 2001, 0),
  (2003, 2, 113,   '1.1.3',       'ESTOQUES', 2002, 0),
  (2004, 2, 11303, '1.1.3.03',    'ESTOQUE DE INSUMOS E MATERIAL DE CONSUMO', 2003, 0),
  (2005, 2, 11302, '1.1.3.02',    'ESTOQUE DE PEÇAS E MATERIAIS DE MANUTENÇÃO', 2003, 0),
  (2010, 2, 3,     '3',           'DESPESAS', NULL, 0),
  (2011, 2, 31,    '3.1',         'CUSTOS DE PRODUÇÃO', 2010, 0),
  (2012, 2, 311,   '3.1.1',       'MATERIAIS', 2011, 0),
  (2013, 2, 31101, '3.1.1.01',    'MATERIAL DE MANUTENÇÃO DE MÁQUINAS', 2012, 1),
  (2016, 2, 31104, '3.1.1.04',    'EQUIPAMENTOS DE PROTEÇÃO INDIVIDUAL', 2012, 0),
  (2018, 2, 31108, '3.1.1.08',    'INSUMOS AGRÍCOLAS', 2012, 1),
  (2019, 2, 31199, '3.1.1.99',    'DESPESAS DIVERSAS', 2012, 0);

INSERT INTO korta_fis.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES
  (1013, 1010), (1013, 1020), (1013, 1030), (1013, 3010),
  (1014, 1050),
  (1017, 1010), (1017, 1020),
  (1018, 1060),
  (2013, 2010), (2013, 2020),
  (2018, 2010);

-- Empenhos: the codes of the accounts, for the financial module.
INSERT INTO korta_ger.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES
  (311,   'MATERIAIS', 1, 1),
  (11301, 'ESTOQUE DE MATÉRIA-PRIMA', 1, 1),
  (11302, 'ESTOQUE DE MATERIAIS DE MANUTENÇÃO', 1, 1),
  (11303, 'ESTOQUE DE MATERIAL DE CONSUMO', 1, 1),
  (31101, 'MATERIAL DE MANUTENÇÃO', 1, 1),
  (31102, 'MATERIAL DE ESCRITÓRIO', 1, 1),
  (31103, 'FERRAMENTAS E UTENSÍLIOS', 1, 1),
  (31104, 'EQUIPAMENTOS DE PROTEÇÃO INDIVIDUAL', 1, 1),
  (31105, 'SERVIÇOS DE MANUTENÇÃO', 1, 1),
  (31106, 'MATERIAL DE INFORMÁTICA', 1, 1),
  (31107, 'PROVISÃO DE MANUTENÇÃO (NÃO FINANCEIRO)', 1, 0),
  (31108, 'INSUMOS AGRÍCOLAS', 1, 1),
  (31199, 'DESPESAS DIVERSAS (DESATIVADO)', 0, 1);

-- Warehouses --------------------------------------------------------------------------------
INSERT INTO korta_mat.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, ATIVO) VALUES
  (1, 'ALMOXARIFADO CENTRAL', 1, 1040, 1),
  (2, 'ALMOXARIFADO DE MANUTENÇÃO', 1, 1010, 1),
  (3, 'ALMOXARIFADO DE EPI', 1, 1070, 1),
  (9, 'ALMOXARIFADO ANTIGO (DESATIVADO)', 1, 1040, 0),
  (10, 'ALMOXARIFADO FAZENDA SANTA RITA', 2, 2040, 1),
  (20, 'ALMOXARIFADO ITAJAÍ', 3, 3040, 1);

INSERT INTO korta_mat.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, ENDERECO, DESCRICAO) VALUES
  (1, 1, 'A-01-01', 'RUA A, ESTANTE 1, PRATELEIRA 1'),
  (2, 1, 'A-01-02', 'RUA A, ESTANTE 1, PRATELEIRA 2'),
  (3, 1, 'B-02-01', 'RUA B, ESTANTE 2, PRATELEIRA 1'),
  (4, 2, 'M-01-01', 'MANUTENÇÃO, ARMÁRIO 1, GAVETA 1'),
  (5, 2, 'M-01-02', 'MANUTENÇÃO, ARMÁRIO 1, GAVETA 2'),
  (6, 2, 'M-02-01', 'MANUTENÇÃO, ARMÁRIO 2, GAVETA 1'),
  (7, 3, 'E-01-01', 'EPI, ESTANTE 1'),
  (8, 10, 'F-01-01', 'GALPÃO DE INSUMOS'),
  (9, 20, 'I-01-01', 'ITAJAÍ, ESTANTE 1');

INSERT INTO korta_mat.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES
  ('UN', 'UNIDADE'), ('PC', 'PEÇA'), ('KG', 'QUILOGRAMA'), ('M', 'METRO'), ('L', 'LITRO'),
  ('CX', 'CAIXA'), ('PAR', 'PAR'), ('RL', 'ROLO'), ('SV', 'SERVIÇO'), ('JG', 'JOGO'),
  ('PCT', 'PACOTE'), ('TB', 'TAMBOR');

INSERT INTO korta_mat.IDENTIFICACAO (CODIGO_IDENTIFICACAO, DESCRICAO, CONFIRMA, COMPRA) VALUES
  (1, 'MATERIAL DE ESTOQUE', 0, 1),
  (2, 'MATERIAL CRÍTICO - REQUER APROVAÇÃO', 1, 1),
  (3, 'MATERIAL OBSOLETO - COMPRA BLOQUEADA', 0, 0),
  (4, 'SERVIÇOS - REQUER APROVAÇÃO', 1, 1),
  (5, 'USO E CONSUMO', NULL, 1);

-- Families and groups -----------------------------------------------------------------------
INSERT INTO korta_mat.FAMILIA (CODIGO_FAMILIA, NOME, ATIVO) VALUES
  (1, 'MATERIAIS DE MANUTENÇÃO', 1),
  (2, 'MATERIAIS DE ESCRITÓRIO E INFORMÁTICA', 1),
  (3, 'FERRAMENTAS', 1),
  (4, 'SEGURANÇA DO TRABALHO', 1),
  (5, 'SERVIÇOS', 1),
  (6, 'MATÉRIA-PRIMA', 1);
INSERT INTO korta_mat.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME, ATIVO, CODIGO_EMPENHO, CONTA_CONTABIL) VALUES
  (1, 1, 'ROLAMENTOS, MANCAIS E TRANSMISSÃO', 1, 31101, 11302),
  (1, 2, 'MATERIAIS ELÉTRICOS', 1, 31101, 11302),
  (1, 3, 'HIDRÁULICA E PNEUMÁTICA', 1, 31101, 11302),
  (2, 1, 'PAPELARIA', 1, 31102, 11303),
  (2, 2, 'SUPRIMENTOS DE INFORMÁTICA', 1, 31106, 11303),
  (3, 1, 'FERRAMENTAS MANUAIS', 1, 31103, 11303),
  (3, 2, 'FERRAMENTAS ELÉTRICAS', 1, 31103, 11303),
  (4, 1, 'EQUIPAMENTOS DE PROTEÇÃO INDIVIDUAL', 1, 31104, 11303),
  (5, 1, 'SERVIÇOS DE MANUTENÇÃO', 1, 31105, NULL),
  (6, 1, 'AÇOS E LAMINADOS', 1, NULL, 11301),
  (6, 2, 'TUBOS DESCONTINUADOS', 0, NULL, 11301);

-- Who may request which groups.
INSERT INTO korta_mat.GRUPO_USUARIO (USUARIO, CODIGO_FAMILIA, CODIGO_GRUPO, SOLICITA_COMPRA) VALUES
  ('DEMO', 1, 1, 1), ('DEMO', 1, 2, 1), ('DEMO', 1, 3, 1), ('DEMO', 2, 1, 1), ('DEMO', 2, 2, 0),
  ('DEMO', 3, 1, 1), ('DEMO', 3, 2, 1), ('DEMO', 4, 1, 1), ('DEMO', 5, 1, 1), ('DEMO', 6, 2, 1),
  ('COMPRAS', 1, 1, 1), ('COMPRAS', 1, 2, 1), ('COMPRAS', 1, 3, 1), ('COMPRAS', 2, 1, 1),
  ('COMPRAS', 2, 2, 1), ('COMPRAS', 3, 1, 1), ('COMPRAS', 3, 2, 1), ('COMPRAS', 4, 1, 1),
  ('COMPRAS', 5, 1, 1), ('COMPRAS', 6, 1, 1), ('COMPRAS', 6, 2, 1),
  ('GERENTE', 1, 1, 1), ('GERENTE', 1, 2, 1), ('GERENTE', 1, 3, 1), ('GERENTE', 3, 1, 1),
  ('GERENTE', 3, 2, 1), ('GERENTE', 5, 1, 1),
  ('ALMOX', 1, 1, 1), ('ALMOX', 1, 2, 1), ('ALMOX', 1, 3, 1), ('ALMOX', 4, 1, 1),
  ('SEMCUSTO', 1, 1, 1), ('SEMCUSTO', 2, 1, 1),
  ('VISITANTE', 4, 1, 0);

-- Stock accounts of the groups per company (groups of accounts are in use).
INSERT INTO korta_mat.GRUPO_CONTA_CONTABIL (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_EMPRESA, CONTA_ESTOQUE) VALUES
  (1, 1, 1, 1005), (1, 2, 1, 1005), (1, 3, 1, 1005),
  (2, 1, 1, 1006), (2, 2, 1, 1006), (3, 1, 1, 1006), (3, 2, 1, 1006), (4, 1, 1, 1006),
  (6, 1, 1, 1004),
  (1, 1, 2, 2005), (1, 3, 2, 2005), (4, 1, 2, 2004);

-- Empenhos configured for groups; groups without rows accept any active financial empenho.
INSERT INTO korta_mat.GRUPO_OBJETO_EMPENHO (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) VALUES
  (1, 1, 31101, 1010),
  (1, 2, 31101, 1020),
  (1, 2, 31105, 1020),
  (2, 1, 31102, 1050),
  (4, 1, 31104, NULL);

-- Materials ---------------------------------------------------------------------------------
-- Columns: code, name, family, group, unit, default warehouse, identification, direct
-- application, type (M/S), situation (B/D), released for purchase on, lead time, min, max, XYZ.
INSERT INTO korta_mat.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_UNIDADE_MEDIDA, CODIGO_ALMOXARIFADO, CODIGO_IDENTIFICACAO, APLICACAO_DIRETA, TIPO_MATERIAL, SITUACAO, DATA_VISTO, LEAD_TIME, ESTOQUE_MINIMO, ESTOQUE_MAXIMO, XYZ) VALUES
  (1001, 'ROLAMENTO RÍGIDO DE ESFERAS 6205 2RS', 1, 1, 'PC', 2, 1, 0, 'M', 'D', demo_dia(-900), 7, 10, 60, 'X'),
  (1002, 'ROLAMENTO AUTOCOMPENSADOR DE ROLOS 22210', 1, 1, 'PC', 2, 2, 0, 'M', 'D', demo_dia(-900), 15, 2, 10, 'Y'),
  (1003, 'MANCAL BIPARTIDO SNL 510', 1, 1, 'PC', 2, 1, 0, 'M', 'D', demo_dia(-800), 20, 1, 4, 'Z'),
  (1004, 'CORREIA EM V PERFIL A-42', 1, 1, 'PC', 2, 1, 0, 'M', 'D', demo_dia(-800), 5, 6, 30, 'X'),
  (1005, 'CONTATOR TRIPOLAR 25A BOBINA 220V', 1, 2, 'PC', 2, 1, 0, 'M', 'D', demo_dia(-700), 10, 2, 8, 'Y'),
  (1006, 'DISJUNTOR TERMOMAGNÉTICO TRIPOLAR 40A', 1, 2, 'PC', 2, 1, 0, 'M', 'D', demo_dia(-700), 10, 2, 6, 'Y'),
  (1007, 'CABO FLEXÍVEL 2,5MM² 750V PRETO', 1, 2, 'M', 2, 1, 0, 'M', 'D', demo_dia(-700), 5, 100, 500, 'X'),
  (1008, 'MANGUEIRA HIDRÁULICA 1/2" R2AT', 1, 3, 'M', 2, 1, 0, 'M', 'D', demo_dia(-600), 10, 20, 80, 'Y'),
  (1009, 'VÁLVULA SOLENOIDE 1/4" 24VCC', 1, 3, 'PC', 2, 2, 0, 'M', 'D', demo_dia(-600), 30, 1, 3, 'Z'),
  (1010, 'ÓLEO HIDRÁULICO ISO VG 68', 1, 3, 'L', 1, 5, 0, 'M', 'D', demo_dia(-600), 7, 100, 400, 'X'),
  (1011, 'ROLAMENTO DE ROLOS CÔNICOS 32210', 1, 1, 'PC', 2, 1, 0, 'M', 'D', demo_dia(-500), 15, 2, 8, 'Y'),
  (1012, 'ACOPLAMENTO ELÁSTICO AT-50', 1, 1, 'PC', 2, 1, 0, 'M', 'B', demo_dia(-500), 20, 1, 2, 'Z'),
  (1013, 'RETENTOR 45X62X8 NBR', 1, 1, 'PC', 2, 1, 0, 'M', 'D', NULL, 5, 5, 20, 'X'),
  (1014, 'POLIA EM FERRO FUNDIDO 2 CANAIS', 1, 1, 'PC', 2, 3, 0, 'M', 'D', demo_dia(-1500), 30, 0, 2, 'Z'),
  (1015, 'GRAXA DE LÍTIO EP2', 1, 1, 'KG', NULL, 5, 0, 'M', 'D', demo_dia(-500), 5, 10, 40, 'X'),
  (2001, 'PAPEL SULFITE A4 75G', 2, 1, 'CX', 1, 5, 0, 'M', 'D', demo_dia(-1000), 3, 10, 50, 'X'),
  (2002, 'CANETA ESFEROGRÁFICA AZUL', 2, 1, 'CX', 1, 5, 0, 'M', 'D', demo_dia(-1000), 3, 2, 10, 'X'),
  (2003, 'TONER PARA IMPRESSORA LASER 85A', 2, 2, 'PC', 1, 1, 0, 'M', 'D', demo_dia(-1000), 7, 2, 8, 'Y'),
  (2004, 'PASTA ARQUIVO AZ LOMBO LARGO', 2, 1, 'UN', 1, 5, 0, 'M', 'D', demo_dia(-1000), 3, 10, 40, 'X'),
  (3001, 'CHAVE COMBINADA 13MM', 3, 1, 'PC', 1, 1, 0, 'M', 'D', demo_dia(-1200), 5, 2, 10, 'Y'),
  (3002, 'JOGO DE CHAVES ALLEN 1,5 A 10MM', 3, 1, 'JG', 1, 1, 0, 'M', 'D', demo_dia(-1200), 5, 1, 5, 'Y'),
  (3003, 'FURADEIRA DE IMPACTO 750W', 3, 2, 'PC', 1, 1, 1, 'M', 'D', demo_dia(-1200), 10, NULL, NULL, 'Z'),
  (3004, 'ESMERILHADEIRA ANGULAR 4 1/2" 850W', 3, 2, 'PC', 1, 1, 1, 'M', 'D', demo_dia(-1200), 10, NULL, NULL, 'Z'),
  (4001, 'LUVA DE VAQUETA CANO CURTO', 4, 1, 'PAR', 3, 5, 0, 'M', 'D', demo_dia(-1100), 5, 50, 200, 'X'),
  (4002, 'ÓCULOS DE SEGURANÇA LENTE INCOLOR', 4, 1, 'UN', 3, 5, 0, 'M', 'D', demo_dia(-1100), 5, 20, 100, 'X'),
  (4003, 'PROTETOR AURICULAR TIPO PLUG', 4, 1, 'PAR', 3, 5, 0, 'M', 'D', demo_dia(-1100), 5, 100, 400, 'X'),
  (4004, 'CAPACETE DE SEGURANÇA CLASSE B', 4, 1, 'UN', 3, 5, 0, 'M', 'D', demo_dia(-1100), 10, 10, 40, 'Y'),
  (5001, 'SERVIÇO DE USINAGEM DE EIXO', 5, 1, 'SV', 2, 4, 1, 'S', 'D', demo_dia(-900), 15, NULL, NULL, 'Z'),
  (5002, 'SERVIÇO DE REBOBINAMENTO DE MOTOR ELÉTRICO', 5, 1, 'SV', 2, 4, 1, 'S', 'D', demo_dia(-900), 20, NULL, NULL, 'Z'),
  (6001, 'CHAPA DE AÇO SAE 1020 3MM', 6, 1, 'KG', 1, 1, 0, 'M', 'D', demo_dia(-2000), 15, 500, 3000, 'X'),
  (6002, 'BARRA REDONDA AÇO SAE 1045 2"', 6, 1, 'KG', 1, 3, 0, 'M', 'D', demo_dia(-2000), 15, 0, 0, 'Z'),
  (6003, 'TUBO DE AÇO GALVANIZADO 1"', 6, 2, 'M', 1, 1, 0, 'M', 'D', demo_dia(-2000), 10, 0, 0, 'Z');

-- Purchase units: every material's own unit is its default, except the AZ file (2004), whose
-- only unit is not marked as the default.
INSERT INTO korta_mat.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, UNIDADE_DEFAULT, FATOR_CONVERSAO)
  SELECT CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, CASE WHEN CODIGO_MATERIAL = 2004 THEN 0 ELSE 1 END, 1
    FROM korta_mat.MATERIAL;
INSERT INTO korta_mat.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, UNIDADE_DEFAULT, FATOR_CONVERSAO) VALUES
  (1007, 'RL', 0, 100), (1010, 'TB', 0, 200), (2001, 'PCT', 0, 0.1);

-- Block history: 4004 blocked; 1011 blocked and released again; 6003 blocked. 1012 is blocked
-- by its own situation, without history.
INSERT INTO korta_mat.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, TIPO, DATA, MOTIVO, USUARIO) VALUES
  (1, 6003, 'B', demo_dia(-400, 9), 'MATERIAL DESCONTINUADO PELO FORNECEDOR', 'COMPRAS'),
  (2, 1011, 'B', demo_dia(-90, 10), 'LOTE EM ANÁLISE PELA QUALIDADE', 'GERENTE'),
  (3, 1011, 'D', demo_dia(-60, 15), 'LIBERADO APÓS ANÁLISE', 'GERENTE'),
  (4, 4004, 'B', demo_dia(-40, 11), 'CERTIFICADO DE APROVAÇÃO VENCIDO', 'ALMOX');

-- Stock records: the default warehouse of each material, and the other companies' warehouses.
INSERT INTO korta_mat.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, ID_ENDERECO_ALMOXARIFADO, ESTOQUE_MINIMO, ESTOQUE_MAXIMO, ATIVO)
  SELECT m.CODIGO_MATERIAL, m.CODIGO_ALMOXARIFADO,
         (SELECT min(e.ID_ENDERECO_ALMOXARIFADO) FROM korta_mat.ENDERECO_ALMOXARIFADO e
           WHERE e.CODIGO_ALMOXARIFADO = m.CODIGO_ALMOXARIFADO),
         NULL, NULL, 1
    FROM korta_mat.MATERIAL m
   WHERE m.CODIGO_ALMOXARIFADO IS NOT NULL AND m.TIPO_MATERIAL = 'M';
INSERT INTO korta_mat.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, ID_ENDERECO_ALMOXARIFADO, ESTOQUE_MINIMO, ESTOQUE_MAXIMO, ATIVO) VALUES
  (5001, 2, NULL, NULL, NULL, 1),
  (5002, 2, NULL, NULL, NULL, 1),
  (1015, 2, 6, 10, 40, 1),
  (1001, 1, 2, 5, 20, 1),
  (1003, 1, 3, 1, 2, 0),
  (1001, 10, 8, 4, 20, 1), (1004, 10, 8, 2, 10, 1), (1010, 10, 8, 200, 800, 1),
  (4001, 10, 8, 20, 80, 1), (4002, 10, 8, 10, 40, 1),
  (1001, 20, 9, 4, 20, 1), (1005, 20, 9, 1, 4, 1), (2001, 20, 9, 5, 20, 1), (4001, 20, 9, 20, 60, 1);

INSERT INTO korta_mat.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, ATIVAR_ALCADAS_COMPRAS) VALUES (1, 1), (2, 0), (3, 1);

-- Stock movements of the last six months: an inventory count, a purchase every 30 days and
-- issues of varying size on about one day in five, per material and warehouse (the purchases
-- outweigh the issues, so no stock goes below zero). Identifiers are built from the
-- material, the warehouse, the day and the kind, so the script is repeatable.
WITH RECURSIVE
  dias(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM dias WHERE n < 179),
  base(material, almox, empresa, consumo, preco) AS (VALUES
    (1001, 2, 1, 3, 42.50), (1002, 2, 1, 0.5, 880.00), (1003, 2, 1, 0.2, 610.00),
    (1004, 2, 1, 2, 18.40), (1005, 2, 1, 0.6, 185.00), (1006, 2, 1, 0.4, 142.90),
    (1007, 2, 1, 25, 3.10), (1008, 2, 1, 4, 27.80), (1009, 2, 1, 0.2, 356.00),
    (1010, 1, 1, 20, 13.90), (1011, 2, 1, 0.4, 410.00), (1015, 2, 1, 2, 38.50),
    (2001, 1, 1, 4, 189.00), (2002, 1, 1, 0.6, 42.00), (2003, 1, 1, 0.4, 310.00),
    (3001, 1, 1, 0.4, 36.90), (3002, 1, 1, 0.2, 89.90),
    (4001, 3, 1, 12, 12.40), (4002, 3, 1, 5, 9.80), (4003, 3, 1, 20, 1.35), (4004, 3, 1, 1, 48.00),
    (6001, 1, 1, 150, 7.85),
    (1001, 10, 2, 1, 44.00), (1010, 10, 2, 40, 14.10), (4001, 10, 2, 6, 12.90),
    (1001, 20, 3, 0.6, 43.10), (2001, 20, 3, 1, 192.00), (4001, 20, 3, 3, 12.60))
INSERT INTO korta_mat.MOVIMENTO_ESTOQUE (ID_MOVIMENTO_ESTOQUE, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, DATA, TIPO_MOVIMENTO, ESPECIE, QUANTIDADE, VALOR_UNITARIO, DOCUMENTO, USUARIO)
SELECT ((b.material * 100 + b.almox) * 1000 + d.n) * 10 + k.kind,
       b.empresa, b.almox, b.material,
       demo_dia(d.n - 180, CASE k.kind WHEN 2 THEN 14.5 ELSE 8.25 END),
       CASE k.kind WHEN 2 THEN 'S' ELSE 'E' END,
       CASE k.kind WHEN 0 THEN 'INVENTARIO' WHEN 1 THEN 'COMPRA' ELSE 'REQUISICAO' END,
       CASE k.kind
         WHEN 0 THEN round(b.consumo * 30) + 3
         WHEN 1 THEN round(b.consumo * 15) + 2
         ELSE max(1, round(b.consumo * (2 + (d.n * 37 + b.material * 11) % 7) / 3.0)) END,
       CASE k.kind
         WHEN 2 THEN NULL
         ELSE round(b.preco * (1 + d.n / 1800.0), 2) END,
       CASE k.kind
         WHEN 0 THEN 'INV-' || to_char(demo_dia(d.n - 180), 'YYYYMM')
         WHEN 1 THEN 'NF-' || (40000 + d.n * 7 + b.material % 100)
         ELSE 'REQ-' || (90000 + d.n * 11 + b.material % 97) END,
       CASE k.kind WHEN 2 THEN 'ALMOX' ELSE 'COMPRAS' END
  FROM base b
  CROSS JOIN dias d
  CROSS JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) k
 WHERE (k.kind = 0 AND d.n = 0)
    OR (k.kind = 1 AND d.n % 30 = 15)
    OR (k.kind = 2 AND (d.n * 7 + b.material) % 5 = 0 AND d.n > 0);

-- Purchase orders -----------------------------------------------------------------------------
-- An order takes the year and number of the purchase process it came from.
INSERT INTO korta_mat.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, DATA_EMISSAO, FORNECEDOR, SITUACAO) VALUES
  (CAST(to_char(demo_dia(-150), 'YYYY') AS INTEGER), 501, 1, demo_dia(-150), 'ROLAMENTOS BRASIL COMÉRCIO LTDA', 'E'),
  (CAST(to_char(demo_dia(-90), 'YYYY') AS INTEGER), 502, 1, demo_dia(-90), 'ELÉTRICA CATARINENSE LTDA', 'E'),
  (CAST(to_char(demo_dia(-60), 'YYYY') AS INTEGER), 505, 1, demo_dia(-60), 'DISTRIBUIDORA PREÇO BAIXO LTDA', 'C'),
  (CAST(to_char(demo_dia(-20), 'YYYY') AS INTEGER), 503, 1, demo_dia(-20), 'ROLAMENTOS BRASIL COMÉRCIO LTDA', 'A'),
  (CAST(to_char(demo_dia(-5), 'YYYY') AS INTEGER), 504, 1, demo_dia(-5), 'SEGURANÇA TOTAL EPI LTDA', 'A'),
  (CAST(to_char(demo_dia(-40), 'YYYY') AS INTEGER), 601, 2, demo_dia(-40), 'LUBRIFICANTES DO OESTE LTDA', 'A');
INSERT INTO korta_mat.ITEM_ORDEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_RECEBIDA, VALOR_UNITARIO) VALUES
  (1, CAST(to_char(demo_dia(-150), 'YYYY') AS INTEGER), 501, 1001, 2, 'PC', 40, 40, 41.90),
  (2, CAST(to_char(demo_dia(-150), 'YYYY') AS INTEGER), 501, 1002, 2, 'PC', 4, 4, 890.00),
  (3, CAST(to_char(demo_dia(-90), 'YYYY') AS INTEGER), 502, 1005, 2, 'PC', 10, 10, 187.40),
  (4, CAST(to_char(demo_dia(-90), 'YYYY') AS INTEGER), 502, 1007, 2, 'M', 500, 500, 3.15),
  (5, CAST(to_char(demo_dia(-60), 'YYYY') AS INTEGER), 505, 1001, 2, 'PC', 100, 0, 10.00),
  (6, CAST(to_char(demo_dia(-20), 'YYYY') AS INTEGER), 503, 1001, 2, 'PC', 30, 10, 44.80),
  (7, CAST(to_char(demo_dia(-20), 'YYYY') AS INTEGER), 503, 1008, 2, 'M', 50, 0, 28.90),
  (8, CAST(to_char(demo_dia(-5), 'YYYY') AS INTEGER), 504, 4001, 3, 'PAR', 50, 0, 12.90),
  (9, CAST(to_char(demo_dia(-5), 'YYYY') AS INTEGER), 504, 4002, 3, 'UN', 20, 0, 9.95),
  (10, CAST(to_char(demo_dia(-40), 'YYYY') AS INTEGER), 601, 1010, 10, 'L', 200, 100, 14.20);

-- Approval rules (alçadas) ------------------------------------------------------------------
-- A level names the approving user. Rules of cost objects 1010 and 1020 agree; 1030 differs;
-- 1050 and 1060 depend on the value, with different ranges; 1040 and 1070 have none.
-- Groups of family 1 agree with each other; 2/1 differs; 3/1 and 4/1 depend on the value with
-- the same ranges; 3/2 has no rule.
INSERT INTO korta_ger.ALCADA_WF (ID_ALCADA_WF, CODIGO_EMPRESA, DESCRICAO) VALUES
  (1, 1, 'ALÇADAS DE COMPRAS - KORTA METAL'),
  (2, 3, 'ALÇADAS DE COMPRAS - FILIAL ITAJAÍ');
INSERT INTO korta_ger.ALCADA_WF_CUSTO (ID_ALCADA_WF_CUSTO, ID_ALCADA_WF, CODIGO_OBJETO_CUSTO, ALCADA_VALOR, NIVEL_1, NIVEL_2, NIVEL_3, NIVEL_4) VALUES
  (1, 1, 1010, 0, 'GERENTE', 'COMPRAS', 'DIRETORIA', NULL),
  (2, 1, 1020, 0, 'GERENTE', 'COMPRAS', 'DIRETORIA', NULL),
  (3, 1, 1030, 0, 'GERENTE', 'DIRETORIA', NULL, NULL),
  (4, 1, 1050, 1, NULL, NULL, NULL, NULL),
  (5, 1, 1060, 1, NULL, NULL, NULL, NULL),
  (6, 2, 3010, 0, 'GERENTE', 'COMPRAS', NULL, NULL);
INSERT INTO korta_ger.ALCADA_WF_CUSTO_VALOR (ID_ALCADA_WF_CUSTO_VALOR, ID_ALCADA_WF_CUSTO, ALCADA_VALOR, NIVEL_1, NIVEL_2, NIVEL_3, NIVEL_4) VALUES
  (1, 4, 1000, 'COMPRAS', NULL, NULL, NULL),
  (2, 4, 10000, 'COMPRAS', 'GERENTE', NULL, NULL),
  (3, 4, 999999999, 'COMPRAS', 'GERENTE', 'DIRETORIA', NULL),
  (4, 5, 1000, 'COMPRAS', NULL, NULL, NULL),
  (5, 5, 999999999, 'COMPRAS', 'DIRETORIA', NULL, NULL);
INSERT INTO korta_ger.ALCADA_WF_GRUPO (ID_ALCADA_WF_GRUPO, ID_ALCADA_WF, CODIGO_FAMILIA, CODIGO_GRUPO, ALCADA_VALOR, NIVEL_1, NIVEL_2, NIVEL_3, NIVEL_4) VALUES
  (1, 1, 1, 1, 0, 'GERENTE', 'COMPRAS', NULL, NULL),
  (2, 1, 1, 2, 0, 'GERENTE', 'COMPRAS', NULL, NULL),
  (3, 1, 1, 3, 0, 'GERENTE', 'COMPRAS', NULL, NULL),
  (4, 1, 2, 1, 0, 'COMPRAS', NULL, NULL, NULL),
  (5, 1, 3, 1, 1, NULL, NULL, NULL, NULL),
  (6, 1, 4, 1, 1, NULL, NULL, NULL, NULL),
  (7, 1, 2, 2, 0, 'COMPRAS', 'GERENTE', NULL, NULL),
  (8, 1, 6, 1, 0, 'GERENTE', 'COMPRAS', NULL, NULL),
  (9, 2, 1, 1, 0, 'GERENTE', 'COMPRAS', NULL, NULL),
  (10, 2, 2, 1, 0, 'GERENTE', 'COMPRAS', NULL, NULL),
  (11, 2, 4, 1, 0, 'GERENTE', 'COMPRAS', NULL, NULL);
INSERT INTO korta_ger.ALCADA_WF_GRUPO_VALOR (ID_ALCADA_WF_GRUPO_VALOR, ID_ALCADA_WF_GRUPO, ALCADA_VALOR, NIVEL_1, NIVEL_2, NIVEL_3, NIVEL_4) VALUES
  (1, 5, 500, 'ALMOX', NULL, NULL, NULL),
  (2, 5, 999999999, 'ALMOX', 'GERENTE', NULL, NULL),
  (3, 6, 500, 'ALMOX', NULL, NULL, NULL),
  (4, 6, 999999999, 'ALMOX', 'GERENTE', NULL, NULL);

-- Maintenance service orders ----------------------------------------------------------------
INSERT INTO korta_man.ORDEM_SERVICO (SEQUENCIAL_ORDEM_SERVICO, CODIGO_EMPRESA, DATA_ABERTURA, DESCRICAO_ORDEM_SERVICO, EQUIPAMENTO, DATA_PRE_ENCERRAMENTO, DATA_ENCERRAMENTO) VALUES
  (7001, 1, demo_dia(-20, 7.5), 'TROCA DOS ROLAMENTOS DA PRENSA HIDRÁULICA PH-02', 'PRENSA HIDRÁULICA PH-02', NULL, NULL),
  (7002, 1, demo_dia(-12, 9), 'MANUTENÇÃO PREVENTIVA DO TORNO CNC TC-05', 'TORNO CNC TC-05', NULL, NULL),
  (7003, 1, demo_dia(-45, 13), 'REFORMA DO PAINEL ELÉTRICO DA LINHA 3', 'PAINEL ELÉTRICO LINHA 3', demo_dia(-5, 17), NULL),
  (7004, 1, demo_dia(-90, 8), 'REPARO DO COMPRESSOR DE AR CP-01', 'COMPRESSOR DE AR CP-01', demo_dia(-75, 16), demo_dia(-70, 10)),
  (7005, 2, demo_dia(-8, 6.5), 'REVISÃO DO TRATOR 6110J', 'TRATOR 6110J', NULL, NULL),
  (7006, 3, demo_dia(-15, 10), 'AJUSTE DA PONTE ROLANTE PR-01', 'PONTE ROLANTE PR-01', NULL, NULL);

-- Purchase request batches ------------------------------------------------------------------
INSERT INTO korta_mat.SOLICITACAO_LOTE (ID_SOLICITACAO_LOTE, CODIGO_EMPRESA, DATA_SOLICITACAO, DESCRICAO, DATA_CRIACAO, USUARIO_CRIACAO, ORIGEM, TIPO, CODIGO_ALMOXARIFADO, CODIGO_FUNCIONARIO, SEQUENCIAL_ORDEM_SERVICO, PRIORIDADE, USO_INTERNO, DATA_FECHAMENTO, USUARIO_FECHAMENTO) VALUES
  (1, 1, demo_dia(-2), 'MATERIAIS PARA MANUTENÇÃO PREVENTIVA', demo_dia(-2, 8.2), 'DEMO', 'L', 1, 2, 101, NULL, 0, NULL, NULL, NULL),
  (2, 1, demo_dia(-6), 'REPOSIÇÃO DE ESTOQUE - MATERIAIS ELÉTRICOS', demo_dia(-6, 9.1), 'DEMO', 'L', 1, 2, 101, NULL, 0, NULL, demo_dia(-5, 16.3), 'DEMO'),
  (3, 1, demo_dia(-8), 'MATERIAL DE ESCRITÓRIO - ADMINISTRATIVO', demo_dia(-8, 10.4), 'COMPRAS', 'L', 1, 1, 102, NULL, 0, NULL, demo_dia(-8, 11), 'COMPRAS'),
  (4, 1, demo_dia(-10), 'ROLAMENTOS PARA ESTOQUE DE SEGURANÇA', demo_dia(-10, 14.2), 'DEMO', 'L', 1, 2, 101, NULL, 1, 'COMPRAR COM O FORNECEDOR HOMOLOGADO', demo_dia(-10, 15), 'DEMO'),
  (5, 1, demo_dia(-15), 'EPI PARA A EQUIPE DE MANUTENÇÃO', demo_dia(-15, 8.8), 'ALMOX', 'L', 1, 3, 103, NULL, 0, NULL, demo_dia(-15, 9.5), 'ALMOX'),
  (6, 1, demo_dia(-20), 'MATERIAL HIDRÁULICO - PEDIDO CANCELADO', demo_dia(-20, 13), 'DEMO', 'L', 1, 2, 101, NULL, 0, 'ITENS BAIXADOS: MÁQUINA SUBSTITUÍDA', demo_dia(-20, 16), 'DEMO'),
  (7, 1, demo_dia(-1), 'LOTE EM DIGITAÇÃO', demo_dia(-1, 17.1), 'DEMO', 'L', 1, 1, 101, NULL, 0, NULL, NULL, NULL),
  (8, 1, demo_dia(-4), 'MANUTENÇÃO CORRETIVA - LINHA 2', demo_dia(-4, 7.9), 'GERENTE', 'L', 1, 2, 105, NULL, 1, NULL, demo_dia(-4, 12), 'GERENTE'),
  (9, 1, demo_dia(-3), 'SERVIÇOS E MATERIAIS DA OS 7001 - PRENSA PH-02', demo_dia(-3, 10.6), 'DEMO', 'L', 2, 2, 101, 7001, 1, 'URGENTE - MÁQUINA PARADA', NULL, NULL),
  (10, 1, demo_dia(-45), 'COMPRAS DO MÊS ANTERIOR', demo_dia(-45, 9), 'COMPRAS', 'L', 1, 1, 102, NULL, 0, NULL, demo_dia(-44, 10), 'COMPRAS'),
  (11, 2, demo_dia(-7), 'INSUMOS DA FAZENDA SANTA RITA', demo_dia(-7, 7.2), 'VISITANTE', 'L', 1, 10, 104, NULL, 0, NULL, NULL, NULL),
  (12, 3, demo_dia(-9), 'REPOSIÇÃO DA FILIAL ITAJAÍ', demo_dia(-9, 11.3), 'SEMCUSTO', 'L', 1, 20, 107, NULL, 0, NULL, demo_dia(-9, 15), 'SEMCUSTO');

-- Purchase requests -------------------------------------------------------------------------
-- Staged with the fields that vary; the rest follows the batch, the material, the warehouse
-- and the employee as the purchase screens fill them. For a stock request (type 1) the
-- consumption classification is the group's stock account and the warehouse's cost object;
-- for a direct application (type 2) the group's default empenho and the requester's cost
-- object.
CREATE TEMP TABLE DEMO_SC (
  NUMERO INTEGER, LOTE INTEGER, ORIGEM TEXT, EMPRESA INTEGER, DIA INTEGER, TIPO INTEGER,
  ALMOX INTEGER, FUNC INTEGER, MATERIAL INTEGER, QTD REAL, APROVADO TEXT, AUTORIZANTE TEXT,
  PROCESSO INTEGER, DIA_PROCESSO INTEGER, ITEM INTEGER, DIA_BAIXA INTEGER, MARCA TEXT, OBS TEXT);
INSERT INTO temp.DEMO_SC (NUMERO, LOTE, MATERIAL, QTD, APROVADO, AUTORIZANTE, PROCESSO, DIA_PROCESSO, ITEM, DIA_BAIXA, MARCA, OBS) VALUES
  -- batch 1: awaiting approval
  (1, 1, 1001, 10, 'P', NULL, NULL, NULL, NULL, NULL, 'SKF', 'PARA A PRENSA PH-02'),
  (2, 1, 1002, 2, 'P', NULL, NULL, NULL, NULL, NULL, 'NSK', NULL),
  -- batch 2: approved
  (3, 2, 1005, 4, 'S', 'DEMO', NULL, NULL, NULL, NULL, 'WEG', NULL),
  (4, 2, 1006, 2, 'S', 'DEMO', NULL, NULL, NULL, NULL, 'SIEMENS', NULL),
  (5, 2, 1007, 200, 'S', 'DEMO', NULL, NULL, NULL, NULL, NULL, 'BOBINAS DE 100 METROS'),
  -- batch 3: rejected
  (6, 3, 2001, 20, 'N', 'GERENTE', NULL, NULL, NULL, NULL, 'CHAMEX', NULL),
  (7, 3, 2002, 5, 'N', 'GERENTE', NULL, NULL, NULL, NULL, 'BIC', NULL),
  -- batch 4: in purchasing (process 510, no order yet)
  (8, 4, 1001, 20, 'S', 'DEMO', 510, -9, NULL, NULL, 'SKF', NULL),
  (9, 4, 1003, 2, 'S', 'DEMO', 510, -9, NULL, NULL, NULL, NULL),
  (10, 4, 1004, 10, 'S', 'DEMO', 510, -9, NULL, NULL, 'GATES', NULL),
  -- batch 5: bought (order 504)
  (11, 5, 4001, 50, 'S', 'ALMOX', 504, -5, 8, NULL, NULL, 'TAMANHOS 9 E 10'),
  (12, 5, 4002, 20, 'S', 'ALMOX', 504, -5, 9, NULL, '3M', NULL),
  -- batch 6: written off
  (13, 6, 1008, 10, 'S', 'DEMO', NULL, NULL, NULL, -3, NULL, NULL),
  (14, 6, 1009, 1, 'P', NULL, NULL, NULL, NULL, -3, NULL, NULL),
  -- batch 8: mixed situations
  (15, 8, 1001, 4, 'P', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (16, 8, 1005, 1, 'S', 'GERENTE', NULL, NULL, NULL, NULL, NULL, NULL),
  (17, 8, 1006, 1, 'N', 'GERENTE', NULL, NULL, NULL, NULL, NULL, 'JÁ EXISTE NO ESTOQUE DA FILIAL'),
  (18, 8, 1004, 6, 'S', 'GERENTE', 510, -9, NULL, NULL, NULL, NULL),
  -- batch 9: direct application for service order 7001
  (19, 9, 5001, 1, 'P', NULL, NULL, NULL, NULL, NULL, NULL, 'EIXO DE 80MM CONFORME DESENHO 1234'),
  (20, 9, 3003, 1, 'S', 'DEMO', NULL, NULL, NULL, NULL, 'BOSCH', NULL),
  -- batch 10: last month
  (21, 10, 2001, 10, 'S', 'COMPRAS', NULL, NULL, NULL, NULL, NULL, NULL),
  -- batch 11: the farm
  (22, 11, 1010, 40, 'P', NULL, NULL, NULL, NULL, NULL, 'LUBRAX', NULL),
  (23, 11, 4001, 20, 'S', 'VISITANTE', NULL, NULL, NULL, NULL, NULL, NULL),
  -- batch 12: the branch
  (24, 12, 1001, 6, 'S', 'SEMCUSTO', NULL, NULL, NULL, NULL, NULL, NULL),
  (25, 12, 2001, 10, 'S', 'SEMCUSTO', NULL, NULL, NULL, NULL, NULL, NULL);
-- Single requests: standard (P) and console (C), outside any batch.
INSERT INTO temp.DEMO_SC (NUMERO, LOTE, ORIGEM, EMPRESA, DIA, TIPO, ALMOX, FUNC, MATERIAL, QTD, APROVADO, AUTORIZANTE, PROCESSO, DIA_PROCESSO, ITEM, DIA_BAIXA, MARCA, OBS) VALUES
  (26, NULL, 'P', 1, -3, 1, 1, 101, 1010, 40, 'P', NULL, NULL, NULL, NULL, NULL, NULL, 'TROCA DE ÓLEO DAS PRENSAS'),
  (27, NULL, 'C', 1, -5, 1, 1, 103, 3001, 5, 'S', 'ALMOX', NULL, NULL, NULL, NULL, 'GEDORE', NULL),
  (28, NULL, 'P', 1, -7, 1, 1, 102, 2002, 10, 'N', 'GERENTE', NULL, NULL, NULL, NULL, NULL, NULL),
  (29, NULL, 'C', 1, -9, 1, 2, 103, 1004, 6, 'S', 'ALMOX', 510, -9, NULL, NULL, NULL, NULL),
  (30, NULL, 'P', 1, -11, 1, 2, 101, 1001, 8, 'S', 'DEMO', 503, -20, 6, NULL, 'FAG', NULL),
  (31, NULL, 'P', 1, -14, 1, 3, 110, 4003, 30, 'S', 'ALMOX', NULL, NULL, NULL, -2, NULL, NULL),
  (32, NULL, 'P', 1, -40, 1, 2, 101, 1002, 1, 'P', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (33, NULL, 'P', 2, -6, 1, 10, 104, 1001, 4, 'P', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (34, NULL, 'C', 1, -2, 1, 1, 101, 3002, 2, 'P', NULL, NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO korta_mat.SOLICITACAO_COMPRA (
  ANO_SOLICITACAO, NUMERO_SOLICITACAO, ID_SOLICITACAO_LOTE, ORIGEM, CODIGO_EMPRESA, DATA,
  CODIGO_MATERIAL, QUANTIDADE, CODIGO_UNIDADE_MEDIDA, MARCA, PREVISAO_ENTREGA, TIPO, FORMA,
  CODIGO_OBJETO_CUSTO_ORCAMENTO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, CODIGO_FUNCIONARIO,
  CODIGO_ALMOXARIFADO, SEQUENCIAL_ORDEM_SERVICO, PRIORIDADE, USO_INTERNO, OBSERVACAO,
  CODIGO_USUARIO, APROVADO, DATA_APROVACAO, AUTORIZANTE, ANO_PROCESSO, NUMERO_PROCESSO,
  DATA_BAIXA, ID_ITEM_COMPRA)
SELECT CAST(to_char(r.DATA, 'YYYY') AS INTEGER), r.NUMERO, r.LOTE, r.ORIGEM, r.EMPRESA, r.DATA,
       r.MATERIAL, r.QTD, m.CODIGO_UNIDADE_MEDIDA, r.MARCA, r.DATA + coalesce(m.LEAD_TIME, 0),
       r.TIPO, 1,
       r.OBJETO_CUSTO, r.OBJETO_CUSTO,
       CASE r.TIPO
         WHEN 1 THEN coalesce(
           (SELECT cc.CONTA
              FROM korta_mat.GRUPO_CONTA_CONTABIL gc
              JOIN korta_fis.CONTA_CONTABIL cc ON cc.CODIGO_CONTA_CONTABIL = gc.CONTA_ESTOQUE
             WHERE gc.CODIGO_FAMILIA = m.CODIGO_FAMILIA AND gc.CODIGO_GRUPO = m.CODIGO_GRUPO
               AND gc.CODIGO_EMPRESA = r.EMPRESA),
           (SELECT min(cc.CONTA)
              FROM korta_mat.GRUPO_CONTA_CONTABIL gc
              JOIN korta_fis.CONTA_CONTABIL cc ON cc.CODIGO_CONTA_CONTABIL = gc.CONTA_ESTOQUE
             WHERE gc.CODIGO_FAMILIA = m.CODIGO_FAMILIA AND gc.CODIGO_GRUPO = m.CODIGO_GRUPO
               AND gc.CODIGO_EMPRESA IN (SELECT f.CODIGO_EMPRESA FROM korta_fis.FILIAL f
                                          WHERE f.CODIGO_EMPRESA_FILIAL = r.EMPRESA)))
         ELSE g.CODIGO_EMPENHO END,
       r.FUNC, r.ALMOX, r.OS, r.PRIORIDADE, r.USO_INTERNO, r.OBS,
       NULL, r.APROVADO,
       CASE WHEN r.APROVADO IN ('S', 'N') THEN r.DATA + 0.4 END,
       r.AUTORIZANTE,
       CASE WHEN r.PROCESSO IS NOT NULL THEN CAST(to_char(demo_dia(r.DIA_PROCESSO), 'YYYY') AS INTEGER) END,
       r.PROCESSO,
       CASE WHEN r.DIA_BAIXA IS NOT NULL THEN demo_dia(r.DIA_BAIXA, 10) END,
       r.ITEM
  FROM (SELECT d.NUMERO, d.LOTE, coalesce(d.ORIGEM, l.ORIGEM) AS ORIGEM,
               coalesce(d.EMPRESA, l.CODIGO_EMPRESA) AS EMPRESA,
               coalesce(demo_dia(d.DIA), l.DATA_SOLICITACAO) AS DATA,
               coalesce(d.TIPO, l.TIPO) AS TIPO,
               coalesce(d.ALMOX, l.CODIGO_ALMOXARIFADO) AS ALMOX,
               coalesce(d.FUNC, l.CODIGO_FUNCIONARIO) AS FUNC,
               l.SEQUENCIAL_ORDEM_SERVICO AS OS, coalesce(l.PRIORIDADE, 0) AS PRIORIDADE,
               l.USO_INTERNO, d.MATERIAL, d.QTD, d.APROVADO, d.AUTORIZANTE, d.PROCESSO,
               d.DIA_PROCESSO, d.ITEM, d.DIA_BAIXA, d.MARCA, d.OBS,
               CASE coalesce(d.TIPO, l.TIPO)
                 WHEN 1 THEN (SELECT a.CODIGO_OBJETO_CUSTO FROM korta_mat.ALMOXARIFADO a
                               WHERE a.CODIGO_ALMOXARIFADO = coalesce(d.ALMOX, l.CODIGO_ALMOXARIFADO))
                 ELSE (SELECT f.CODIGO_OBJETO_CUSTO FROM korta_rh.FUNCIONARIO f
                        WHERE f.CODIGO_FUNCIONARIO = coalesce(d.FUNC, l.CODIGO_FUNCIONARIO)) END
                 AS OBJETO_CUSTO
          FROM temp.DEMO_SC d
          LEFT JOIN korta_mat.SOLICITACAO_LOTE l ON l.ID_SOLICITACAO_LOTE = d.LOTE) r
  JOIN korta_mat.MATERIAL m ON m.CODIGO_MATERIAL = r.MATERIAL
  JOIN korta_mat.GRUPO g ON g.CODIGO_FAMILIA = m.CODIGO_FAMILIA AND g.CODIGO_GRUPO = m.CODIGO_GRUPO
 ORDER BY r.NUMERO;
DROP TABLE temp.DEMO_SC;

-- Attachments -------------------------------------------------------------------------------
INSERT INTO korta_mat.SOLICITACAO_COMPRA_ANEXOS (ID_SOLICITACAO_COMPRA_ANEXOS, ANO_SOLICITACAO, NUMERO_SOLICITACAO, NOME_ARQUIVO, OBSERVACAO, ANEXO, ENVIAR_FORNECEDOR, USUARIO, DATA)
  SELECT 1, s.ANO_SOLICITACAO, s.NUMERO_SOLICITACAO, 'especificacao_rolamento.txt', 'ESPECIFICAÇÃO TÉCNICA',
         CAST('Rolamento rígido de esferas 6205 2RS, vedação dupla de borracha, folga C3.' AS BLOB),
         1, 'DEMO', demo_dia(-2)
    FROM korta_mat.SOLICITACAO_COMPRA s WHERE s.NUMERO_SOLICITACAO = 1;
INSERT INTO korta_mat.SOLICITACAO_COMPRA_ANEXOS (ID_SOLICITACAO_COMPRA_ANEXOS, ANO_SOLICITACAO, NUMERO_SOLICITACAO, NOME_ARQUIVO, OBSERVACAO, ANEXO, ENVIAR_FORNECEDOR, USUARIO, DATA)
  SELECT 2, s.ANO_SOLICITACAO, s.NUMERO_SOLICITACAO, 'desenho_eixo_1234.txt', 'DESENHO DO EIXO',
         CAST('Eixo em aço SAE 4140, diâmetro 80 mm, comprimento 620 mm, rasgo de chaveta 22x14.' AS BLOB),
         1, 'DEMO', demo_dia(-3)
    FROM korta_mat.SOLICITACAO_COMPRA s WHERE s.NUMERO_SOLICITACAO = 19;
