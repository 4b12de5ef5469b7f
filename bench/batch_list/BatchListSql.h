#pragma once
// The batch list's main statement: single requests and batches of one company and period,
// with each batch's counts by situation. Parameters: CODIGO_EMPRESA (0: every company),
// DATA_INICIAL, DATA_FINAL, UTILIZA_BAIXA, and "S"/"N" for AGUARDANDO, APROVADA,
// NAO_APROVADA, EM_COMPRA, COMPRADA, INCOMPLETA.
//
// The per-batch summary (sc) only reads the requests of batches in the period: the outer filters
// would discard the others anyway, and this keeps the statement off a scan of every request.

inline const char* const kBatchListSql = R"SQL(SELECT /*prg# 2073*/
       NULL id_solicitacao_lote,
       s.codigo_empresa,
       s.id_solicitacao_compra chave_solicitacao,
       s.ano_solicitacao,
       s.numero_solicitacao,
       s.data data_solicitacao,
       NULL descricao,
       s.origem,
       case when s.origem = 'P' then 'Padrão' else 'Console' end as desc_origem,
       s.tipo,
       case when s.tipo = 1 then 'Estoque'
            when s.tipo = 2 then 'Aplicação Direta'
       end desc_tipo,
       s.codigo_material||'-'||s.material materiais,
       NULL data_fechamento,
       NULL usuario_fechamento,
       s.data_aprovacao,
       s.autorizante usuario_aprovacao,
       NULL data_criacao,
       NULL usuario_criacao,
       s.ordem_compra,
       nvl(s.aprovado,'I') aprovado,
       s.data_baixa,
       s.numero_processo,
       e.razao_social,
       s.codigo_almoxarifado,
       a.nome descricao_almoxarifado,
       s.codigo_funcionario,
       f.nome nome_funcionario,
       s.sequencial_ordem_servico,
       s.uso_interno,
       1 quantidade_solicitacao,
       case when (s.aprovado = 'P') and (s.data_aprovacao is null) then 1 else 0 end aguardando_aprovacao,
       case when (s.aprovado = 'S') and (s.numero_processo is null or s.numero_processo = 0) and (s.data_aprovacao is not null) then 1 else 0 end aprovadas,
       case when (s.aprovado = 'N')   and (s.data_baixa is null) then 1 else 0 end reprovadas,
       case when (s.numero_processo is not null and s.numero_processo <> 0) and (s.ordem_compra = 0) then 1 else 0 end em_compras,
       case when (s.ordem_compra > 0) then 1 else 0 end compradas,
       case when ((:utiliza_baixa = 1) AND (s.data_baixa IS NOT NULL)) then 1 else 0 end baixadas,
       e.codigo_empresa || ' - ' || e.razao_social descricao_empresa,
       s.prioridade,
       s.id_solicitacao_compra,
       NULL situacao_fechamento
  FROM korta_mat.v_solicitacao_compra_usuario s,
       korta_fis.empresa e,
       korta_mat.almoxarifado a,
       korta_rh.funcionario f
 WHERE s.codigo_empresa = e.codigo_empresa(+)
   AND s.codigo_almoxarifado = a.codigo_almoxarifado(+)
   AND s.codigo_funcionario = f.codigo_funcionario(+)
   AND s.codigo_empresa = decode(:codigo_empresa,0,s.codigo_empresa,:codigo_empresa)
   AND s.data BETWEEN :data_inicial and :data_final + 0.99999
   AND s.id_solicitacao_lote is null
   AND s.origem in ('C','P')
   AND (   ((:aguardando = 'S')   and (s.aprovado = 'P')   and (s.data_aprovacao is null)  )
        OR ((:aprovada = 'S')     and (s.aprovado = 'S')   and (s.numero_processo is null or s.numero_processo = 0) and (s.data_aprovacao is not null) )
        OR ((:nao_aprovada = 'S') and (s.aprovado = 'N')   and (s.data_baixa is null))
        OR ((:em_compra = 'S')    and (s.numero_processo is not null and s.numero_processo <> 0) and (s.ordem_compra = 0))
        OR ((:comprada = 'S')     and (s.ordem_compra > 0) ) )
