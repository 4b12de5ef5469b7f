// Large deterministic databases for benchmarks: on top of the demo installation, `requests`
// purchase requests and requests/10 batches spread over the last year, in every situation.
// Everything derives from the row numbers, so two builds on the same day are identical.

#include "Dates.h"
#include "Init.h"
#include "Session.h"

#include <cmath>
#include <map>

namespace erpdb {
namespace {

// A site of the demo data on which generated rows are booked. The numbers must exist in that data;
// materials is filled in by loadScale.
struct Place
{
    int company;
    int warehouse;
    int employee;
    int costObject;
    long long stockAccount;
    std::vector<long long> materials;
};

// The active stock of a warehouse, limited to type 'M' without direct application. The sort keeps
// picks by index repeatable, and the result is never empty, which the modulo by its size in
// loadScale relies on.
std::vector<long long> materialsOf(Session& s, int warehouse)
{
    std::vector<long long> out;
    Statement st =
        s.prepare("SELECT e.CODIGO_MATERIAL FROM korta_mat.ESTOQUE e"
                  "  JOIN korta_mat.MATERIAL m ON m.CODIGO_MATERIAL = e.CODIGO_MATERIAL"
                  " WHERE e.CODIGO_ALMOXARIFADO = ?1 AND e.ATIVO = 1 AND m.TIPO_MATERIAL = 'M'"
                  "   AND coalesce(m.APLICACAO_DIRETA, 0) = 0"
                  " ORDER BY e.CODIGO_MATERIAL");
    st.bind(1, warehouse);
    while (st.step())
        out.push_back(st.integer(0));
    if (out.empty())
        throw std::runtime_error("the demo data has no stock materials in warehouse " +
                                 std::to_string(warehouse));
    return out;
}

int yearOf(double day)
{
    return dates::decompose(day).year;
}

} // namespace

// Opens no transaction of its own: unless the caller has one open, each insert commits separately.
// Batch ids start at 1001 and request numbers at 100001 in every run.
void loadScale(Session& s, long requests)
{
    std::vector<Place> places = {
        {1, 2, 101, 1010, 11302, {}},
        {1, 1, 102, 1040, 11303, {}},
        {2, 10, 104, 2040, 11302, {}},
        {3, 20, 107, 3040, 11302, {}},
    };
    for (auto& p : places)
        p.materials = materialsOf(s, p.warehouse);
    std::map<long long, std::string> units;
    {
        Statement st =
            s.prepare("SELECT CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA FROM korta_mat.MATERIAL");
        while (st.step())
            units[st.integer(0)] = st.text(1);
    }
    // A process that no order took over yet, and an order item for bought requests.
    const long long processNumber = 510;
    long long boughtItem = 0;
    int boughtYear = 0;
    {
        Statement st =
            s.prepare("SELECT ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM "
                      "korta_mat.ITEM_ORDEM_COMPRA"
                      " WHERE NUMERO_ORDEM_COMPRA = 503 ORDER BY ID_ITEM_COMPRA LIMIT 1");
        if (!st.step())
            throw std::runtime_error("the demo data has no purchase order 503");
        boughtItem = st.integer(0);
        boughtYear = static_cast<int>(st.integer(1));
    }
    // The added half second (1/172800 of a day) keeps a midnight that rounding left just below the
    // whole number from falling to the day before; 23:59:59 still stays on its own day.
    const double today = std::floor(s.clock() + 1.0 / 172800.0);
    // At least one batch, so that 5 requests, where 5 / 10 gives 0, still have one to belong to.
    const long batches = std::max(1L, requests / 10);

    Statement insertBatch = s.prepare(
        "INSERT INTO korta_mat.SOLICITACAO_LOTE (ID_SOLICITACAO_LOTE, CODIGO_EMPRESA, "
        "DATA_SOLICITACAO,"
        " DESCRICAO, DATA_CRIACAO, USUARIO_CRIACAO, ORIGEM, TIPO, CODIGO_ALMOXARIFADO, "
        "CODIGO_FUNCIONARIO,"
        " SEQUENCIAL_ORDEM_SERVICO, PRIORIDADE, USO_INTERNO, DATA_FECHAMENTO, USUARIO_FECHAMENTO)"
        " VALUES (?1, ?2, ?3, ?4, ?5, 'DEMO', 'L', 1, ?6, ?7, NULL, ?8, NULL, ?9, ?10)");
    // What the requests of a batch copy from it. place points into places, which must not be
    // resized after this.
    struct BatchInfo
    {
        long long id;
        double date;
        const Place* place;
        int priority;
    };
    std::vector<BatchInfo> info;
    info.reserve(batches);
    for (long j = 0; j < batches; ++j) {
        // Of every ten batches five go to the first place, two each to the second and third, and
        // one to the last.
        const Place& p = places[(j % 10) < 5 ? 0 : (j % 10) < 7 ? 1 : (j % 10) < 9 ? 2 : 3];
        // 7919 shares no factor with 365, so 365 batches in a row fall on 365 different days:
        // batch 1 lies 254 days back, batch 2 lies 143.
        const double date = today - static_cast<double>((j * 7919L) % 365);
        const long long id = 1001 + j;
        const int priority = j % 7 == 0 ? 1 : 0;
        const bool closed = j % 3 != 0;
        insertBatch.bind(1, id)
            .bind(2, p.company)
            .bind(3, date)
            .bind(4, "LOTE DE CARGA " + std::to_string(j + 1))
            .bind(5, date + 0.35)
            .bind(6, p.warehouse)
            .bind(7, p.employee)
            .bind(8, priority);
        if (closed)
            insertBatch.bind(9, date + 0.7).bind(10, "DEMO");
        else
            insertBatch.bindNull(9).bindNull(10);
        insertBatch.run();
        info.push_back({id, date, &p, priority});
    }

    Statement insertRequest = s.prepare(
        "INSERT INTO korta_mat.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO,"
        " ID_SOLICITACAO_LOTE, ORIGEM, CODIGO_EMPRESA, DATA, CODIGO_MATERIAL, QUANTIDADE,"
        " CODIGO_UNIDADE_MEDIDA, PREVISAO_ENTREGA, TIPO, FORMA, CODIGO_OBJETO_CUSTO_ORCAMENTO,"
        " CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, CODIGO_FUNCIONARIO, CODIGO_ALMOXARIFADO, PRIORIDADE,"
        " APROVADO, DATA_APROVACAO, AUTORIZANTE, ANO_PROCESSO, NUMERO_PROCESSO, DATA_BAIXA,"
        " ID_ITEM_COMPRA)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 1, 1, ?11, ?11, ?12, ?13, ?14, ?15,"
        "         ?16, ?17, ?18, ?19, ?20, ?21, ?22)");
    // Each round binds the one prepared insert anew. Batched requests take place, date and
    // priority from their batch; the others compute their own.
    for (long i = 0; i < requests; ++i) {
        const long j = i / 10;
        // Every tenth request, and those of every fiftieth batch (left without requests), stand
        // alone.
        const bool single = i % 10 == 9 || j >= batches || j % 50 == 49;
        // The test j >= batches also guards info: 25 requests make 2 batches, and requests 20 to
        // 24 would otherwise read a third.
        const Place* p;
        double date;
        int priority = 0;
        if (single) {
            // Four of seven go to the first place and one to each of the others, a different
            // rhythm from that of the batches.
            p = &places[(i % 7) < 4 ? 0 : (i % 7) < 5 ? 1 : (i % 7) < 6 ? 2 : 3];
            date = today - static_cast<double>((i * 104729L) % 365);
        } else {
            p = info[j].place;
            date = info[j].date;
            priority = info[j].priority;
        }
        const long long material = p->materials[(i * 31) % p->materials.size()];
        // The multiplier ends in 61, which shares no factor with 100, so any hundred requests in a
        // row take each value from 0 to 99 once: request 1 gets 61, request 2 gets 22. The ranges
        // below are therefore exact percentages.
        const long situation = (i * 2654435761L) % 100;
        insertRequest.bind(1, yearOf(date))
            .bind(2, 100001LL + i)
            .bind(4, single ? (i % 2 ? "P" : "C") : "L")
            .bind(5, p->company)
            .bind(6, date)
            .bind(7, material)
            .bind(8, static_cast<long long>(1 + i % 20))
            .bind(9, units[material])
            .bind(10, date + 7)
            .bind(11, p->costObject)
            .bind(12, p->stockAccount)
            .bind(13, p->employee)
            .bind(14, p->warehouse)
            .bind(15, priority);
        if (single)
            insertRequest.bindNull(3);
        else
            insertRequest.bind(3, info[j].id);
        // 0 to 29 give P, 55 to 64 give N, and the rest S. That makes 30, 10 and 60 in a hundred;
        // of the 60, 25 go no further than approval.
        const char* approved = situation < 30 ? "P" : situation < 65 && situation >= 55 ? "N" : "S";
        insertRequest.bind(16, approved);
        if (situation < 30) {
            insertRequest.bindNull(17).bindNull(18);
        } else {
            // Refused requests (N) also carry a date and a name here, not only the approved ones.
            insertRequest.bind(17, date + 0.4).bind(18, "GERENTE");
        }
        if (situation >= 65 && situation < 78) { // in purchasing
            // The year is that of the day nine days back, so in the first days of January it is
            // still last year's.
            insertRequest.bind(19, yearOf(today - 9))
                .bind(20, processNumber)
                .bindNull(21)
                .bindNull(22);
        } else if (situation >= 78 && situation < 90) { // bought
            insertRequest.bind(19, boughtYear).bind(20, 503LL).bindNull(21).bind(22, boughtItem);
        } else if (situation >= 90) { // written off
            insertRequest.bindNull(19).bindNull(20).bind(21, date + 3.4).bindNull(22);
        } else {
            // Every branch sets ?19 to ?22, nulls included, because SQLite keeps bindings when a
            // statement is reset and the previous request's values would carry over.
            insertRequest.bindNull(19).bindNull(20).bindNull(21).bindNull(22);
        }
        insertRequest.run();
    }
}

} // namespace erpdb
