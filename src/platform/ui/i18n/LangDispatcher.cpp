/*
 * Passes a language change on to every registered table and tracks one main dispatcher for the
 * process. The first one created while there is none becomes main, until makeMain replaces it or
 * it is destroyed.
 */
#include "ui/i18n/LangDispatcher.h"

#include "ui/i18n/LangTable.h"

#include <algorithm>

namespace ui {

namespace {
LangDispatcher* g_main = nullptr;
} // namespace

LangDispatcher::LangDispatcher(std::string name) : m_name(std::move(name))
{
    if (!g_main)
        g_main = this;
}

LangDispatcher::~LangDispatcher()
{
    // Tables can outlive the dispatcher, so their back pointers are cleared.
    for (LangTable* table : m_tables)
        table->m_dispatcher = nullptr;
    if (g_main == this)
        g_main = nullptr;
}

void LangDispatcher::setActiveLanguage(int language)
{
    // Languages count from 1: with three of them, 0 or 4 selects 1.
    if (language < 1 || language > languageCount())
        language = 1;
    m_active = language;
    // A table may unregister while translating (a form closing itself): iterate a copy.
    std::vector<LangTable*> tables = m_tables;
    for (LangTable* table : tables)
        if (std::find(m_tables.begin(), m_tables.end(), table) != m_tables.end())
            table->setActiveLanguage(language);
}

LangDispatcher* LangDispatcher::main()
{
    return g_main;
}

void LangDispatcher::makeMain()
{
    g_main = this;
}

void LangDispatcher::registerTable(LangTable* table)
{
    if (std::find(m_tables.begin(), m_tables.end(), table) == m_tables.end())
        m_tables.push_back(table);
}

void LangDispatcher::unregisterTable(LangTable* table)
{
    std::erase(m_tables, table);
}

} // namespace ui
