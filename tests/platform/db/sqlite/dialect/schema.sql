-- The tables and columns the application's statements name, one attached database per Oracle
-- schema, so translated statements can be prepared (and some run) on SQLite. Views of the ERP
-- database are plain tables here. Run on a connection that attached korta, korta_fis,
-- korta_mat, korta_rh, korta_man and korta_ger.

CREATE TABLE main.dual (dummy TEXT);
INSERT INTO main.dual VALUES ('X');

CREATE TABLE korta.korta_session (name TEXT, n_value REAL, c_value TEXT);
CREATE TABLE korta.config_korta (
  utiliza_baixa_solicit_compra INTEGER, plano_contas_unificado INTEGER,
  utiliza_grupo_contas INTEGER, utiliza_lead_time INTEGER, utiliza_replicacao_dados INTEGER,
  data_solicitacao_compra INTEGER);

CREATE TABLE korta_fis.empresa (codigo_empresa INTEGER PRIMARY KEY, razao_social TEXT, logotipo BLOB);
CREATE TABLE korta_fis.inconsistencia_contabilizacao (
  codigo_empresa INTEGER, data DATE, chave TEXT, especie TEXT, documento TEXT, descricao_erro TEXT);
CREATE TABLE korta_fis.conta_contabil (
  codigo_conta_contabil INTEGER PRIMARY KEY, conta INTEGER, codigo_empresa INTEGER,
  possui_centro_custo INTEGER);
CREATE TABLE korta_fis.conta_contabil_objeto_custo (
  codigo_conta_contabil INTEGER, codigo_objeto_custo INTEGER);
CREATE TABLE korta_fis.filial (codigo_empresa INTEGER, codigo_empresa_filial INTEGER);

CREATE TABLE korta_mat.solicitacao_lote (
  id_solicitacao_lote INTEGER PRIMARY KEY, codigo_empresa INTEGER, data_solicitacao DATE,
  descricao TEXT, data_criacao DATE, usuario_criacao TEXT, origem TEXT, tipo INTEGER,
  codigo_almoxarifado INTEGER, codigo_funcionario INTEGER, sequencial_ordem_servico INTEGER,
  prioridade INTEGER, uso_interno TEXT, data_fechamento DATE, usuario_fechamento TEXT,
  relatorio_aprovacao BLOB);
CREATE TABLE korta_mat.solicitacao_compra (
  ano_solicitacao INTEGER, numero_solicitacao INTEGER, id_solicitacao_compra INTEGER,
  id_solicitacao_lote INTEGER, origem TEXT, codigo_empresa INTEGER, data DATE,
  codigo_material INTEGER, quantidade REAL, codigo_unidade_medida TEXT, marca TEXT,
  previsao_entrega DATE, tipo INTEGER, forma INTEGER, codigo_objeto_custo_orcamento INTEGER,
  codigo_objeto_custo INTEGER, codigo_empenho INTEGER, codigo_funcionario INTEGER,
  codigo_almoxarifado INTEGER, sequencial_ordem_servico INTEGER, prioridade INTEGER,
  uso_interno TEXT, observacao TEXT, codigo_usuario INTEGER, aprovado TEXT, data_aprovacao DATE,
  autorizante TEXT, ano_processo INTEGER, numero_processo INTEGER, data_baixa DATE,
  id_item_compra INTEGER);
CREATE TABLE korta_mat.v_solicitacao_compra_usuario (
  ano_solicitacao INTEGER, numero_solicitacao INTEGER, id_solicitacao_compra INTEGER,
  id_solicitacao_lote INTEGER, origem TEXT, codigo_empresa INTEGER, data DATE,
  codigo_material INTEGER, quantidade REAL, codigo_unidade_medida TEXT, marca TEXT,
  previsao_entrega DATE, tipo INTEGER, forma INTEGER, codigo_objeto_custo_orcamento INTEGER,
  codigo_objeto_custo INTEGER, codigo_empenho INTEGER, codigo_funcionario INTEGER,
  codigo_almoxarifado INTEGER, sequencial_ordem_servico INTEGER, prioridade INTEGER,
  uso_interno TEXT, observacao TEXT, codigo_usuario INTEGER, aprovado TEXT, data_aprovacao DATE,
  autorizante TEXT, ano_processo INTEGER, numero_processo INTEGER, data_baixa DATE,
  id_item_compra INTEGER, material TEXT, codigo_familia INTEGER, familia TEXT,
  codigo_grupo INTEGER, grupo TEXT, unidade_medida TEXT, ordem_compra INTEGER,
  descricao_ordem_servico TEXT);
CREATE TABLE korta_mat.v_solicitacao_compra_aberto AS
  SELECT * FROM korta_mat.v_solicitacao_compra_usuario WHERE 0;
CREATE TABLE korta_mat.solicitacao_compra_anexos (
  id_solicitacao_compra_anexos INTEGER PRIMARY KEY, ano_solicitacao INTEGER,
  numero_solicitacao INTEGER, nome_arquivo TEXT, observacao TEXT, anexo BLOB,
  enviar_fornecedor INTEGER, usuario TEXT, data DATE);
