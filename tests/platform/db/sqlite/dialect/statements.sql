-- The application's statements as it sends them. Every one must translate without error;
-- the batch list query is also the translator's benchmark statement.
-- A line "-- statement: <name>" starts a statement.
-- routines: korta.pkg_korta.set_empresa, korta.set_nls_parameters, korta.pkg_korta.get_empresa, korta.pkg_erro.mensagem_erro, korta_fis.pkg_inconsistencia_contabil.grava_inconsistencia, korta_fis.pkg_inconsistencia_contabil.zera_inconsistencia, korta.pkg_korta.get_no_insert, korta.pkg_korta.get_no_update, korta.pkg_korta.get_no_delete, korta.permissao_empresa, korta_mat.estoque_atual_almoxarifado, korta_mat.saidas, korta_mat.custo_medio, korta_mat.pkg_solicitacao_compra.consumo_medio_trimestre, korta_mat.pkg_solicitacao_compra.quantidade_solicitacao, korta_mat.pkg_solicitacao_compra.valor_ultima_compra, korta_mat.pkg_ordem_compra.quantidade_pendente, korta_fis.pkg_conta_contabil.possui_filhos

-- statement: set the session company
BEGIN KORTA.PKG_KORTA.SET_EMPRESA(:empresa); END;
-- statement: read the host's session parameters
select * from korta.korta_session where name like '*BDE*%' order by n_value
-- statement: delete the host's session parameters
delete korta.korta_session where name like '*BDE*%'
-- statement: enable the role
SET ROLE KORTA_USER IDENTIFIED BY X9Y8Z7W6V5U4T3S2R1Q0P9O8N7M6L
-- statement: set the national language parameters
BEGIN KORTA.SET_NLS_PARAMETERS; END;
-- statement: database user
select user "USER" from dual
-- statement: current company
select KORTA.PKG_KORTA.Get_Empresa EMPRESA from dual
-- statement: company name
select RAZAO_SOCIAL NOME from KORTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa
-- statement: company logo
SELECT LOGOTIPO FROM KORTA_FIS.EMPRESA
 WHERE CODIGO_EMPRESA = KORTA.PKG_KORTA.GET_EMPRESA
-- statement: server clock
SELECT SYSDATE "Data" FROM DUAL
-- statement: next batch key
SELECT KORTA_MAT.SQ_SOLICITACAO_LOTE.NEXTVAL SEQUENCIAL FROM DUAL
-- statement: one value with a condition
SELECT NOME FROM KORTA_MAT.ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO = :1
AND (CODIGO_EMPRESA = 1)
-- statement: configuration value
SELECT Utiliza_Baixa_Solicit_Compra FROM KORTA.CONFIG_KORTA
-- statement: material block check
SELECT H.TIPO                                                                              
  FROM KORTA_MAT.HISTORICO_BLOQUEIO_MATERIAL H                                             
  WHERE H.ID_HISTORICO_BLOQUEIO_MATERIAL = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO_MATERIAL)  
                                       FROM KORTA_MAT.HISTORICO_BLOQUEIO_MATERIAL H2       
                                      WHERE H2.CODIGO_MATERIAL = :CODIGO_MATERIAL)         
UNION ALL                                                                                  
SELECT M.SITUACAO TIPO                                                                     
  FROM KORTA_MAT.MATERIAL M                                                                
  WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL                                               
  AND NOT EXISTS (SELECT 1 FROM KORTA_MAT.HISTORICO_BLOQUEIO_MATERIAL H3 WHERE H3.CODIGO_MATERIAL = :CODIGO_MATERIAL)
-- statement: error message translation
select korta.pkg_erro.mensagem_erro(:1) mensagem from dual
-- statement: record accounting inconsistencies
BEGIN  KORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;
-- statement: clear accounting inconsistencies
BEGIN  KORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE KORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;
-- statement: accounting inconsistencies
select i.*,
       substr(i.descricao_erro, 1, 250) descricao
  from korta_fis.inconsistencia_contabilizacao i
order by i.data,
         i.especie
-- statement: empty filter criteria
select  rpad(' ',2) conector, 
           rpad(' ',30) campo,
           rpad(' ',15) operador,
           rpad(' ',40) valor1,
           rpad(' ',40) valor2
    from dual
where 1 = 0
-- statement: permissions
SELECT NVL(korta.pkg_korta.get_NO_INSERT,0) NO_INSERT, NVL(korta.pkg_korta.get_NO_UPDATE,0) NO_UPDATE, NVL(korta.pkg_korta.get_NO_DELETE,0) NO_DELETE from DUAL
-- statement: filter builder result with a date criterion
SELECT /*prg# 2073*/ * FROM korta_mat.solicitacao_lote sl
/* Clausula WHERE */
WHERE   "DATA_SOLICITACAO" >= TO_DATE('01/02/2024','DD-MM-YYYY')
AND  "DESCRICAO" LIKE '%PARAFUSO%'
/* Clausula ORDER BY */
ORDER BY "DESCRICAO"
-- statement: filter builder test with an always false condition
SELECT /*prg# 2073*/ * FROM korta_mat.solicitacao_lote sl
/* Clausula WHERE */
WHERE   "TIPO" IN (1,2)
AND 1=0
-- statement: word search on a wrapped lookup statement
SELECT * FROM (
 SELECT CODIGO_ALMOXARIFADO "Código", NOME "Nome"   FROM KORTA_MAT.ALMOXARIFADO RV  WHERE CODIGO_EMPRESA = 1
)
/* Clausula WHERE */
WHERE Upper("Nome") LIKE '%CENTRAL%'
/* Clausula ORDER BY */
ORDER BY "Nome"
-- statement: report lookup base statement
SELECT T.*  FROM (
select codigo_empresa "Código", razao_social "Descrição" from korta_fis.empresa  where korta.permissao_empresa(empresa.codigo_empresa) = 1
) T 
/* Clausula WHERE */
/* Clausula ORDER BY */
-- statement: company list
select /*PRG# 2076*/ * from(
select codigo_empresa, '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social from korta_fis.empresa where korta.permissao_empresa(empresa.codigo_empresa) = 1
)order by razao_social
-- statement: employee of the database user
SELECT /*PRG# 0000*/ codigo_funcionario FROM KORTA_RH.Funcionario
 WHERE UPPER(username) = UPPER(:username) 
