// The record editor bases and a small editor on each, open for change on a warehouse of the
// demo database, as a list screen would open them.

#include "ScreenRegistry.h"

#include "forms/C_DetailGrid2.h"
#include "forms/C_DetailGrid5.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "ui/core/Application.h"
#include "ui/data/DataEdit.h"
#include "ui/controls/Label.h"

#include <QPalette>

namespace {

// A warehouse editor: the caller's query and update statements live here, since the tool has
// no list screen to own them.
template <class Base> class TF_DetalheAlmoxarifado : public Base
{
public:
    TF_DetalheAlmoxarifado(QWidget* owner, std::string name)
        : Base(owner, std::move(name), {"TF_DetalheAlmoxarifado"})
    {
        this->setCaption(QStringLiteral("Almoxarifado"));
        struct Campo
        {
            const char* rotulo;
            const char* campo;
            int largura;
        };
        const Campo campos[] = {{"Código", "CODIGO_ALMOXARIFADO", 70},
                                {"Nome", "NOME", 300},
                                {"Empresa", "CODIGO_EMPRESA", 70},
                                {"Objeto de custo", "CODIGO_OBJETO_CUSTO", 90}};
        int topo = 52;
        for (const Campo& c : campos) {
            auto* rotulo =
                new ui::Label(this, std::string("lbl") + c.campo, QString::fromUtf8(c.rotulo));
            rotulo->setBounds(12, topo, 100, 16);
            QPalette preto = rotulo->palette();
            preto.setColor(QPalette::WindowText, Qt::black);
            rotulo->setPalette(preto);
            auto* edit = new ui::DataEdit(this, std::string("dbedt") + c.campo);
            edit->setBounds(12, topo + 16, c.largura, 21);
            edit->setDataSource(&dsMainTable);
            edit->setDataField(c.campo);
            if (!this->FirstTabField)
                this->FirstTabField = edit;
            topo += 44;
        }

        Q_Almoxarifado.setDatabaseName("Data_Base");
        Q_Almoxarifado.sql().add("SELECT /*prg# 9100*/ CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA,");
        Q_Almoxarifado.sql().add("       CODIGO_OBJETO_CUSTO");
        Q_Almoxarifado.sql().add("  FROM KORTA_MAT.ALMOXARIFADO");
        Q_Almoxarifado.sql().add("/* Clausula WHERE */");
        Q_Almoxarifado.sql().add("/* Clausula ORDER BY */");
        Q_Almoxarifado.sql().add("ORDER BY CODIGO_ALMOXARIFADO");
        UPD_Almoxarifado.modifySql().add("UPDATE KORTA_MAT.ALMOXARIFADO SET NOME = :NOME");
        UPD_Almoxarifado.modifySql().add(" WHERE CODIGO_ALMOXARIFADO = :OLD_CODIGO_ALMOXARIFADO");
        Q_Almoxarifado.setCachedUpdates(true);
        Q_Almoxarifado.setUpdateObject(&UPD_Almoxarifado);
    }

    // Opens the first warehouse for change, as AlteraRegistro would before its modal loop.
    void abreParaAlterar()
    {
        Q_Almoxarifado.open();
        this->MainTable = &Q_Almoxarifado;
        this->Altera();
    }

    void FormShow(ui::Component& sender) override
    {
        Base::FormShow(sender);
        dsMainTable.setDataSet(this->MainTable);
    }

private:
    db::DataSource dsMainTable{"dsMainTable"};
    db::UpdateSql UPD_Almoxarifado{"UPD_Almoxarifado"};
    db::Query Q_Almoxarifado{"Q_Almoxarifado"};
};

template <class Editor> ui::Form* abreDetalhe(const char* nome)
{
    auto* f = ui::Application::instance()->createForm<Editor>(std::string(nome));
    f->abreParaAlterar();
    return f;
}

const screens::Registration detailGrid2("F_DetailGrid2", [] {
    return ui::Application::instance()->createForm<TF_DetailGrid2>();
});

const screens::Registration detailGrid5("F_DetailGrid5", [] {
    return ui::Application::instance()->createForm<TF_DetailGrid5>();
});

const screens::Registration almoxarifado2("F_DetalheAlmoxarifado2", [] {
    return abreDetalhe<TF_DetalheAlmoxarifado<TF_DetailGrid2>>("F_DetalheAlmoxarifado2");
});

const screens::Registration almoxarifado5("F_DetalheAlmoxarifado5", [] {
    return abreDetalhe<TF_DetalheAlmoxarifado<TF_DetailGrid5>>("F_DetalheAlmoxarifado5");
});

} // namespace
