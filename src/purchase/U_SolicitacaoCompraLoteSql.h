/*
 * Oracle statements and lookup fragments for purchase requests and the batches that group them,
 * kept as text with named parameters; nothing here runs them. A caller reads the list, then the
 * stored batch or request, and writes back with the insert, update and delete texts. Those that
 * take :OLD_ parameters need the values as first read, and it is the number of rows changed that
 * tells the caller whether the write took effect. The request selects and inserts are put together
 * by two functions into std::string objects at program start, while the other texts are constant
 * pointers, some of them fragments the caller must complete.
 */
#pragma once
// The statements of the batch list and the batch detail, one copy each: the screens, the
// benchmarks and the translator's tests read them from here.

#include <string>

// The batch list: single requests and batches of one company and period, with each batch's
// counts by situation. Parameters: CODIGO_EMPRESA (0: every company), DATA_INICIAL,
// DATA_FINAL, UTILIZA_BAIXA, and "S"/"N" for AGUARDANDO, APROVADA, NAO_APROVADA, EM_COMPRA,
// COMPRADA, INCOMPLETA. The per-batch summary (sc) only reads the requests of batches in the
// period: the outer filters would discard the others anyway, and this keeps the statement off a
// scan of every request.
inline constexpr const char* kSqlListaLotes = R"SQL(SELECT /*prg# 2073*/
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

// Companies the user may work with, for the company combo box.
inline constexpr const char* kSqlEmpresas = R"SQL(select /*PRG# 2076*/ * from(
select codigo_empresa, '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social from korta_fis.empresa where korta.permissao_empresa(empresa.codigo_empresa) = 1
)order by razao_social)SQL";

// The employee (requester) of the database user; parameter USERNAME.
inline constexpr const char* kSqlFuncionarioDoUsuario =
    R"SQL(SELECT /*PRG# 0000*/ codigo_funcionario FROM KORTA_RH.Funcionario
 WHERE UPPER(username) = UPPER(:username) )SQL";

