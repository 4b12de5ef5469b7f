#pragma once
// The approval panel of the user request detail, for requests of a batch: while the request
// is typed it names the approval rule (alçada) that will apply, by cost object for "Aplicação
// Direta" or by family and group otherwise, whether it depends on the value, and its four
// levels (per value limit when it does); and it warns as soon as the rule differs from the
// rule of the batch's reference request (its first stored request), the difference the batch
// checks refuse on save. Hidden while the company does not enforce approval rules, and for
// requests outside batches.
//
// It follows the request row through the detail's data source and reads again only when the
// company, type, cost object, family, group or batch changed, once the changes of one user
// action are done (the next turn of the event loop). UI thread only.

#include "ui/controls/GroupBox.h"

#include "db/DataSource.h"

#include <QString>

#include <optional>

#include "U_RegraAlcada.h"

namespace ui {
class Label;
}

class TPainelAlcada : public ui::GroupBox, public db::DataSourceObserver
{
    Q_OBJECT
public:
    TPainelAlcada(QWidget* parent, std::string name, db::DataSource& fonte);

    // Whether the request belongs to a batch; a new opening also forgets what was read, so
    // the panel reads again.
    void abre(bool doLote);
    // Reads now whatever the pending changes require (the event loop calls it otherwise).
    void atualiza();

    ui::Label* lblRegraAlcada;
    ui::Label* lblNiveisAlcada;
    ui::Label* lblAvisoAlcada; // red; empty while the rule agrees with the batch's

signals:
    // Shown or hidden: the screen lays its side column out again.
    void visibilidadeMudou();

protected:
    void showEvent(QShowEvent* e) override
    {
        ui::GroupBox::showEvent(e);
        emit visibilidadeMudou();
    }
    void hideEvent(QHideEvent* e) override
    {
        ui::GroupBox::hideEvent(e);
        emit visibilidadeMudou();
    }
    void recordChanged() override { agenda(); }
    void fieldChanged(db::Field& field) override;
    void activeChanged(bool) override { agenda(); }

private:
    struct Chave
    {
        TChaveAlcada alcada;
        long long lote = 0;
        bool operator==(const Chave&) const = default;
    };
    void agenda();
    void mostra(const Chave& chave);

    bool m_doLote = false;
    bool m_agendado = false;
    std::optional<Chave> m_ultima;
    QString m_ultimoAviso;
};
