#pragma once
// The translation dispatcher: one active language (1 Portuguese, 2 Spanish, 3 English) for
// every translation table registered with it. Setting the language re-translates every
// table, so every open form switches at once.
//
// main() is the dispatcher message boxes follow when no form table is in front: the first
// dispatcher created (until it is destroyed) or the one made main with makeMain().

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace ui {

class LangTable;

class LangDispatcher {
public:
    explicit LangDispatcher(std::string name = "siLangDispatcher_Main");
    ~LangDispatcher(); // tables registered with it keep their language and stop following
    LangDispatcher(const LangDispatcher&) = delete;
    LangDispatcher& operator=(const LangDispatcher&) = delete;

    const std::string& name() const { return m_name; }
    const QStringList& languageNames() const { return m_names; }
    int languageCount() const { return static_cast<int>(m_names.size()); }

    int activeLanguage() const { return m_active; }
    // A number outside 1..languageCount() selects language 1.
    void setActiveLanguage(int language);

    static LangDispatcher* main();
    void makeMain();

    const std::vector<LangTable*>& tables() const { return m_tables; }

private:
    friend class LangTable;
    void registerTable(LangTable* table);
    void unregisterTable(LangTable* table);

    std::string m_name;
    QStringList m_names{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                        QStringLiteral("English")};
    int m_active = 1;
    std::vector<LangTable*> m_tables;
};

} // namespace ui