// The counts of one batch's requests; parameters ID_SOLICITACAO_LOTE, UTILIZA_BAIXA.
inline constexpr const char* kSqlSolicitacoesRelacionadas =
    R"SQL(SELECT count(1) quantidade_solicitacao,
       NVL(sum(case when (sc.aprovado = 'P') and ((:utiliza_baixa = 1 AND sc.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end), 0) aguardando_aprovacao,
       NVL(sum(case when (sc.aprovado = 'S') and (sc.numero_processo is null or sc.numero_processo = 0) and ((:utiliza_baixa = 1 AND sc.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end), 0) aprovadas,
       NVL(sum(case when (sc.aprovado = 'N') and ((:utiliza_baixa = 1 AND sc.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end), 0) reprovadas,
       NVL(sum(case when (sc.numero_processo is not null and sc.numero_processo <> 0) and (sc.ordem_compra = 0) and (sc.aprovado <> 'N') and ((:utiliza_baixa = 1 AND sc.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end), 0) em_compras,
       NVL(sum(case when (sc.ordem_compra > 0) and ((:utiliza_baixa = 1 AND sc.data_baixa IS NULL) OR (:utiliza_baixa = 0)) then 1 else 0 end), 0) compradas,
       NVL(sum(case when (:utiliza_baixa = 1) AND (sc.data_baixa IS NOT NULL) then 1 else 0 end), 0) baixadas
  FROM korta_mat.v_solicitacao_compra_usuario sc
 WHERE sc.id_solicitacao_lote = :id_solicitacao_lote)SQL";

// Every request of a batch follows the batch's requester, warehouse, priority, service
// order, type and internal remarks.
inline constexpr const char* kSqlPropagaLote =
    R"SQL(update korta_mat.solicitacao_compra set codigo_funcionario       = :codigo_funcionario, codigo_almoxarifado      = :codigo_almoxarifado, prioridade               = :prioridade, sequencial_ordem_servico = :sequencial_ordem_servico, tipo                     = :tipo, uso_interno              = :uso_interno where id_solicitacao_lote = :id_solicitacao_lote )SQL";

// The batch statements of the list's MainTable. The update and delete are keyed by the old
// closing columns too: a batch closed or reopened by another session since this copy was read
// changes no row, and the save is refused instead of reopening it (or closing it) silently.
inline constexpr const char* kSqlInsereLote = R"SQL(insert into KORTA_MAT.SOLICITACAO_LOTE(
  ID_SOLICITACAO_LOTE, CODIGO_EMPRESA, DATA_SOLICITACAO, DESCRICAO, DATA_CRIACAO, USUARIO_CRIACAO,
  ORIGEM, TIPO, CODIGO_ALMOXARIFADO, CODIGO_FUNCIONARIO, SEQUENCIAL_ORDEM_SERVICO, PRIORIDADE, USO_INTERNO)
values (
  :ID_SOLICITACAO_LOTE, :CODIGO_EMPRESA, TRUNC(:DATA_SOLICITACAO), :DESCRICAO, :DATA_CRIACAO, :USUARIO_CRIACAO,
  :ORIGEM, :TIPO, :CODIGO_ALMOXARIFADO, :CODIGO_FUNCIONARIO, :SEQUENCIAL_ORDEM_SERVICO, :PRIORIDADE, :USO_INTERNO))SQL";
// Closing and reopening a batch go through this statement too, since it writes both closing
// columns while the insert names neither. DECODE is used for the old values because Oracle's
// DECODE takes two nulls as equal, where a plain = would give unknown. For an open batch the
// column and :OLD_DATA_FECHAMENTO are both null, DECODE gives 1 and the row matches; if another
// session has closed it meanwhile, the column holds a date, DECODE gives 0 and no row changes. A
// change by another session to the description or priority is not compared, so this update
// overwrites it.
inline constexpr const char* kSqlAlteraLote = R"SQL(update KORTA_MAT.SOLICITACAO_LOTE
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
  and DECODE(DATA_FECHAMENTO, :OLD_DATA_FECHAMENTO, 1, 0) = 1
  and DECODE(USUARIO_FECHAMENTO, :OLD_USUARIO_FECHAMENTO, 1, 0) = 1)SQL";
// Takes the same three :OLD_ parameters as kSqlAlteraLote, so one way of binding the old values
// serves both. If the batch was read as open and has been closed since, the second or third
// condition gives 0 and no row is deleted. An edit of the description, requester or warehouse by
// another session does not stop the delete, because those columns are not compared. The statement
// names the batch table alone and does nothing itself about requests whose id_solicitacao_lote
// points to the batch.
inline constexpr const char* kSqlExcluiLote = R"SQL(delete from KORTA_MAT.SOLICITACAO_LOTE
where
  ID_SOLICITACAO_LOTE = :OLD_ID_SOLICITACAO_LOTE
  and DECODE(DATA_FECHAMENTO, :OLD_DATA_FECHAMENTO, 1, 0) = 1
  and DECODE(USUARIO_FECHAMENTO, :OLD_USUARIO_FECHAMENTO, 1, 0) = 1 )SQL";
// The batch as stored, with the names the detail shows; parameter ID_SOLICITACAO_LOTE.
inline constexpr const char* kSqlLoteGravado = R"SQL(SELECT /*prg# 2073*/ sl.id_solicitacao_lote,
       sl.codigo_empresa, sl.data_solicitacao, sl.descricao, sl.data_criacao, sl.usuario_criacao,
       sl.origem, sl.tipo, sl.codigo_almoxarifado, sl.codigo_funcionario,
       sl.sequencial_ordem_servico, sl.prioridade, sl.uso_interno, sl.data_fechamento,
       sl.usuario_fechamento,
       case when sl.usuario_fechamento is not null and sl.data_fechamento is not null then 'FECHADA' else 'ABERTA' end situacao_fechamento,
       a.nome descricao_almoxarifado,
       f.nome nome_funcionario
  FROM korta_mat.solicitacao_lote sl,
       korta_mat.almoxarifado a,
       korta_rh.funcionario f
 WHERE sl.codigo_almoxarifado = a.codigo_almoxarifado(+)
   AND sl.codigo_funcionario = f.codigo_funcionario(+)
   AND sl.id_solicitacao_lote = :id_solicitacao_lote)SQL";
// The requests of a batch that are not awaiting approval any more (approved, rejected or
// dated); parameter ID_SOLICITACAO_LOTE.
inline constexpr const char* kSqlSolicitacoesNaoAguardando =
    R"SQL(SELECT /*prg# 2073*/ s.ano_solicitacao, s.numero_solicitacao, s.aprovado
  FROM korta_mat.solicitacao_compra s
 WHERE s.id_solicitacao_lote = :id_solicitacao_lote
   AND (nvl(s.aprovado, ' ') <> 'P' OR s.data_aprovacao IS NOT NULL)
 ORDER BY s.ano_solicitacao, s.numero_solicitacao)SQL";
// Whether the batch being saved still exists; parameter ID_SOLICITACAO_LOTE.
inline constexpr const char* kSqlLoteExiste =
    "SELECT /*prg# 2073*/ 1 FROM KORTA_MAT.SOLICITACAO_LOTE WHERE ID_SOLICITACAO_LOTE = "
    ":ID_SOLICITACAO_LOTE";

// The requests of a view with the names the screens show, joined as the two screens join them;
// the last line picks the rows.
inline std::string SqlSolicitacoes(const char* visao, const char* filtro)
{
    // Both arguments are pasted into the statement as they are, so they must be fixed program
    // text; values belong in the named parameters inside the filter. The filter has to use the
    // alias s, must not be empty because it follows an AND, and needs its own parentheses if it
    // contains an OR, as AND binds tighter. The (+) marks are Oracle outer joins: a request with
    // no commitment, cost object, employee or warehouse still comes back, with null names. The
    // first literal is wrapped in std::string because two plain literals cannot be joined with +.
    return std::string("SELECT s.*,\n"
                       "       emp.razao_social,\n"
                       "       oc.descricao desc_objeto_custo_orcamento,\n"
                       "       e.descricao descricao_empenho,\n"
                       "       func.nome nome_funcionario,\n"
                       "       alm.nome nome_almoxarifado\n"
                       "  FROM ") +
           visao +
           " s,\n"
           "       korta_fis.empresa emp,\n"
           "       korta_ger.objeto_custo oc,\n"
           "       korta_ger.empenho e,\n"
           "       korta_rh.funcionario func,\n"
           "       korta_mat.almoxarifado alm\n"
           " WHERE s.codigo_empresa = emp.codigo_empresa(+)\n"
           "   AND s.codigo_objeto_custo_orcamento = oc.codigo_objeto_custo(+)\n"
           "   AND s.codigo_empenho = e.codigo_empenho(+)\n"
           "   AND s.codigo_funcionario = func.codigo_funcionario(+)\n"
           "   AND s.codigo_almoxarifado = alm.codigo_almoxarifado(+)\n"
           "   AND " +
           filtro;
}
// The single request under the list's cursor; parameter ID_SOLICITACAO_COMPRA.
inline const std::string kSqlSolicitacaoPadrao = SqlSolicitacoes(
    "korta_mat.v_solicitacao_compra_aberto", "s.id_solicitacao_compra = :id_solicitacao_compra");
// The requests of a batch in the batch detail; parameter ID_SOLICITACAO_LOTE.
inline const std::string kSqlSolicitacoesDoLote = SqlSolicitacoes(
    "korta_mat.v_solicitacao_compra_usuario", "s.id_solicitacao_lote = :id_solicitacao_lote");

// The request insert. A batch request is inserted with its origin; a standard request keeps
// the origin it has.
inline std::string SqlInsereSolicitacao(bool comOrigem)
{
    // This piece and the next one work as a pair, one for the column list and one for the value
    // list. Each carries its own leading comma, so that with comOrigem false both are empty and
    // the lists end cleanly at SEQUENCIAL_ORDEM_SERVICO. Adding the column without the parameter,
    // or the reverse, would make Oracle refuse the insert because the two lists differ in length.
    const char* origem = comOrigem ? ", ORIGEM" : "";
    // Stands last among the values just as ORIGEM stands last among the columns, because an insert
    // pairs them by position and not by name. With false the statement has no :ORIGEM at all, so
    // the code that fills the parameters has to know which of the two texts it is working with.
    const char* parametroOrigem = comOrigem ? ", :ORIGEM" : "";
    // Columns and values pair up by position: 27 of each, or 28 with the origin, so a new column
    // must go in at the same place in both lists. The third value is
    // :CODIGO_OBJETO_CUSTO_ORCAMENTO although the third column is CODIGO_OBJETO_CUSTO; the same
    // parameter comes again in sixteenth place, so both cost object columns receive one value, as
    // they do in kSqlAlteraSolicitacao. ORDEM_COMPRA, DATA_BAIXA and ID_SOLICITACAO_COMPRA are not
    // named, which leaves them to whatever the database gives a column missing from an insert.
    return std::string(
               "insert into KORTA_MAT.SOLICITACAO_COMPRA /*PRG# 2076*/\n"
               "  (ANO_SOLICITACAO, NUMERO_SOLICITACAO, CODIGO_OBJETO_CUSTO, CODIGO_MATERIAL, "
               "ANO_PROCESSO,\n"
               "   NUMERO_PROCESSO, DATA, QUANTIDADE, PREVISAO_ENTREGA, APROVADO, AUTORIZANTE, "
               "MARCA,\n"
               "   CODIGO_USUARIO, TIPO, FORMA, CODIGO_OBJETO_CUSTO_ORCAMENTO, CODIGO_EMPENHO, "
               "OBSERVACAO,\n"
               "   CODIGO_FUNCIONARIO, USO_INTERNO, CODIGO_UNIDADE_MEDIDA, CODIGO_EMPRESA, "
               "DATA_APROVACAO,\n"
               "   PRIORIDADE, CODIGO_ALMOXARIFADO, ID_SOLICITACAO_LOTE, "
               "SEQUENCIAL_ORDEM_SERVICO") +
           origem +
           ")\n"
           "values\n"
           "  (:ANO_SOLICITACAO, :NUMERO_SOLICITACAO, :CODIGO_OBJETO_CUSTO_ORCAMENTO, "
           ":CODIGO_MATERIAL, :ANO_PROCESSO,\n"
           "   :NUMERO_PROCESSO, :DATA, :QUANTIDADE, :PREVISAO_ENTREGA, :APROVADO, :AUTORIZANTE, "
           ":MARCA,\n"
           "   :CODIGO_USUARIO, :TIPO, :FORMA, :CODIGO_OBJETO_CUSTO_ORCAMENTO, :CODIGO_EMPENHO, "
           ":OBSERVACAO,\n"
           "   :CODIGO_FUNCIONARIO, :USO_INTERNO, :CODIGO_UNIDADE_MEDIDA, :CODIGO_EMPRESA, "
           ":DATA_APROVACAO,\n"
           "   :PRIORIDADE, :CODIGO_ALMOXARIFADO, :ID_SOLICITACAO_LOTE, "
           ":SEQUENCIAL_ORDEM_SERVICO" +
           parametroOrigem + ")";
}
// The 28-column form, which needs :ORIGEM bound. :ID_SOLICITACAO_LOTE must carry the id of the
// batch, because that column is how the rest of these statements find a batch's requests: the
// counts, kSqlPropagaLote and kSqlSolicitacoesDoLote filter on it. kSqlListaLotes also uses it to
// tell the two kinds apart, as its first half takes requests where it is null and its second half
// counts the others under their batch.
inline const std::string kSqlInsereSolicitacaoLote = SqlInsereSolicitacao(true);
// The 27-column form still has :ID_SOLICITACAO_LOTE, and a request outside any batch needs it
// null: the first half of kSqlListaLotes asks for a null batch id. That half also asks for an
// origin of 'C' or 'P', and since ORIGEM is not named here, the value the database puts in that
// column decides whether the new request shows in the list.
inline const std::string kSqlInsereSolicitacaoPadrao = SqlInsereSolicitacao(false);
// The request update and delete are keyed by the old values of what another session changes
// (approval, purchase process, write-off and what the user types), so a stale copy changes no
// row and the save is refused. The quantity column keeps four decimals: a value typed with more
// is stored rounded, and the screen's copy keeps it as typed.
inline constexpr const char* kSqlAlteraSolicitacao =
    R"SQL(update KORTA_MAT.SOLICITACAO_COMPRA /*PRG# 2076*/
set
  ANO_SOLICITACAO = :ANO_SOLICITACAO,
  NUMERO_SOLICITACAO = :NUMERO_SOLICITACAO,
  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO_ORCAMENTO,
  CODIGO_MATERIAL = :CODIGO_MATERIAL,
  ANO_PROCESSO = :ANO_PROCESSO,
  NUMERO_PROCESSO = :NUMERO_PROCESSO,
  DATA = :DATA,
  QUANTIDADE = :QUANTIDADE,
  PREVISAO_ENTREGA = :PREVISAO_ENTREGA,
  APROVADO = :APROVADO,
  AUTORIZANTE = :AUTORIZANTE,
  MARCA = :MARCA,
  CODIGO_USUARIO = :CODIGO_USUARIO,
  TIPO = :TIPO,
  FORMA = :FORMA,
  CODIGO_OBJETO_CUSTO_ORCAMENTO = :CODIGO_OBJETO_CUSTO_ORCAMENTO,
  CODIGO_EMPENHO = :CODIGO_EMPENHO,
  OBSERVACAO = :OBSERVACAO,
  CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO,
  USO_INTERNO = :USO_INTERNO,
  CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA,
  CODIGO_EMPRESA = :CODIGO_EMPRESA,
  PRIORIDADE = :PRIORIDADE,
  CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO,
  SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO
where ANO_SOLICITACAO = :OLD_ANO_SOLICITACAO
  and NUMERO_SOLICITACAO = :OLD_NUMERO_SOLICITACAO
  and DECODE(APROVADO, :OLD_APROVADO, 1, 0) = 1
  and DECODE(DATA_APROVACAO, :OLD_DATA_APROVACAO, 1, 0) = 1
  and DECODE(AUTORIZANTE, :OLD_AUTORIZANTE, 1, 0) = 1
  and DECODE(ANO_PROCESSO, :OLD_ANO_PROCESSO, 1, 0) = 1
  and DECODE(NUMERO_PROCESSO, :OLD_NUMERO_PROCESSO, 1, 0) = 1
  and DECODE(DATA_BAIXA, :OLD_DATA_BAIXA, 1, 0) = 1
  and DECODE(CODIGO_MATERIAL, :OLD_CODIGO_MATERIAL, 1, 0) = 1
  and ABS(QUANTIDADE - :OLD_QUANTIDADE) < 0.00006
  and DECODE(PREVISAO_ENTREGA, :OLD_PREVISAO_ENTREGA, 1, 0) = 1
  and DECODE(CODIGO_EMPENHO, :OLD_CODIGO_EMPENHO, 1, 0) = 1
  and DECODE(CODIGO_OBJETO_CUSTO_ORCAMENTO, :OLD_CODIGO_OBJETO_CUSTO_ORCAMENTO, 1, 0) = 1
  and DECODE(MARCA, :OLD_MARCA, 1, 0) = 1
  and DECODE(OBSERVACAO, :OLD_OBSERVACAO, 1, 0) = 1)SQL";