UNION ALL
SELECT sl.id_solicitacao_lote,
       sl.codigo_empresa,
       sl.id_solicitacao_lote chave_solicitacao,
       EXTRACT(YEAR FROM sl.data_solicitacao) ano_solicitacao,
       sl.id_solicitacao_lote numero_solicitacao,
       sl.data_solicitacao,
       sl.descricao,
       sl.origem,
       'Lote' desc_origem,
       sl.tipo,
       case when sl.tipo = 1 then 'Estoque'
            when sl.tipo = 2 then 'Aplicação Direta'
       end desc_tipo,
       (select replace(cast(wm_concat(m.codigo_material||'-'||m.nome||';'||chr(13)) AS VARCHAR2(2000)),',','')
          from korta_mat.solicitacao_compra s, korta_mat.material m
         where s.codigo_material = m.codigo_material
           and s.id_solicitacao_lote = sl.id_solicitacao_lote
         group by s.id_solicitacao_lote) materiais,
       sl.data_fechamento,
       sl.usuario_fechamento,
       sc.data_aprovacao,
       sc.usuario_aprovacao,
       sl.data_criacao,
       sl.usuario_criacao,
       sc.ordem_compra,
       nvl(sc.aprovado,'I') aprovado,
       sc.data_baixa,
       sc.numero_processo,
       e.razao_social,
       sl.codigo_almoxarifado,
       a.nome descricao_almoxarifado,
       sl.codigo_funcionario,
       f.nome nome_funcionario,
       sl.sequencial_ordem_servico,
       sl.uso_interno,
       nvl(sc.quantidade_solicitacao,0) quantidade_solicitacao,
       nvl(sc.aguardando_aprovacao,0) aguardando_aprovacao,
       nvl(sc.aprovadas,0) aprovadas,
       nvl(sc.reprovadas,0) reprovadas,
       nvl(sc.em_compras,0) em_compras,
       nvl(sc.compradas,0) compradas,
       nvl(sc.baixadas,0) baixadas,
       e.codigo_empresa || ' - ' || e.razao_social descricao_empresa,
       sl.prioridade,
       NULL id_solicitacao_compra,
       case when sl.usuario_fechamento is not null and sl.data_fechamento is not null then 'FECHADA' else 'ABERTA' end situacao_fechamento
  FROM korta_mat.solicitacao_lote sl,
       korta_fis.empresa e,
       korta_mat.almoxarifado a,
       korta_rh.funcionario f,
       (select *
          from (select s.id_solicitacao_lote,
                       s.data_aprovacao,
                       s.autorizante usuario_aprovacao,
                       s.ordem_compra,
                       s.aprovado,
                       s.data_baixa,
                       s.numero_processo,
                       row_number() over(partition by s.id_solicitacao_lote order by s.id_solicitacao_lote) linha,
                       count(1) over(partition by id_solicitacao_lote) quantidade_solicitacao,
                       sum(case when (s.aprovado = 'P') and ((:utiliza_baixa = 1 AND s.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end) over(partition by s.id_solicitacao_lote) aguardando_aprovacao,
                       sum(case when (s.aprovado = 'S') and (s.numero_processo is null or s.numero_processo = 0) and ((:utiliza_baixa = 1 AND s.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end) over(partition by s.id_solicitacao_lote) aprovadas,
                       sum(case when (s.aprovado = 'N') and ((:utiliza_baixa = 1 AND s.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end) over(partition by s.id_solicitacao_lote) reprovadas,
                       sum(case when (s.numero_processo is not null and s.numero_processo <> 0) and (s.ordem_compra = 0) and (s.aprovado <> 'N') and ((:utiliza_baixa = 1 AND s.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end) over(partition by s.id_solicitacao_lote) em_compras,
                       sum(case when (s.ordem_compra > 0) and ((:utiliza_baixa = 1 AND s.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end) over(partition by s.id_solicitacao_lote) compradas,
                       sum(case when (:utiliza_baixa = 1) AND (s.data_baixa IS NOT NULL) then 1 else 0 end) over(partition by s.id_solicitacao_lote) baixadas
                  from korta_mat.v_solicitacao_compra_usuario s,
                       korta_mat.material m
                 where s.codigo_material = m.codigo_material
                   and s.id_solicitacao_lote in (select l.id_solicitacao_lote
                                                   from korta_mat.solicitacao_lote l
                                                  where l.codigo_empresa = decode(:codigo_empresa, 0, l.codigo_empresa, :codigo_empresa)
                                                    and l.data_solicitacao BETWEEN :data_inicial and :data_final + 0.99999))
         where linha = 1) sc
 WHERE sl.codigo_empresa = e.codigo_empresa
   AND sl.codigo_almoxarifado = a.codigo_almoxarifado(+)
   AND sl.codigo_empresa = a.codigo_empresa(+)
   AND sl.codigo_funcionario = f.codigo_funcionario(+)
   AND sl.id_solicitacao_lote = sc.id_solicitacao_lote(+)
   AND sl.codigo_empresa = decode(:codigo_empresa, 0, sl.codigo_empresa, :codigo_empresa)
   AND sl.data_solicitacao BETWEEN :data_inicial and :data_final + 0.99999
   AND (   ((:AGUARDANDO = 'S')   AND (sc.aprovado = 'P') AND ((:UTILIZA_BAIXA = 1 AND sc.data_baixa IS NULL) OR (:UTILIZA_BAIXA = 0)))
        OR ((:APROVADA = 'S')     AND (sc.aprovado = 'S') AND (sc.numero_processo is null or sc.numero_processo = 0) AND ((:UTILIZA_BAIXA = 1 AND sc.data_baixa IS NULL) OR (:UTILIZA_BAIXA = 0)))
        OR ((:NAO_APROVADA = 'S') AND (sc.aprovado = 'N') AND ((:UTILIZA_BAIXA = 1 AND sc.data_baixa IS NULL) OR (:UTILIZA_BAIXA = 0)))
        OR ((:EM_COMPRA = 'S')    AND (sc.numero_processo is not null and sc.numero_processo <> 0) AND (sc.ordem_compra = 0) AND (sc.aprovado <> 'N') AND ((:UTILIZA_BAIXA = 1 AND sc.data_baixa IS NULL) OR (:UTILIZA_BAIXA = 0)))
        OR ((:COMPRADA = 'S')     AND (sc.ordem_compra > 0) AND ((:UTILIZA_BAIXA = 1 AND sc.data_baixa IS NULL) OR (:UTILIZA_BAIXA = 0)))
        OR ((:INCOMPLETA = 'S')   AND (nvl(sc.aprovado, 'I') = 'I')) )
/* Clausula WHERE */
/* Clausula ORDER BY */
ORDER BY 5 desc)SQL";