-- statement: single request under the cursor
SELECT s.*,
       emp.razao_social,
       oc.descricao desc_objeto_custo_orcamento,
       e.descricao descricao_empenho,
       func.nome nome_funcionario,
       alm.nome nome_almoxarifado
  FROM korta_mat.v_solicitacao_compra_aberto s,
       korta_fis.empresa emp,
       korta_ger.objeto_custo oc,
       korta_ger.empenho e,
       korta_rh.funcionario func,
       korta_mat.almoxarifado alm
 WHERE s.codigo_empresa = emp.codigo_empresa(+)
   AND s.codigo_objeto_custo_orcamento = oc.codigo_objeto_custo(+)
   AND s.codigo_empenho = e.codigo_empenho(+)
   AND s.codigo_funcionario = func.codigo_funcionario(+)
   AND s.codigo_almoxarifado = alm.codigo_almoxarifado(+)
   AND s.id_solicitacao_compra = :id_solicitacao_compra
-- statement: requests of the batch after a header change
update korta_mat.solicitacao_compra set codigo_funcionario       = :codigo_funcionario, codigo_almoxarifado      = :codigo_almoxarifado, prioridade               = :prioridade, sequencial_ordem_servico = :sequencial_ordem_servico, tipo                     = :tipo, uso_interno              = :uso_interno where id_solicitacao_lote = :id_solicitacao_lote 
-- statement: batch insert
insert into KORTA_MAT.SOLICITACAO_LOTE(
  ID_SOLICITACAO_LOTE, CODIGO_EMPRESA, DATA_SOLICITACAO, DESCRICAO, DATA_CRIACAO, USUARIO_CRIACAO,
  ORIGEM, TIPO, CODIGO_ALMOXARIFADO, CODIGO_FUNCIONARIO, SEQUENCIAL_ORDEM_SERVICO, PRIORIDADE, USO_INTERNO)
values (
  :ID_SOLICITACAO_LOTE, :CODIGO_EMPRESA, TRUNC(:DATA_SOLICITACAO), :DESCRICAO, :DATA_CRIACAO, :USUARIO_CRIACAO,
  :ORIGEM, :TIPO, :CODIGO_ALMOXARIFADO, :CODIGO_FUNCIONARIO, :SEQUENCIAL_ORDEM_SERVICO, :PRIORIDADE, :USO_INTERNO)
-- statement: batch update
update KORTA_MAT.SOLICITACAO_LOTE
set
  CODIGO_EMPRESA = :CODIGO_EMPRESA,
  DATA_SOLICITACAO = TRUNC(:DATA_SOLICITACAO),
  DESCRICAO = :DESCRICAO,
  DATA_CRIACAO = :DATA_CRIACAO,
  USUARIO_CRIACAO = :USUARIO_CRIACAO,
  ORIGEM = :ORIGEM,
  TIPO = :TIPO,
  CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO,
  CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO,
  SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO,
  PRIORIDADE = :PRIORIDADE,
  USO_INTERNO = :USO_INTERNO,
  DATA_FECHAMENTO = :DATA_FECHAMENTO,
  USUARIO_FECHAMENTO = :USUARIO_FECHAMENTO
where
  ID_SOLICITACAO_LOTE = :OLD_ID_SOLICITACAO_LOTE
-- statement: batch delete
delete from KORTA_MAT.SOLICITACAO_LOTE
where
  ID_SOLICITACAO_LOTE = :OLD_ID_SOLICITACAO_LOTE 
-- statement: request insert
insert into KORTA_MAT.SOLICITACAO_COMPRA /*PRG# 2076*/
  (ANO_SOLICITACAO, NUMERO_SOLICITACAO, CODIGO_OBJETO_CUSTO, CODIGO_MATERIAL, ANO_PROCESSO,
   NUMERO_PROCESSO, DATA, QUANTIDADE, PREVISAO_ENTREGA, APROVADO, AUTORIZANTE, MARCA,
   CODIGO_USUARIO, TIPO, FORMA, CODIGO_OBJETO_CUSTO_ORCAMENTO, CODIGO_EMPENHO, OBSERVACAO,
   CODIGO_FUNCIONARIO, USO_INTERNO, CODIGO_UNIDADE_MEDIDA, CODIGO_EMPRESA, DATA_APROVACAO,
   PRIORIDADE, CODIGO_ALMOXARIFADO, ID_SOLICITACAO_LOTE, SEQUENCIAL_ORDEM_SERVICO, ORIGEM)
values
  (:ANO_SOLICITACAO, :NUMERO_SOLICITACAO, :CODIGO_OBJETO_CUSTO_ORCAMENTO, :CODIGO_MATERIAL, :ANO_PROCESSO,
   :NUMERO_PROCESSO, :DATA, :QUANTIDADE, :PREVISAO_ENTREGA, :APROVADO, :AUTORIZANTE, :MARCA,
   :CODIGO_USUARIO, :TIPO, :FORMA, :CODIGO_OBJETO_CUSTO_ORCAMENTO, :CODIGO_EMPENHO, :OBSERVACAO,
   :CODIGO_FUNCIONARIO, :USO_INTERNO, :CODIGO_UNIDADE_MEDIDA, :CODIGO_EMPRESA, :DATA_APROVACAO,
   :PRIORIDADE, :CODIGO_ALMOXARIFADO, :ID_SOLICITACAO_LOTE, :SEQUENCIAL_ORDEM_SERVICO, :ORIGEM)
-- statement: request delete
delete from KORTA_MAT.SOLICITACAO_COMPRA /*PRG# 2076*/
where ANO_SOLICITACAO = :OLD_ANO_SOLICITACAO
  and NUMERO_SOLICITACAO = :OLD_NUMERO_SOLICITACAO
-- statement: store the closing report
UPDATE KORTA_MAT.SOLICITACAO_LOTE                  
   SET RELATORIO_APROVACAO = :RELATORIO_APROVACAO  
 WHERE ID_SOLICITACAO_LOTE = :ID_SOLICITACAO_LOTE  
-- statement: drop the closing report
UPDATE KORTA_MAT.SOLICITACAO_LOTE                  
   SET RELATORIO_APROVACAO = NULL                  
 WHERE ID_SOLICITACAO_LOTE = :ID_SOLICITACAO_LOTE  
