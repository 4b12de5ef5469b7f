#pragma once
// Translates the built-in texts of the grids and editors (the "no data" line of an empty
// grid, the date editor's calendar buttons and message), loaded from "traducaodevexpress.ini".
//
// Without an active localizer the built-in English texts apply. Loading does not activate;
// setActive(true) makes this localizer the one every grid and editor reads (the last one
// activated wins; deactivating or destroying it goes back to the built-in texts).
//
// File format (UTF-8; lines "KEY=value", blanks and lines starting with ';' or '#' ignored,
// spaces around keys and values trimmed, the first '=' separates):
//
//     [Languages]          ; one line per language, in order: index 0, 1, 2, ...
//     pt=Português         ; the key names the language's section, the value is its name
//     es=Español
//     en=English
//
//     [pt]                 ; the texts of one language; missing keys keep the built-in text
//     NoDataToDisplay=<Sem dados para exibir>
//     DateToday=Hoje
//     DateClear=Limpar
//     InvalidDate=Data inválida
//
// Keys: see ToolkitText below (the key is the enumerator's name). Unknown keys are ignored,
// so a file can carry texts for toolkit parts this build does not have.

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace ui {

enum class ToolkitText {
    NoDataToDisplay, // drawn in an empty grid
    DateToday,       // date editor's calendar: today's date
    DateClear,       // date editor's calendar: empty the editor
    InvalidDate,     // date editor: the text is not a date (the text follows after ": ")
};

class GridLocalizer {
public:
    GridLocalizer() = default;
    ~GridLocalizer();
    GridLocalizer(const GridLocalizer&) = delete;
    GridLocalizer& operator=(const GridLocalizer&) = delete;

    // Replaces whatever was loaded. Throws std::runtime_error naming the file when it cannot
    // be read.
    void loadFromFile(const QString& path);
    void loadFromText(const QString& text);

    // The names listed in [Languages], in order.
    QStringList languages() const;
    int languageIndex() const { return m_index; }
    // Clamped into the listed languages (the last one when the file lists fewer).
    void setLanguageIndex(int index);

    bool isActive() const;
    void setActive(bool active);

    // The text of the selected language for a key, or an empty text.
    QString text(const QString& key) const;

    // What grids and editors show: the active localizer's text, else the built-in one.
    static QString toolkitText(ToolkitText id);
    static QString builtInText(ToolkitText id);
    static QString keyOf(ToolkitText id);

    // The file's path in the folder of the running program (not of a loaded library).
    static QString defaultFilePath();

private:
    struct Language {
        QString key;
        QString name;
    };
    std::vector<Language> m_languages;
    std::map<QString, std::map<QString, QString>> m_sections; // section key -> texts
    int m_index = 0;
};

} // namespace ui