CREATE TABLE korta_mat.almoxarifado (codigo_almoxarifado INTEGER PRIMARY KEY, nome TEXT, codigo_empresa INTEGER);
CREATE TABLE korta_mat.v_almoxarifado (
  codigo_almoxarifado INTEGER, nome TEXT, codigo_empresa INTEGER, codigo_objeto_custo INTEGER);
CREATE TABLE korta_mat.material (
  codigo_material INTEGER PRIMARY KEY, nome TEXT, codigo_familia INTEGER, codigo_grupo INTEGER,
  codigo_unidade_medida TEXT, codigo_almoxarifado INTEGER, codigo_identificacao INTEGER,
  aplicacao_direta INTEGER, tipo_material TEXT, situacao TEXT, data_visto DATE,
  lead_time INTEGER, estoque_minimo REAL, estoque_maximo REAL, xyz TEXT);
CREATE TABLE korta_mat.historico_bloqueio_material (
  id_historico_bloqueio_material INTEGER PRIMARY KEY, codigo_material INTEGER, tipo TEXT,
  data DATE);
CREATE TABLE korta_mat.estoque (
  codigo_material INTEGER, codigo_almoxarifado INTEGER, id_endereco_almoxarifado INTEGER,
  estoque_minimo REAL, estoque_maximo REAL, ativo INTEGER);
CREATE TABLE korta_mat.endereco_almoxarifado (id_endereco_almoxarifado INTEGER PRIMARY KEY);
CREATE TABLE korta_mat.grupo (
  codigo_familia INTEGER, codigo_grupo INTEGER, nome TEXT, ativo INTEGER, codigo_empenho INTEGER,
  conta_contabil INTEGER);
CREATE TABLE korta_mat.familia (codigo_familia INTEGER PRIMARY KEY, nome TEXT, ativo INTEGER);
CREATE TABLE korta_mat.grupo_usuario (
  usuario TEXT, codigo_familia INTEGER, codigo_grupo INTEGER, solicita_compra INTEGER);
CREATE TABLE korta_mat.grupo_conta_contabil (
  codigo_familia INTEGER, codigo_grupo INTEGER, codigo_empresa INTEGER, conta_estoque INTEGER);
CREATE TABLE korta_mat.grupo_objeto_empenho (
  codigo_familia INTEGER, codigo_grupo INTEGER, codigo_empenho INTEGER, codigo_objeto_custo INTEGER);
CREATE TABLE korta_mat.identificacao (codigo_identificacao INTEGER PRIMARY KEY, confirma INTEGER, compra INTEGER);
CREATE TABLE korta_mat.conversao_unidade (
  codigo_material INTEGER, unidade_medida_conversao TEXT, unidade_default INTEGER);
CREATE TABLE korta_mat.parametro_materiais (codigo_empresa INTEGER, ativar_alcadas_compras INTEGER);
CREATE TABLE korta_mat.ordem_compra (ano_ordem_compra INTEGER, numero_ordem_compra INTEGER);

CREATE TABLE korta_rh.funcionario (
  codigo_funcionario INTEGER PRIMARY KEY, nome TEXT, username TEXT, codigo_objeto_custo INTEGER,
  alterar_empenho_solicit_compra INTEGER);

CREATE TABLE korta_man.ordem_servico (
  sequencial_ordem_servico INTEGER PRIMARY KEY, data_abertura DATE, descricao_ordem_servico TEXT,
  data_pre_encerramento DATE, data_encerramento DATE, codigo_empresa INTEGER);

CREATE TABLE korta_ger.objeto_custo (codigo_objeto_custo INTEGER PRIMARY KEY, descricao TEXT, ativo INTEGER);
CREATE TABLE korta_ger.objeto_custo_funcionario (codigo_objeto_custo INTEGER, codigo_funcionario INTEGER);
CREATE TABLE korta_ger.empenho (
  codigo_empenho INTEGER PRIMARY KEY, descricao TEXT, ativo INTEGER, tipo_empenho_financeiro INTEGER);
CREATE TABLE korta_ger.alcada_wf (id_alcada_wf INTEGER PRIMARY KEY, codigo_empresa INTEGER);
CREATE TABLE korta_ger.alcada_wf_custo (
  id_alcada_wf_custo INTEGER PRIMARY KEY, id_alcada_wf INTEGER, codigo_objeto_custo INTEGER,
  alcada_valor INTEGER, nivel_1 TEXT, nivel_2 TEXT, nivel_3 TEXT, nivel_4 TEXT);
CREATE TABLE korta_ger.alcada_wf_custo_valor (
  id_alcada_wf_custo INTEGER, alcada_valor REAL, nivel_1 TEXT, nivel_2 TEXT, nivel_3 TEXT,
  nivel_4 TEXT);
CREATE TABLE korta_ger.alcada_wf_grupo (
  id_alcada_wf_grupo INTEGER PRIMARY KEY, id_alcada_wf INTEGER, codigo_familia INTEGER,
  codigo_grupo INTEGER, alcada_valor INTEGER, nivel_1 TEXT, nivel_2 TEXT, nivel_3 TEXT,
  nivel_4 TEXT);
CREATE TABLE korta_ger.alcada_wf_grupo_valor (
  id_alcada_wf_grupo INTEGER, alcada_valor REAL, nivel_1 TEXT, nivel_2 TEXT, nivel_3 TEXT,
  nivel_4 TEXT);