-- statement: requests of a batch
SELECT s.*,
       emp.razao_social,
       oc.descricao desc_objeto_custo_orcamento,
       e.descricao descricao_empenho,
       func.nome nome_funcionario,
       alm.nome nome_almoxarifado
FROM korta_mat.v_solicitacao_compra_usuario s,
     korta_fis.empresa emp,
     korta_ger.objeto_custo oc,
     korta_ger.empenho e,
     korta_rh.funcionario func,
     korta_mat.almoxarifado alm
WHERE s.codigo_empresa = emp.codigo_empresa(+)
  AND s.codigo_objeto_custo_orcamento = oc.codigo_objeto_custo(+)
  AND s.codigo_empenho = e.codigo_empenho(+)
  AND s.codigo_funcionario = func.codigo_funcionario(+)
  AND s.codigo_almoxarifado = alm.codigo_almoxarifado(+)
AND s.id_solicitacao_lote = :id_solicitacao_lote
-- statement: warehouse lookup of the batch
 SELECT CODIGO_ALMOXARIFADO "Código", NOME "Nome"   FROM KORTA_MAT.ALMOXARIFADO RV  WHERE CODIGO_EMPRESA = 1
-- statement: requester lookup of the batch
 SELECT CODIGO_FUNCIONARIO "Código", NOME "Nome"   FROM KORTA_RH.FUNCIONARIO RV 
-- statement: service order lookup of the batch
Select /*PRG #1597*/os.sequencial_ordem_servico "Código", os.data_abertura "Data Abertura",  os.descricao_ordem_servico "Descrição" from korta_man.ordem_servico os  WHERE os.data_pre_encerramento IS NULL AND  os.data_encerramento IS NULL AND os.codigo_empresa = 1 order by os.data_abertura desc
-- statement: closing report
with c_dados as (
  select s.id_solicitacao_lote chave_lote,
         s.ano_solicitacao||'/'||s.id_solicitacao_lote numero,
         emp.codigo_empresa,
         '('||emp.codigo_empresa||') '||emp.razao_social empresa,
         trunc(s.data) data,
         s.descricao_ordem_servico descricao,
         s.tipo,
         alm.codigo_almoxarifado,
         alm.codigo_almoxarifado||' - '||alm.nome almoxarifado,
         func.codigo_funcionario||' - '||func.nome solicitante,
         s.sequencial_ordem_servico ordem_servico,
         s.prioridade prioridade_compra,
         s.uso_interno,
         s.id_solicitacao_compra chave_solicitacao,
         s.ano_solicitacao,
         s.numero_solicitacao,
         s.ano_solicitacao||'/'||s.numero_solicitacao solicitacao,
         s.codigo_material,
         s.material descricao_material,
         s.marca,
         s.quantidade,
         s.unidade_medida,
         s.observacao,
         s.codigo_empresa,
         s.data data_solicitacao
    from korta_mat.v_solicitacao_compra_usuario s,
         korta_fis.empresa emp,
         korta_rh.funcionario func,
         korta_mat.almoxarifado alm
   where s.codigo_empresa = emp.codigo_empresa(+)
     and s.codigo_funcionario = func.codigo_funcionario(+)
     and s.codigo_almoxarifado = alm.codigo_almoxarifado(+)
     AND s.id_solicitacao_lote = :id_solicitacao_lote),
c_estoque as (
  select c.*,
         korta_mat.estoque_atual_almoxarifado(m.codigo_material,c.codigo_almoxarifado, sysdate) estoque_atual,
         nvl(e.estoque_minimo, m.estoque_minimo) estoque_minimo,
         nvl(e.estoque_maximo, m.estoque_maximo) estoque_maximo,
         korta_mat.saidas(m.codigo_material, trunc(sysdate, 'MONTH'), sysdate, a.codigo_empresa) consumo_mes_atual,
         korta_mat.saidas(m.codigo_material, add_months(trunc(sysdate, 'MONTH'), - 1), last_day(add_months(sysdate, - 1)), a.codigo_empresa) consumo_mes_anterior,
         nvl(korta_mat.pkg_solicitacao_compra.consumo_medio_trimestre(m.codigo_material, c.data, a.codigo_empresa),0) consumo_medio_trimestral,
         nvl(korta_mat.pkg_solicitacao_compra.quantidade_solicitacao(m.codigo_material, c.codigo_almoxarifado, c.codigo_empresa, c.data, c.ano_solicitacao, c.numero_solicitacao),0) qtde_solicitacao_pendente,
         nvl(korta_mat.pkg_ordem_compra.quantidade_pendente(m.codigo_material, c.codigo_empresa),0) oc_pendente,
         cast(nvl(korta_mat.pkg_solicitacao_compra.valor_ultima_compra(m.codigo_material,c.data, c.codigo_empresa),0) as number(6,2)) preco_ultima_compra,
         cast(korta_mat.custo_medio(m.codigo_material, sysdate, c.codigo_empresa) as number(6,2)) custo_medio,
         m.xyz classificacao
    from c_dados c,
         korta_mat.estoque e,
         korta_mat.material m,
         korta_mat.almoxarifado a
   where c.codigo_material = e.codigo_material(+)
     and c.codigo_material = m.codigo_material
     and m.codigo_almoxarifado = a.codigo_almoxarifado
     and nvl(e.codigo_almoxarifado,m.codigo_almoxarifado) = c.codigo_almoxarifado
     and e.ativo = 1)
 select e.*
   from c_estoque e
  order by e.codigo_material
-- statement: request attachments
SELECT a.id_solicitacao_compra_anexos, a.ano_solicitacao, a.numero_solicitacao, a.nome_arquivo,
       a.observacao, a.anexo, a.enviar_fornecedor, a.usuario, a.data
FROM korta_mat.solicitacao_compra_anexos a
WHERE a.ano_solicitacao    = :ano_solicitacao
  AND a.numero_solicitacao = :numero_solicitacao
