#pragma once
// The export's messages in the session's language (the main dispatcher's): Portuguese, the
// design text, Spanish and English. The progress dialog's own texts are in its table.

#include <QString>

#include <string_view>

// The named message in the active language; `portugues` when the name is unknown.
QString TextoExportacao(std::string_view nome, const QString& portugues);
