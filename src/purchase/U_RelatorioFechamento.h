#pragma once
// The closing report of a purchase request batch: the report query Q_Relatorio (one row per
// request of the batch whose material has an active stock record in the request's warehouse,
// with its stock, consumption and prices, ordered by material) and the banded report laid out
// on it, written as PDF bytes that the batch row stores.
//
//     RelatorioFechamento relatorio;                 // one per screen: the logo loads once
//     const db::Blob pdf = relatorio.geraPdf(idLote); // opens Q_Relatorio, lays out, renders
//
// geraPdf raises what fails (the query, an event, the rendering) and changes nothing in the
// database. The company logo is read on the first print only; a logo that cannot be read is
// left empty and never stops the report. Needs "Data_Base" connected and a QGuiApplication;
// GUI thread only.

#include "db/Query.h"
#include "db/Variant.h"
#include "report/data/QueryDataSource.h"
#include "report/model/Report.h"

#include <string>
#include <vector>

// The lines of the report statement, as Q_Relatorio sends them (parameter id_solicitacao_lote).
const std::vector<std::string>& SqlRelatorioFechamento();

class RelatorioFechamento
{
public:
    RelatorioFechamento();
    RelatorioFechamento(const RelatorioFechamento&) = delete;
    RelatorioFechamento& operator=(const RelatorioFechamento&) = delete;

    // Closes Q_Relatorio, binds the batch key as an integer and opens it.
    void abreConsulta(double idSolicitacaoLote);
    // abreConsulta, then the report as a PDF document.
    db::Blob geraPdf(double idSolicitacaoLote);
    // The report of the open Q_Relatorio as a PDF document.
    db::Blob imprimePdf();

    db::Query& Q_Relatorio() { return m_query; }
    report::Report& Relatorio() { return m_report; }

private:
    void criaRelatorio();
    void RelatorioFechamentoBeforePrint(report::Report& relatorio);

    db::Query m_query{"Q_Relatorio"};
    report::QueryDataSource m_pipe{m_query}; // PipeRelatorio on DS_Relatorio
    report::Report m_report;
};