-- statement: company lookup of the request
SELECT /*PRG #1598*/ codigo_empresa "Código", razao_social "Nome" from korta_fis.empresa  where korta.permissao_empresa(empresa.codigo_empresa) = 1
-- statement: company check of the request
select 1 from korta_fis.empresa e where korta.permissao_empresa(e.codigo_empresa) = 1 and e.codigo_empresa = :p_codigo_empresa
-- statement: warehouse lookup of the request
SELECT /*PRG #1598*/ CODIGO_ALMOXARIFADO "Código", NOME "Nome" FROM KORTA_MAT.V_ALMOXARIFADO  A  WHERE A.CODIGO_EMPRESA = 1 AND EXISTS (SELECT 1 FROM KORTA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO )
-- statement: warehouse check of the request
SELECT /*PRG #1598*/ CODIGO_ALMOXARIFADO, NOME FROM KORTA_MAT.V_ALMOXARIFADO  A
WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA
AND CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO
AND EXISTS (SELECT 1 FROM KORTA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO )
-- statement: requester check of the request
SELECT /*PRG #1598*/ Codigo_Funcionario FROM KORTA_RH.Funcionario
WHERE Codigo_Funcionario = :funcionario
-- statement: service order check of the request
select os.descricao_ordem_servico from korta_man.ordem_servico os WHERE os.data_pre_encerramento IS NULL AND os.data_encerramento IS NULL AND os.sequencial_ordem_servico = :sequencial_ordem_servico
-- statement: material stock record of the request
SELECT /*PRG #1598*/ DISTINCT M.CODIGO_FAMILIA, M.CODIGO_GRUPO, M.CODIGO_MATERIAL, A.CODIGO_ALMOXARIFADO,
       nvl(M.APLICACAO_DIRETA,0) APLICACAO_DIRETA, M.TIPO_MATERIAL, M.NOME
  FROM KORTA_MAT.ESTOQUE E, KORTA_MAT.ALMOXARIFADO A, KORTA_MAT.ENDERECO_ALMOXARIFADO EA,
       KORTA_MAT.GRUPO G, KORTA_MAT.MATERIAL M
 WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO
   AND E.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO(+)
   AND E.CODIGO_MATERIAL = M.CODIGO_MATERIAL
   AND M.CODIGO_FAMILIA = G.CODIGO_FAMILIA
   AND M.CODIGO_GRUPO = G.CODIGO_GRUPO
   AND M.CODIGO_MATERIAL = :COD_MATERIAL
   AND G.ATIVO = 1 AND nvl(M.APLICACAO_DIRETA,0) = 0 AND E.CODIGO_ALMOXARIFADO = '3' ORDER BY M.NOME 
-- statement: material permission of the user
SELECT /*PRG #1597*/ M.CODIGO_MATERIAL
  FROM KORTA_MAT.Material M, KORTA_MAT.GRUPO_USUARIO U, KORTA_MAT.GRUPO G
 WHERE M.CODIGO_FAMILIA = G.CODIGO_FAMILIA
   AND M.CODIGO_GRUPO = G.CODIGO_GRUPO
   AND U.CODIGO_FAMILIA = G.CODIGO_FAMILIA
   AND U.CODIGO_GRUPO = G.CODIGO_GRUPO
AND U.USUARIO         = TRIM(USER)
AND G.ATIVO           = 1 
AND U.SOLICITA_COMPRA = 1 
AND M.codigo_material = :cod_material
-- statement: material lookup of the user
SELECT /*PRG #1598*/ M.CODIGO_MATERIAL "Código", M.NOME "Descrição"
  FROM KORTA_MAT.MATERIAL M, KORTA_MAT.GRUPO G, KORTA_MAT.GRUPO_USUARIO U
 WHERE M.CODIGO_FAMILIA = G.CODIGO_FAMILIA
   AND M.CODIGO_GRUPO = G.CODIGO_GRUPO
   AND U.CODIGO_FAMILIA = G.CODIGO_FAMILIA
   AND U.CODIGO_GRUPO = G.CODIGO_GRUPO
   AND U.USUARIO = TRIM(USER)
   AND U.SOLICITA_COMPRA = 1
AND G.ATIVO = 1
AND 'B' <>  NVL(( select distinct h1.tipo from korta_mat.historico_bloqueio_material h1
where h1.data = (select max(h2.data)
from korta_mat.historico_bloqueio_material h2
where h2.codigo_material = M.codigo_material)
and h1.codigo_material = M.codigo_material ),'D')
 AND nvl(M.APLICACAO_DIRETA,0) = 0 ORDER BY M.NOME 
-- statement: stock panel
 select /*prg #1597*/ 
 korta_mat.estoque_atual_almoxarifado(m.codigo_material, decode(:codigo_almoxarifado, 0, nvl(e.codigo_almoxarifado,m.codigo_almoxarifado), :codigo_almoxarifado), sysdate) estoque_atual,
 nvl(e.estoque_minimo, m.estoque_minimo) estoque_minimo,
 nvl(e.estoque_maximo, m.estoque_maximo) estoque_maximo,
 korta_mat.saidas(m.codigo_material, trunc(sysdate, 'MONTH'), sysdate, a.codigo_empresa) consumo_mes_atual,
 korta_mat.saidas(m.codigo_material, add_months(trunc(sysdate, 'MONTH'), - 1), last_day(add_months(sysdate, - 1)), a.codigo_empresa) consumo_mes_anterior,
 nvl(korta_mat.pkg_solicitacao_compra.consumo_medio_trimestre(m.codigo_material, :data_solicitacao, a.codigo_empresa),0) consumo_medio_trimestral,
 nvl(korta_mat.pkg_solicitacao_compra.quantidade_solicitacao(m.codigo_material, decode(:codigo_almoxarifado, 0, nvl(e.codigo_almoxarifado,m.codigo_almoxarifado), :codigo_almoxarifado), :codigo_empresa, :data_solicitacao, :ano_solicitacao, :numero_solicitacao),0) qtde_solicitacao_pendente,
 nvl(korta_mat.pkg_ordem_compra.quantidade_pendente(m.codigo_material, :codigo_empresa),0) oc_pendente,
 nvl(korta_mat.pkg_solicitacao_compra.valor_ultima_compra(m.codigo_material, :data_solicitacao, :codigo_empresa),0) preco_ultima_compra
 from korta_mat.estoque e, korta_mat.material m, korta_mat.almoxarifado a
 where m.codigo_material = e.codigo_material(+) 
 and m.codigo_almoxarifado = a.codigo_almoxarifado 
 and m.codigo_material = :codigo_material 
 and nvl(e.codigo_almoxarifado,m.codigo_almoxarifado) = decode(:codigo_almoxarifado, 0, m.codigo_almoxarifado, :codigo_almoxarifado) 
 and e.ativo = 1 
