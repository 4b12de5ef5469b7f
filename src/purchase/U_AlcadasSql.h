#pragma once
// The approval rule (alçada) statements, one copy: the checks on saving a batch request and
// the approval panel of the user request detail both run them.
//
// Parameters: codigo_empresa; for cost-object rules codigo_objeto_custo (the request's) and,
// in the comparisons, codigo_objeto_custo_1 (the request's) and codigo_objeto_custo_2 (the
// batch's reference request's); for group rules codigo_familia and codigo_grupo, or
// codigo_familia_1/codigo_grupo_1 and codigo_familia_2/codigo_grupo_2 likewise. The
// comparisons return the level combinations (or value ranges) of the request's rule that the
// reference rule lacks: any row means the rules differ.

// One row: the first column 1 when the company enforces approval rules (no row: it does not).
inline constexpr const char* kSqlAlcadasAtivas =
    R"SQL(select nvl(ativar_alcadas_compras,0) ativar_alcadas_compra 
  from korta_mat.parametro_materiais
 where codigo_empresa = :codigo_empresa)SQL";

// The rule of a cost object (requests of type "Aplicação Direta").
inline constexpr const char* kSqlRegraAlcadaCusto =
    R"SQL(select a.alcada_valor, a.nivel_1, a.nivel_2, a.nivel_3, a.nivel_4 
  from korta_ger.alcada_wf_custo a, korta_ger.alcada_wf w 
 where w.id_alcada_wf = a.id_alcada_wf
   and w.codigo_empresa = :codigo_empresa
   and a.codigo_objeto_custo = :codigo_objeto_custo )SQL";

inline constexpr const char* kSqlNiveisAlcadaCustoDivergentes =
    R"SQL(select a.nivel_1, a.nivel_2, a.nivel_3, a.nivel_4 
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
   and a.alcada_valor = 0 )SQL";

inline constexpr const char* kSqlValoresAlcadaCustoDivergentes =
    R"SQL(select v.alcada_valor, v.nivel_1, v.nivel_2, v.nivel_3, v.nivel_4 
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
   and w.codigo_empresa      = :codigo_empresa )SQL";

// The rule of a material family and group (requests of type "Estoque").
inline constexpr const char* kSqlRegraAlcadaGrupo =
    R"SQL(select a.alcada_valor, a.nivel_1, a.nivel_2, a.nivel_3, a.nivel_4 
  from korta_ger.alcada_wf_grupo a, korta_ger.alcada_wf w 
 where w.id_alcada_wf = a.id_alcada_wf 
   and w.codigo_empresa = :codigo_empresa
   and a.codigo_familia = :codigo_familia 
   and a.codigo_grupo   = :codigo_grupo )SQL";

inline constexpr const char* kSqlNiveisAlcadaGrupoDivergentes =
    R"SQL(select a.nivel_1, a.nivel_2, a.nivel_3, a.nivel_4 
  from korta_ger.alcada_wf_grupo a, korta_ger.alcada_wf w  
 where w.id_alcada_wf = a.id_alcada_wf 
   and w.codigo_empresa = :codigo_empresa 
   and a.codigo_familia = :codigo_familia_1 
   and a.codigo_grupo   = :codigo_grupo_1 
   and a.alcada_valor = 0 
minus 
select a.nivel_1, a.nivel_2, a.nivel_3, a.nivel_4 
  from korta_ger.alcada_wf_grupo a, korta_ger.alcada_wf w  
 where w.id_alcada_wf = a.id_alcada_wf 
   and w.codigo_empresa = :codigo_empresa 
   and a.codigo_familia = :codigo_familia_2 
   and a.codigo_grupo   = :codigo_grupo_2 
   and a.alcada_valor = 0 )SQL";

inline constexpr const char* kSqlValoresAlcadaGrupoDivergentes =
    R"SQL(select v.alcada_valor, v.nivel_1, v.nivel_2, v.nivel_3, v.nivel_4 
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
   and w.codigo_empresa = :codigo_empresa)SQL";

// The value ranges of a by-value rule, ascending, for showing them (the comparisons above
// read them as sets).
inline constexpr const char* kSqlFaixasAlcadaCusto =
    R"SQL(select /*PRG# 2076*/ v.alcada_valor, v.nivel_1, v.nivel_2, v.nivel_3, v.nivel_4
  from korta_ger.alcada_wf_custo a, korta_ger.alcada_wf_custo_valor v, korta_ger.alcada_wf w
 where v.id_alcada_wf_custo  = a.id_alcada_wf_custo
   and a.id_alcada_wf        = w.id_alcada_wf
   and w.codigo_empresa      = :codigo_empresa
   and a.codigo_objeto_custo = :codigo_objeto_custo
   and a.alcada_valor        = 1
 order by v.alcada_valor)SQL";

inline constexpr const char* kSqlFaixasAlcadaGrupo =
    R"SQL(select /*PRG# 2076*/ v.alcada_valor, v.nivel_1, v.nivel_2, v.nivel_3, v.nivel_4
  from korta_ger.alcada_wf_grupo a, korta_ger.alcada_wf_grupo_valor v, korta_ger.alcada_wf w
 where v.id_alcada_wf_grupo = a.id_alcada_wf_grupo
   and a.id_alcada_wf       = w.id_alcada_wf
   and w.codigo_empresa     = :codigo_empresa
   and a.codigo_familia     = :codigo_familia
   and a.codigo_grupo       = :codigo_grupo
   and a.alcada_valor       = 1
 order by v.alcada_valor)SQL";
