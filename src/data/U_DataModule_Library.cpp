#include "U_DataModule_Library.h"

#include "db/DatabaseError.h"
#include "db/Query.h"

#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

TDataModule_Library* DataModule_Library = nullptr;

namespace {

std::string removeAll(std::string text, const std::string& what)
{
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos))
        text.erase(pos, what.size());
    return text;
}

} // namespace

TDataModule_Library::TDataModule_Library()
{
    siLangDispatcher_Main.makeMain();
    Database1.afterConnect = [this](db::Database& sender) { Database1AfterConnect(sender); };
    DataModuleCreate();
}

void TDataModule_Library::DataModuleCreate()
{
    // The file is optional: one that cannot be read leaves the toolkit's own texts, as a
    // missing one does, instead of failing the library's start-up.
    try {
        CarregaTraducaoGrid(ui::GridLocalizer::defaultFilePath());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "solcompra: %s\n", e.what());
    }
}

void TDataModule_Library::CarregaTraducaoGrid(const QString& arquivo)
{
    if (!QFileInfo::exists(arquivo))
        return;
    cxLocalizer.loadFromFile(arquivo);
    cxLocalizer.setLanguageIndex(1);
    cxLocalizer.setActive(true);
}

// Database1 closes its own connection and only lets go of an adopted handle, so the host's
// session outlives the module.
TDataModule_Library::~TDataModule_Library() = default;

std::string SenhaPapelInstalacao()
{
    const char* value = std::getenv("SOLCOMPRA_ROLE_PASSWORD");
    return value ? std::string(value) : std::string();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.sql().add("BEGIN KORTA.PKG_KORTA.SET_EMPRESA(:empresa); END;");
    q.paramByName("empresa").setAsFloat(codigo_empresa);
    q.execSql();
}

void TDataModule_Library::Database1AfterConnect(db::Database& sender)
{
    const std::string senha = SenhaPapelInstalacao();
    // The password is pasted into the statement, so it may hold nothing but what a role
    // password is made of; it is never echoed.
    if (senha.empty() || !std::all_of(senha.begin(), senha.end(), [](unsigned char c) {
            return std::isupper(c) || std::isdigit(c);
        }))
        throw db::DatabaseError("A senha do papel do banco de dados não está configurada "
                                "corretamente nesta instalação (SOLCOMPRA_ROLE_PASSWORD).");

    db::Query q;
    q.setDatabaseName(sender.name());
    q.sql().add("SET ROLE KORTA_USER IDENTIFIED BY " + senha);
    q.execSql();

    q.sql().clear();
    q.sql().add("BEGIN KORTA.SET_NLS_PARAMETERS; END;");
    q.execSql();

    double empresa = 1;
    try {
        const std::string text = sender.params().value("DEFAULT COMPANY");
        if (!text.empty())
            empresa = db::Variant(text).toFloat();
    } catch (const db::ConversionError&) {
        empresa = 1;
    }
    q.sql().clear();
    q.sql().add("BEGIN KORTA.PKG_KORTA.SET_EMPRESA(:empresa); END;");
    q.paramByName("empresa").setAsFloat(empresa);
    q.execSql();
}

std::string LeParametrosSessao()
{
    db::Query q;
    q.setDatabaseName("data_base");
    q.sql().add("select * from korta.korta_session where name like '*BDE*%' order by n_value");
    q.open();
    std::string text;
    for (; !q.eof(); q.next()) {
        const std::string name = removeAll(q.fieldByName("name").asText(), "*BDE*");
        text += name + "=" + q.fieldByName("c_value").asText() + "\r\n";
    }
    q.close();
    q.sql().clear();
    q.sql().add("delete korta.korta_session where name like '*BDE*%'");
    q.execSql();
    return text;
}