-- statement: direct application flag of the material
SELECT /*PRG #1598*/ nvl(APLICACAO_DIRETA,0)APLICACAO_DIRETA, TIPO_MATERIAL FROM KORTA_MAT.Material
WHERE codigo_material = :cod_material
-- statement: empenho check
SELECT /*PRG #1598*/ Codigo_Empenho, ativo FROM KORTA_GER.Empenho
WHERE Codigo_Empenho = :empenho
-- statement: lead time configuration
SELECT /*PRG #1598*/ UTILIZA_LEAD_TIME FROM KORTA.CONFIG_KORTA
-- statement: account validation
SELECT * FROM (
SELECT X.*, '0' mensagem FROM (
SELECT E.DESCRICAO DESCRIÇÃO, E.CODIGO_EMPENHO CÓDIGO FROM KORTA_GER.EMPENHO E, KORTA_FIS.CONTA_CONTABIL CC
WHERE ATIVO = 1 AND TIPO_EMPENHO_FINANCEIRO = 1
AND E.CODIGO_EMPENHO = CC.CONTA
AND ((CC.CODIGO_EMPRESA = :CODIGO_EMPRESA) OR (CC.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM KORTA_FIS.FILIAL E
WHERE E.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))
AND KORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0
AND NOT EXISTS (SELECT 1 FROM (
  SELECT G.CODIGO_EMPENHO FROM KORTA_MAT.GRUPO_OBJETO_EMPENHO G, KORTA_GER.EMPENHO E, KORTA_GER.OBJETO_CUSTO O
   WHERE G.CODIGO_EMPENHO = E.CODIGO_EMPENHO
     AND G.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO(+)
     AND G.CODIGO_GRUPO = :CODIGO_GRUPO AND G.CODIGO_FAMILIA = :CODIGO_FAMILIA
  UNION ALL
  SELECT G.CODIGO_EMPENHO FROM KORTA_MAT.GRUPO G, KORTA_MAT.FAMILIA F, KORTA_GER.EMPENHO E
   WHERE G.CODIGO_FAMILIA = F.CODIGO_FAMILIA AND G.CODIGO_EMPENHO = E.CODIGO_EMPENHO
     AND G.CODIGO_GRUPO = :CODIGO_GRUPO AND G.CODIGO_FAMILIA = :CODIGO_FAMILIA) EX,
  KORTA_FIS.CONTA_CONTABIL CC2
  WHERE EX.CODIGO_EMPENHO = CC2.CONTA
    AND ((CC2.CODIGO_EMPRESA = :CODIGO_EMPRESA) OR (CC2.CODIGO_EMPRESA IN (SELECT F2.CODIGO_EMPRESA FROM KORTA_FIS.FILIAL F2 WHERE F2.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))
    AND KORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC2.CODIGO_CONTA_CONTABIL) = 0)
) X
UNION ALL
SELECT X2.*, '1' mensagem FROM (
SELECT E.DESCRICAO DESCRIÇÃO, G.CODIGO_EMPENHO CÓDIGO FROM KORTA_MAT.GRUPO_OBJETO_EMPENHO G, KORTA_GER.EMPENHO E, KORTA_FIS.CONTA_CONTABIL CC
WHERE G.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND E.CODIGO_EMPENHO = CC.CONTA
AND G.CODIGO_GRUPO = :CODIGO_GRUPO AND G.CODIGO_FAMILIA = :CODIGO_FAMILIA
AND ((CC.CODIGO_EMPRESA = :CODIGO_EMPRESA) OR (CC.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM KORTA_FIS.FILIAL E
WHERE E.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))
AND KORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0
) X2
)
WHERE CÓDIGO = :CODIGO_EMPENHO
-- statement: cost objects of an account
SELECT /*PRG #1598*/ Tmp.*, o.descricao FROM (
  SELECT cc.possui_centro_custo,
         (SELECT COUNT(*) FROM korta_fis.conta_contabil_objeto_custo co WHERE co.codigo_conta_contabil = cc.codigo_conta_contabil) possui_objeto_custo,
         (SELECT MAX(co.codigo_objeto_custo) FROM korta_fis.conta_contabil_objeto_custo co WHERE co.codigo_conta_contabil = cc.codigo_conta_contabil HAVING COUNT(*) = 1) codigo_objeto_custo,
         cc.codigo_conta_contabil,
         cc.conta
    FROM korta_fis.conta_contabil cc
   WHERE cc.conta = :codigo_empenho
     AND ((cc.codigo_empresa = :codigo_empresa) OR (cc.codigo_empresa IN (SELECT f.codigo_empresa FROM korta_fis.filial f WHERE f.codigo_empresa_filial = :codigo_empresa)))
) Tmp, korta_ger.objeto_custo o
WHERE Tmp.codigo_objeto_custo = o.codigo_objeto_custo(+)
-- statement: cost object lookup of the user
SELECT DISTINCT * FROM (
SELECT O.Codigo_Objeto_Custo "Código", O.Descricao "Descrição"
  FROM KORTA_GER.Objeto_Custo O, KORTA_GER.Objeto_Custo_Funcionario OF1, KORTA_RH.Funcionario F
 WHERE O.Codigo_Objeto_Custo = OF1.Codigo_Objeto_Custo
   AND OF1.Codigo_Funcionario = F.Codigo_Funcionario
   And O.Ativo = 1 
   AND F.UserName = 'KORTA_TESTE'
UNION ALL
SELECT O.Codigo_Objeto_Custo "Código", O.Descricao "Descrição"
  FROM KORTA_GER.Objeto_Custo O, KORTA_RH.Funcionario F
 WHERE F.Codigo_Objeto_Custo = O.Codigo_Objeto_Custo 
   And O.Ativo = 1 
   AND F.UserName = 'KORTA_TESTE'
 )T 
   where exists (select 1 from korta_fis.conta_contabil_objeto_custo co 
                  where co.codigo_objeto_custo = T."Código"
                  and co.codigo_conta_contabil = 17) 
