/*
 * Keeps one text per language for component properties, named strings and message boxes. Property
 * rows are pushed: a language change, made directly or by the dispatcher, ends in translate(),
 * which writes every row into the form's components. Named strings and message captions are pulled
 * instead, looked up with the current m_language when a caller asks. So a caller that stored such
 * a text must ask again after a change.
 */
#include "ui/i18n/LangTable.h"

#include "ui/core/Form.h"
#include "ui/i18n/LangDispatcher.h"

namespace ui {

QString Texts::in(int language) const
{
    // Every number other than 2 and 3 reads pt. With pt "&Novo" and an empty es, language 2 gives
    // "&Novo".
    const QString& t = language == 2 ? es : language == 3 ? en : pt;
    return t.isEmpty() ? pt : t;
}

LangTable::LangTable(Form* form, std::string name)
    : QObject(form), Component(this, std::move(name), {"TsiLang", "TsiCustomLang", "TComponent"}),
      m_form(form)
{
    // A second table on the same form takes over this pointer, which is why the destructor clears
    // it only while it still names the table being destroyed.
    form->m_langTable = this;
}

LangTable::~LangTable()
{
    if (m_dispatcher)
        m_dispatcher->unregisterTable(this);
    if (m_form && ownerForm() == m_form && m_form->m_langTable == this)
        m_form->m_langTable = nullptr;
}

void LangTable::setDispatcher(LangDispatcher* dispatcher)
{
    // Leaving the old dispatcher first keeps the table in one dispatcher's list at a time. A null
    // dispatcher only detaches it, and the texts on screen stay as they are.
    if (m_dispatcher)
        m_dispatcher->unregisterTable(this);
    m_dispatcher = dispatcher;
    if (dispatcher) {
        dispatcher->registerTable(this);
        setActiveLanguage(dispatcher->activeLanguage());
    }
}

void LangTable::setActiveLanguage(int language)
{
    m_language = language >= 1 && language <= 3 ? language : 1;
    translate();
}

void LangTable::translate()
{
    for (Row& row : m_rows) {
        Component* c = sameName(row.component, m_form->name())
                           ? m_form
                           : m_form->findComponent(row.component);
        if (!c)
            continue;
        // Read once, before the first write to the property, since a later read would take a
        // translated text for the design one. A component created after its row was added gets its
        // value saved here.
        if (!row.designText)
            row.designText = c->textProperty(row.property);
        if (!row.designText)
            continue; // no such property
        QString text = row.texts.in(m_language);
        c->setTextProperty(row.property, text.isEmpty() ? *row.designText : text);
    }
}

void LangTable::addTranslation(std::string_view component, std::string_view property,
                               const QString& pt, const QString& es, const QString& en)
{
    Row row{std::string(component), std::string(property), {pt, es, en}, std::nullopt};
    Component* c = sameName(component, m_form->name()) ? m_form : m_form->findComponent(component);
    if (c)
        row.designText = c->textProperty(property);
    m_rows.push_back(std::move(row));
    // In language 1 the new row waits for the next translate(), so the property keeps its present
    // value until then.
    if (m_language != 1)
        translate();
}

void LangTable::addString(std::string_view name, const QString& pt, const QString& es,
                          const QString& en)
{
    // A repeated name replaces the earlier texts, so each name occurs once and string() can stop
    // at its first match.
    for (auto& [n, texts] : m_strings) {
        if (sameName(n, name)) {
            texts = {pt, es, en};
            return;
        }
    }
    m_strings.emplace_back(std::string(name), Texts{pt, es, en});
}

QString LangTable::string(std::string_view name, const QString& fallback) const
{
    for (const auto& [n, texts] : m_strings) {
        if (sameName(n, name)) {
            QString t = texts.in(m_language);
            return t.isEmpty() ? fallback : t;
        }
    }
    return fallback;
}

void LangTable::addMessageCaption(int modalResult, const QString& pt, const QString& es,
                                  const QString& en)
{
    m_captions[modalResult] = {pt, es, en};
}

void LangTable::addMessageTitle(MessageType type, const QString& pt, const QString& es,
                                const QString& en)
{
    m_titles[type] = {pt, es, en};
}

MessageCaptions LangTable::messageCaptions() const
{
    // Starting from the built-in set means a row with no text in the active language or in
    // Portuguese leaves the built-in caption in place.
    MessageCaptions c = MessageCaptions::builtIn(m_language);
    for (const auto& [result, texts] : m_captions)
        if (QString t = texts.in(m_language); !t.isEmpty())
            c.buttons[result] = t;
    for (const auto& [type, texts] : m_titles)
        if (QString t = texts.in(m_language); !t.isEmpty())
            c.titles[type] = t;
    return c;
}

} // namespace ui