// Repeats the old-value conditions of kSqlAlteraSolicitacao line by line, so a column added to one
// belongs in the other. Rounding to four decimals moves a quantity by at most 0.00005, which the
// 0.00006 limit lets through: 1.23456 typed and 1.2346 stored differ by 0.00004 and match, while
// 1.2347 set by another session differs by 0.00014 and does not. A null quantity on either side
// matches no row, unlike the DECODE columns. The six columns kSqlPropagaLote writes are not
// compared, so passing a batch's header on to its requests does not make copies already read
// stale.
inline constexpr const char* kSqlExcluiSolicitacao =
    R"SQL(delete from KORTA_MAT.SOLICITACAO_COMPRA /*PRG# 2076*/
where ANO_SOLICITACAO = :OLD_ANO_SOLICITACAO
  and NUMERO_SOLICITACAO = :OLD_NUMERO_SOLICITACAO
  and DECODE(APROVADO, :OLD_APROVADO, 1, 0) = 1
  and DECODE(DATA_APROVACAO, :OLD_DATA_APROVACAO, 1, 0) = 1
  and DECODE(AUTORIZANTE, :OLD_AUTORIZANTE, 1, 0) = 1
  and DECODE(ANO_PROCESSO, :OLD_ANO_PROCESSO, 1, 0) = 1
  and DECODE(NUMERO_PROCESSO, :OLD_NUMERO_PROCESSO, 1, 0) = 1
  and DECODE(DATA_BAIXA, :OLD_DATA_BAIXA, 1, 0) = 1
  and DECODE(CODIGO_MATERIAL, :OLD_CODIGO_MATERIAL, 1, 0) = 1
  and ABS(QUANTIDADE - :OLD_QUANTIDADE) < 0.00006
  and DECODE(PREVISAO_ENTREGA, :OLD_PREVISAO_ENTREGA, 1, 0) = 1
  and DECODE(CODIGO_EMPENHO, :OLD_CODIGO_EMPENHO, 1, 0) = 1
  and DECODE(CODIGO_OBJETO_CUSTO_ORCAMENTO, :OLD_CODIGO_OBJETO_CUSTO_ORCAMENTO, 1, 0) = 1
  and DECODE(MARCA, :OLD_MARCA, 1, 0) = 1
  and DECODE(OBSERVACAO, :OLD_OBSERVACAO, 1, 0) = 1)SQL";