-- statement: empenho permission of the user
SELECT /*PRG #1598*/ f.alterar_empenho_solicit_compra Empenho
FROM korta_rh.funcionario f
 WHERE UPPER(f.Username) = UPPER(:username)
-- statement: default empenho of the group
SELECT /*PRG #1598*/ CODIGO_EMPENHO, COUNT(1) OVER() CONTADOR
 FROM KORTA_MAT.GRUPO
 WHERE CODIGO_FAMILIA = :familia AND CODIGO_GRUPO = :grupo
-- statement: pending requests
SELECT * FROM (
SELECT codigo_empresa, numero_solicitacao, ano_solicitacao, data,
       sum(nvl(s.quantidade_sem_baixar,0)) - sum(nvl(s.quantidade_baixada,0)) quantidade
  FROM (SELECT DISTINCT s.codigo_empresa, s.numero_solicitacao, s.ano_solicitacao, s.data,
               s.quantidade quantidade_sem_baixar, 0 quantidade_baixada
          FROM korta_mat.solicitacao_compra s, korta_mat.estoque e, korta_mat.material m, korta.config_korta c
         WHERE s.codigo_material = :p_codigo_material
           AND e.codigo_material = m.codigo_material(+)
           AND m.codigo_material = s.codigo_material
           AND s.codigo_empresa = DECODE(:p_codigo_empresa,0,s.codigo_empresa,:p_codigo_empresa)
           AND s.codigo_almoxarifado = DECODE(:p_codigo_almoxarifado,0,s.codigo_almoxarifado,:p_codigo_almoxarifado)
           AND s.aprovado in ('S','P')
           AND s.id_item_compra is null
           AND trunc(s.data) <= :p_data_base
           AND c.utiliza_baixa_solicit_compra = 1
        UNION ALL
        SELECT DISTINCT s.codigo_empresa, s.numero_solicitacao, s.ano_solicitacao, s.data,
               0, s.quantidade
          FROM korta_mat.solicitacao_compra s, korta_mat.estoque e, korta_mat.material m, korta.config_korta c
         WHERE s.codigo_material = :p_codigo_material
           AND e.codigo_material = m.codigo_material(+)
           AND m.codigo_material = s.codigo_material
           AND s.codigo_empresa = DECODE(:p_codigo_empresa,0,s.codigo_empresa,:p_codigo_empresa)
           AND s.codigo_almoxarifado = DECODE(:p_codigo_almoxarifado,0,s.codigo_almoxarifado,:p_codigo_almoxarifado)
           AND s.aprovado in ('S','P')
           AND s.id_item_compra is null
           AND s.data_baixa IS NOT NULL
           AND trunc(s.data_baixa) <= :p_data_base 
           AND c.utiliza_baixa_solicit_compra = 1) s
 GROUP BY codigo_empresa, numero_solicitacao, ano_solicitacao, data
UNION ALL
SELECT DISTINCT s.codigo_empresa, s.numero_solicitacao, s.ano_solicitacao, s.data, s.quantidade
  FROM korta_mat.solicitacao_compra s, korta.config_korta c
 WHERE s.codigo_material = :p_codigo_material
   AND trunc(s.data) <= :p_data_base
   AND s.codigo_empresa = DECODE(:p_codigo_empresa,0,s.codigo_empresa,:p_codigo_empresa)
   AND s.codigo_almoxarifado = DECODE(:p_codigo_almoxarifado,0,s.codigo_almoxarifado,:p_codigo_almoxarifado)
   AND s.aprovado in ('S','P')
   AND s.id_item_compra is null
   AND c.utiliza_baixa_solicit_compra = 0
   AND NOT EXISTS (SELECT 1 FROM korta_mat.ordem_compra o
WHERE o.ano_ordem_compra    = s.ano_processo
  AND o.numero_ordem_compra = s.numero_processo)
   AND NOT EXISTS (SELECT * FROM korta_mat.solicitacao_compra 
WHERE s.ano_solicitacao = :p_ano_solicitacao 
  AND s.numero_solicitacao = :p_numero_solicitacao)
)
ORDER BY codigo_empresa, data, numero_solicitacao, ano_solicitacao
-- statement: stored requests of the batch
select nvl(s.codigo_objeto_custo_orcamento,0) codigo_objeto_custo_orcamento,
nvl(m.codigo_familia,0) codigo_familia,
nvl(m.codigo_grupo,0) codigo_grupo,
s.*
from korta_mat.solicitacao_compra s, korta_mat.material m
where m.codigo_material               = s.codigo_material
and s.id_solicitacao_lote           = :id_solicitacao_lote
-- statement: employee cost object
SELECT /*PRG# 2073*/ codigo_objeto_custo, codigo_funcionario
FROM KORTA_RH.Funcionario
WHERE UPPER(username) = UPPER(:username)
-- statement: approval rules switch
select nvl(ativar_alcadas_compras,0) ativar_alcadas_compra 
  from korta_mat.parametro_materiais
 where codigo_empresa = :codigo_empresa
-- statement: cost object approval rule
select a.alcada_valor, a.nivel_1, a.nivel_2, a.nivel_3, a.nivel_4 
  from korta_ger.alcada_wf_custo a, korta_ger.alcada_wf w 
 where w.id_alcada_wf = a.id_alcada_wf
   and w.codigo_empresa = :codigo_empresa
   and a.codigo_objeto_custo = :codigo_objeto_custo 
-- statement: cost object approval levels that differ
select a.nivel_1, a.nivel_2, a.nivel_3, a.nivel_4 
  from korta_ger.alcada_wf_custo a , korta_ger.alcada_wf w 
 where w.id_alcada_wf = a.id_alcada_wf
   and w.codigo_empresa = :codigo_empresa 
   and a.codigo_objeto_custo = :codigo_objeto_custo_1 
   and a.alcada_valor = 0 
minus 
select a.nivel_1, a.nivel_2, a.nivel_3, a.nivel_4 
  from korta_ger.alcada_wf_custo a , korta_ger.alcada_wf w 
 where w.id_alcada_wf = a.id_alcada_wf
   and w.codigo_empresa = :codigo_empresa 
   and a.codigo_objeto_custo = :codigo_objeto_custo_2 
   and a.alcada_valor = 0 
