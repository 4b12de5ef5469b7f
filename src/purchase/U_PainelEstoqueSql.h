#pragma once
// The stock panel statement of the user request detail, one copy: the screen and the stock
// panel benchmark read it from here. Parameters: codigo_material, codigo_almoxarifado (0: the
// material's default warehouse), data_solicitacao, codigo_empresa, ano_solicitacao,
// numero_solicitacao. One row (none when the material has no active stock record in the
// warehouse) with nine numbers: estoque_atual, estoque_minimo, estoque_maximo,
// consumo_mes_atual, consumo_mes_anterior, consumo_medio_trimestral, qtde_solicitacao_pendente,
// oc_pendente, preco_ultima_compra.

inline constexpr const char* kSqlPainelEstoque = R"SQL( select /*prg #1597*/
        korta_mat.estoque_atual_almoxarifado(m.codigo_material,
          decode(:codigo_almoxarifado, 0, nvl(e.codigo_almoxarifado,m.codigo_almoxarifado), :codigo_almoxarifado),
          sysdate) estoque_atual,
        nvl(e.estoque_minimo, m.estoque_minimo) estoque_minimo,
        nvl(e.estoque_maximo, m.estoque_maximo) estoque_maximo,
        korta_mat.saidas(m.codigo_material, trunc(sysdate, 'MONTH'), sysdate, a.codigo_empresa) consumo_mes_atual,
        korta_mat.saidas(m.codigo_material, add_months(trunc(sysdate, 'MONTH'), - 1),
          last_day(add_months(sysdate, - 1)), a.codigo_empresa) consumo_mes_anterior,
        nvl(korta_mat.pkg_solicitacao_compra.consumo_medio_trimestre(m.codigo_material,
          :data_solicitacao, a.codigo_empresa), 0) consumo_medio_trimestral,
        nvl(korta_mat.pkg_solicitacao_compra.quantidade_solicitacao(m.codigo_material,
          decode(:codigo_almoxarifado, 0, nvl(e.codigo_almoxarifado,m.codigo_almoxarifado), :codigo_almoxarifado),
          :codigo_empresa, :data_solicitacao, :ano_solicitacao, :numero_solicitacao), 0) qtde_solicitacao_pendente,
        nvl(korta_mat.pkg_ordem_compra.quantidade_pendente(m.codigo_material, :codigo_empresa), 0) oc_pendente,
        nvl(korta_mat.pkg_solicitacao_compra.valor_ultima_compra(m.codigo_material,
          :data_solicitacao, :codigo_empresa), 0) preco_ultima_compra
   from korta_mat.estoque e, korta_mat.material m, korta_mat.almoxarifado a
where m.codigo_material = e.codigo_material(+)
and m.codigo_almoxarifado = a.codigo_almoxarifado
and m.codigo_material = :codigo_material
and nvl(e.codigo_almoxarifado,m.codigo_almoxarifado) = decode(:codigo_almoxarifado, 0, m.codigo_almoxarifado, :codigo_almoxarifado)
and e.ativo = 1 )SQL";