// Lookups of the batch header; the company is appended as digits.
inline constexpr const char* kSqlPesquisaAlmoxarifado =
    " SELECT CODIGO_ALMOXARIFADO \"Código\", NOME \"Nome\"   FROM KORTA_MAT.ALMOXARIFADO RV  WHERE "
    "CODIGO_EMPRESA = ";
// Complete as it stands, unlike the warehouse and service order lookups, which end in an equals
// sign and are not valid SQL until a company number follows. It has no WHERE, so it offers
// employees of any company, and the closing space lets a condition be appended without running
// into the alias RV. The quoted aliases keep their accents and mixed case in Oracle, so code that
// reads a result by column name has to use exactly that spelling.
inline constexpr const char* kSqlPesquisaSolicitante =
    " SELECT CODIGO_FUNCIONARIO \"Código\", NOME \"Nome\"   FROM KORTA_RH.FUNCIONARIO RV ";
// Offers service orders that are still open, meaning both the preliminary closing date and the
// closing date are null. The text stops after the equals sign: the caller adds the company number
// and then kSqlPesquisaOrdemServicoFim. For company 3 the end reads os.codigo_empresa = 3 order by
// os.data_abertura desc. Because the number becomes part of the statement and is not a parameter,
// it must be formatted as bare digits, with no thousands separator or decimal part.
inline constexpr const char* kSqlPesquisaOrdemServico =
    "Select /*PRG #1597*/os.sequencial_ordem_servico \"Código\", os.data_abertura \"Data "
    "Abertura\",  os.descricao_ordem_servico \"Descrição\" from korta_man.ordem_servico os  WHERE "
    "os.data_pre_encerramento IS NULL AND  os.data_encerramento IS NULL AND os.codigo_empresa = ";