-- statement: cost object approval values that differ
select v.alcada_valor, v.nivel_1, v.nivel_2, v.nivel_3, v.nivel_4 
  from korta_ger.alcada_wf_custo a, korta_ger.alcada_wf_custo_valor v, korta_ger.alcada_wf w 
 where v.id_alcada_wf_custo  = a.id_alcada_wf_custo
   and w.codigo_empresa      = :codigo_empresa 
   and a.codigo_objeto_custo = :codigo_objeto_custo_1 
   and a.alcada_valor        = 1 
   and a.id_alcada_wf        = w.id_alcada_wf
   and w.codigo_empresa      = :codigo_empresa 
minus 
select v.alcada_valor, v.nivel_1, v.nivel_2, v.nivel_3, v.nivel_4 
  from korta_ger.alcada_wf_custo a, korta_ger.alcada_wf_custo_valor v, korta_ger.alcada_wf w 
 where v.id_alcada_wf_custo  = a.id_alcada_wf_custo
   and w.codigo_empresa      = :codigo_empresa 
   and a.codigo_objeto_custo = :codigo_objeto_custo_2 
   and a.alcada_valor        = 1 
   and a.id_alcada_wf        = w.id_alcada_wf
   and w.codigo_empresa      = :codigo_empresa 
-- statement: group approval rule
select a.alcada_valor, a.nivel_1, a.nivel_2, a.nivel_3, a.nivel_4 
  from korta_ger.alcada_wf_grupo a, korta_ger.alcada_wf w 
 where w.id_alcada_wf = a.id_alcada_wf 
   and w.codigo_empresa = :codigo_empresa
   and a.codigo_familia = :codigo_familia 
   and a.codigo_grupo   = :codigo_grupo 
-- statement: group approval values that differ
select v.alcada_valor, v.nivel_1, v.nivel_2, v.nivel_3, v.nivel_4 
  from korta_ger.alcada_wf_grupo a, korta_ger.alcada_wf_grupo_valor v, korta_ger.alcada_wf w
 where v.id_alcada_wf_grupo = a.id_alcada_wf_grupo
   and a.codigo_familia = :codigo_familia_1
   and a.codigo_grupo   = :codigo_grupo_1
   and a.alcada_valor   = 1
   and a.id_alcada_wf   = w.id_alcada_wf
   and w.codigo_empresa = :codigo_empresa
minus
select v.alcada_valor, v.nivel_1, v.nivel_2, v.nivel_3, v.nivel_4 
  from korta_ger.alcada_wf_grupo a, korta_ger.alcada_wf_grupo_valor v, korta_ger.alcada_wf w
 where v.id_alcada_wf_grupo = a.id_alcada_wf_grupo
   and a.codigo_familia = :codigo_familia_2
   and a.codigo_grupo   = :codigo_grupo_2
   and a.alcada_valor   = 1
   and a.id_alcada_wf   = w.id_alcada_wf
   and w.codigo_empresa = :codigo_empresa
-- statement: material of the warehouse for the user
 SELECT /*PRG# 0000*/ DISTINCT M.codigo_familia               , M.codigo_grupo               , M.codigo_material               , M.codigo_almoxarifado               , nvl(M.aplicacao_direta,0)aplicacao_direta               , M.tipo_material                      , M.NOME            FROM KORTA_MAT.ESTOQUE E                       ,KORTA_MAT.V_ALMOXARIFADO A                  ,KORTA_MAT.ENDERECO_ALMOXARIFADO EA                ,KORTA_MAT.GRUPO G                         ,KORTA_MAT.GRUPO_USUARIO U                 ,KORTA_MAT.MATERIAL M                 WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO             AND E.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO(+)             AND E.CODIGO_MATERIAL = M.CODIGO_MATERIAL                      AND M.CODIGO_FAMILIA  = G.CODIGO_FAMILIA                       AND M.CODIGO_GRUPO    = G.CODIGO_GRUPO                         AND M.CODIGO_GRUPO    = U.CODIGO_GRUPO                         AND U.CODIGO_FAMILIA  = G.CODIGO_FAMILIA                       AND G.CODIGO_GRUPO(+) = U.CODIGO_GRUPO                         AND M.CODIGO_MATERIAL = :COD_MATERIAL                          AND U.USUARIO = TRIM(USER)                                     AND G.ATIVO = 1                                                AND U.SOLICITA_COMPRA = 1 
 AND nvl(M.APLICACAO_DIRETA,0) = 0
 AND (M.TIPO_MATERIAL = 'M' OR  M.TIPO_MATERIAL = 'S') AND E.CODIGO_ALMOXARIFADO = :codigo_almoxarifado
 ORDER BY M.NOME 
-- statement: material allowed to the user
SELECT /*PRG# 0000*/ m.nome nome_material, m.codigo_familia, f.nome familia, m.codigo_grupo, g.nome grupo, g.ativo grupo_ativo FROM KORTA_MAT.FAMILIA F, KORTA_MAT.GRUPO G, KORTA_MAT.MATERIAL M, KORTA_MAT.GRUPO_USUARIO U  
 WHERE F.CODIGO_FAMILIA = M.CODIGO_FAMILIA 
   AND G.CODIGO_FAMILIA = M.CODIGO_FAMILIA 
   AND G.CODIGO_GRUPO   = M.CODIGO_GRUPO 
   AND G.CODIGO_GRUPO   = U.CODIGO_GRUPO 
   AND M.CODIGO_FAMILIA = U.CODIGO_FAMILIA 
   AND U.USUARIO        = TRIM(USER) 
   AND U.SOLICITA_COMPRA = 1 
   AND M.CODIGO_MATERIAL = :CODIGO_MATERIAL 
-- statement: type and material
SELECT /*PRG# 0000*/ codigo_familia, codigo_grupo, codigo_material, aplicacao_direta, tipo_material FROM KORTA_MAT.Material
WHERE codigo_material = :cod_material
-- statement: purchase unit
SELECT /*PRG# 0000*/ unidade_medida_conversao unidade_medida FROM KORTA_MAT.Conversao_Unidade 
WHERE (codigo_material = :material
  AND  unidade_default = 1)
-- statement: released for purchasing
SELECT /*PRG# 0000*/ SYSDATE Data_Aprovacao,NVL(I.CONFIRMA,0) CONFIRMA_COMPRA, NVL(I.COMPRA,0) EFETUA_COMPRA, M.Data_visto FROM KORTA_MAT.Material M, KORTA_MAT.Identificacao I, DUAL
WHERE (I.Codigo_Identificacao = M.Codigo_Identificacao)
  AND (M.Codigo_Material=:material)
