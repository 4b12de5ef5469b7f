#pragma once
// A form's translation table ("TsiLang"): for each component and property one text per
// language (1 Portuguese, the design language; 2 Spanish; 3 English), named strings
// ("IDS_0", ...) the form's code reads, and the captions of the standard message boxes.
//
// An empty text means "keep the design text": the Portuguese text of the row, or, when that
// is empty too, the property's value as it was when the row was added. A row naming a
// component the form does not have, or a property the component does not have, is skipped.
//
//     auto* t = new ui::LangTable(this, "siLang_F_EntryGrid5");
//     t->addTranslation("B_Novo", "Caption", "&Novo", "&Nuevo", "&New");
//     t->addString("IDS_0", "Listagem ", "Listado", "Report");
//     t->setDispatcher(&dispatcher);      // takes its language and translates now
//     QString title = t->string("IDS_0"); // active language, else Portuguese
//
// The table belongs to its form (a QObject child); destroying it unregisters it.

#include "ui/core/Component.h"
#include "ui/dialogs/DialogService.h"

#include <QObject>

#include <map>
#include <string>
#include <vector>

namespace ui {

class LangDispatcher;

struct Texts {
    QString pt, es, en;
    // The language's text, else Portuguese (may be empty).
    QString in(int language) const;
};

class LangTable : public QObject, public Component {
    Q_OBJECT
public:
    LangTable(Form* form, std::string name);
    ~LangTable() override;

    void setDispatcher(LangDispatcher* dispatcher);
    LangDispatcher* dispatcher() const { return m_dispatcher; }

    int activeLanguage() const { return m_language; }
    // Sets the language and applies it to the form's components.
    void setActiveLanguage(int language);
    void translate();

    void addTranslation(std::string_view component, std::string_view property,
                        const QString& pt, const QString& es, const QString& en);
    void addString(std::string_view name, const QString& pt, const QString& es,
                   const QString& en);
    // The named string in the active language, else Portuguese, else fallback.
    QString string(std::string_view name, const QString& fallback = {}) const;

    void addMessageCaption(int modalResult, const QString& pt, const QString& es,
                           const QString& en);
    void addMessageTitle(MessageType type, const QString& pt, const QString& es,
                         const QString& en);
    // The built-in captions of the active language, overridden by the table's rows.
    MessageCaptions messageCaptions() const;

private:
    friend class LangDispatcher;
    struct Row {
        std::string component;
        std::string property;
        Texts texts;
        std::optional<QString> designText;
    };
    Form* m_form;
    LangDispatcher* m_dispatcher = nullptr;
    int m_language = 1;
    std::vector<Row> m_rows;
    std::vector<std::pair<std::string, Texts>> m_strings;
    std::map<int, Texts> m_captions;
    std::map<MessageType, Texts> m_titles;
};

} // namespace ui