// Kept apart because the company number has to go between the WHERE and the ORDER BY. The leading
// space matters: without it company 3 would give 3order and the statement would not parse as
// meant. The newest service orders come first. Any further condition has to be added before this
// piece, since nothing can be filtered after the ORDER BY.
inline constexpr const char* kSqlPesquisaOrdemServicoFim = " order by os.data_abertura desc";

// The employee of the database user with his cost object, for a new request; parameter
// USERNAME.
inline constexpr const char* kSqlFuncionarioDaSolicitacao =
    "SELECT /*PRG# 0000*/ codigo_objeto_custo, codigo_funcionario FROM KORTA_RH.Funcionario\n"
    " WHERE UPPER(username) = UPPER(:username) ";

// Used by the checks of a request on save.
inline constexpr const char* kSqlDadosPrimeiroItemIncluido =
    R"SQL(select nvl(s.codigo_objeto_custo_orcamento,0) codigo_objeto_custo_orcamento,
nvl(m.codigo_familia,0) codigo_familia,
nvl(m.codigo_grupo,0) codigo_grupo,
s.*
from korta_mat.solicitacao_compra s, korta_mat.material m
where m.codigo_material               = s.codigo_material
and s.id_solicitacao_lote           = :id_solicitacao_lote)SQL";
// Reads the same two columns with the same condition as kSqlFuncionarioDaSolicitacao, so a change
// to how a user is matched to an employee has to be made in both, and in kSqlFuncionarioDoUsuario
// as well. UPPER on both sides makes the match ignore case: maria finds MARIA. A user name that no
// employee carries gives no row, and so does an empty one, because Oracle treats an empty string
// as null and null equals nothing. The caller must therefore check for an empty result before
// reading the cost object.
inline constexpr const char* kSqlFuncionario =
    R"SQL(SELECT /*PRG# 2073*/ codigo_objeto_custo, codigo_funcionario
FROM KORTA_RH.Funcionario
WHERE UPPER(username) = UPPER(:username))SQL";

// The request as stored; parameters ANO_SOLICITACAO, NUMERO_SOLICITACAO.
inline constexpr const char* kSqlSolicitacaoGravada =
    R"SQL(SELECT /*PRG# 2076*/ s.* FROM korta_mat.solicitacao_compra s
 WHERE s.ano_solicitacao = :ano_solicitacao
   AND s.numero_solicitacao = :numero_solicitacao)SQL";