-- statement: active group
SELECT /*PRG# 0000*/ m.codigo_familia, f.nome familia, m.codigo_grupo, g.nome grupo FROM KORTA_MAT.FAMILIA F, KORTA_MAT.GRUPO G, KORTA_MAT.MATERIAL M  
 WHERE F.CODIGO_FAMILIA = M.CODIGO_FAMILIA 
   AND G.CODIGO_FAMILIA = M.CODIGO_FAMILIA 
   AND G.CODIGO_GRUPO   = M.CODIGO_GRUPO 
   AND M.CODIGO_MATERIAL = :CODIGO_MATERIAL 
   AND G.ATIVO          = 1 
-- statement: account with cost centre
SELECT /*PRG# 0000*/ cc.possui_centro_custo 
  FROM korta_ger.empenho e, korta_fis.conta_contabil cc
 WHERE e.codigo_empenho = cc.conta and e.codigo_empenho = :codigo_empenho
   AND ((cc.codigo_empresa = :codigo_empresa) OR      
        (       codigo_empresa in (select e.codigo_empresa 
                                     FROM korta_fis.filial e  
                                     WHERE e.codigo_empresa_filial = :codigo_empresa))) 
   AND korta_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0       
-- statement: cost object of the user
SELECT /*PRG# 0000*/ O.Codigo_Objeto_Custo 
  FROM KORTA_GER.Objeto_Custo_Funcionario O, KORTA_RH.Funcionario F
 WHERE F.Codigo_Funcionario = O.Codigo_Funcionario 
   AND O.Codigo_Objeto_Custo = :Codigo_Objeto_Custo 
   AND UPPER(F.UserName) = UPPER(:username) 
UNION ALL 
SELECT U.codigo_objeto_custo FROM KORTA_RH.Funcionario U
 WHERE UPPER(U.username) = UPPER(:username) 
   AND U.Codigo_Objeto_Custo = :Codigo_Objeto_Custo 
-- statement: cost object of the account
SELECT /*PRG# 2076*/ O.CODIGO_OBJETO_CUSTO "Objeto Custo", O.DESCRICAO "Descrição" FROM KORTA_GER.OBJETO_CUSTO O WHERE O.ATIVO = 1 
   AND EXISTS (SELECT 1 FROM korta_fis.conta_contabil_objeto_custo co WHERE co.codigo_objeto_custo = o.codigo_objeto_custo 
                  AND co.codigo_conta_contabil = :codigo_conta_contabil)
   AND O.codigo_objeto_custo = :codigo_objeto_custo
-- statement: financial account
 SELECT /*PRG #2076*/ E.CODIGO_EMPENHO 
   FROM KORTA_GER.EMPENHO E, KORTA_FIS.CONTA_CONTABIL CC 
  WHERE E.ATIVO                   = 1 
    AND E.TIPO_EMPENHO_FINANCEIRO = 1 
    AND E.CODIGO_EMPENHO = CC.CONTA 
    AND ((CC.CODIGO_EMPRESA = :CODIGO_EMPRESA) OR      
           (       CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA 
                                        FROM KORTA_FIS.FILIAL E  
                                       WHERE E.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))) 
       AND KORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0       
    AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO 
-- statement: stock account of the material
 SELECT /*PRG# 0000*/ g.conta_contabil codigo_conta_contabil 
   FROM korta.config_korta c, 
        korta_mat.grupo g, 
        korta_mat.material m  
  WHERE m.codigo_familia = g.codigo_familia 
    AND m.codigo_grupo   = g.codigo_grupo 
    AND m.codigo_material = :codigo_material 
    AND c.utiliza_grupo_contas = 0 
 UNION ALL 
 SELECT /*PRG# 0000*/ cc.conta codigo_conta_contabil  
   FROM korta.config_korta c, 
        korta_mat.grupo_conta_contabil gc, 
        korta_fis.conta_contabil cc, 
        korta_mat.material m 
  WHERE m.codigo_familia = gc.codigo_familia 
    AND m.codigo_grupo   = gc.codigo_grupo 
    AND gc.conta_estoque = cc.codigo_conta_contabil 
    AND m.codigo_material = :codigo_material 
    AND ( (gc.codigo_empresa = :codigo_empresa) OR (:codigo_empresa IN (SELECT codigo_empresa_filial  
FROM korta_fis.filial 
WHERE codigo_empresa = gc.codigo_empresa 
) 
) 
) 
  AND c.utiliza_grupo_contas = 1 
-- statement: warehouse cost object
 SELECT /*PRG# 2076*/ codigo_objeto_custo 
  FROM korta_mat.v_almoxarifado 
 WHERE codigo_almoxarifado = :codigo_almoxarifado 
-- statement: stock record of the material in the warehouse
 SELECT 1 FROM KORTA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO AND E.CODIGO_MATERIAL = :CODIGO_MATERIAL 
-- statement: requests of the batch for its counts
SELECT count(1) quantidade_solicitacao,
       NVL(sum(case when (sc.aprovado = 'P') and ((:utiliza_baixa = 1 AND sc.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end), 0) aguardando_aprovacao,
       NVL(sum(case when (sc.aprovado = 'S') and (sc.numero_processo is null or sc.numero_processo = 0) and ((:utiliza_baixa = 1 AND sc.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end), 0) aprovadas,
       NVL(sum(case when (sc.aprovado = 'N') and ((:utiliza_baixa = 1 AND sc.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end), 0) reprovadas,
       NVL(sum(case when (sc.numero_processo is not null and sc.numero_processo <> 0) and (sc.ordem_compra = 0) and (sc.aprovado <> 'N') and ((:utiliza_baixa = 1 AND sc.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end), 0) em_compras,
       NVL(sum(case when (sc.ordem_compra > 0) and ((:utiliza_baixa = 1 AND sc.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end), 0) compradas,
       NVL(sum(case when (:utiliza_baixa = 1) AND (sc.data_baixa IS NOT NULL) then 1 else 0 end), 0) baixadas
  FROM korta_mat.v_solicitacao_compra_usuario sc
 WHERE sc.id_solicitacao_lote = :id_solicitacao_lote
