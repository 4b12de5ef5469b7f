/*
 * Parses translation files into a language list and per-section key tables, and answers text
 * lookups from them. One process-wide pointer names the active localizer; toolkitText asks it
 * first and falls back to the built-in text. Loading applies the current language index to the new
 * list, so a language is best chosen after loading.
 */
#include "ui/i18n/GridLocalizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {
// Not an owner: the destructor clears it when the active localizer goes, so it does not dangle.
GridLocalizer* g_active = nullptr;
} // namespace

GridLocalizer::~GridLocalizer()
{
    if (g_active == this)
        g_active = nullptr;
}

void GridLocalizer::loadFromFile(const QString& path)
{
    QFile file(path);
    // Throwing here, before loadFromText clears anything, leaves the previously loaded texts in
    // place.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read the translation file " + path.toStdString() +
                                 ": " + file.errorString().toStdString());
    loadFromText(QString::fromUtf8(file.readAll()));
}

void GridLocalizer::loadFromText(const QString& text)
{
    m_languages.clear();
    m_sections.clear();
    QString section;
    for (QString line : text.split(u'\n')) {
        // Trimming also removes the carriage return that Windows line ends leave after the split.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        qsizetype eq = line.indexOf(u'=');
        // Skips lines with no '=', with an empty key, or ahead of the first section. For "a=b=c"
        // the key is "a" and the value "b=c".
        if (eq <= 0 || section.isEmpty())
            continue;
        QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        if (section.compare(QLatin1String("Languages"), Qt::CaseInsensitive) == 0)
            m_languages.push_back({key, value});
        else
            m_sections[section.toLower()][key.toLower()] = value;
    }
    // The new file may list fewer languages, so the old index is clamped again.
    setLanguageIndex(m_index);
}

QStringList GridLocalizer::languages() const
{
    QStringList out;
    for (const Language& l : m_languages)
        out << l.name;
    return out;
}

void GridLocalizer::setLanguageIndex(int index)
{
    int last = static_cast<int>(m_languages.size()) - 1;
    // The minimum is taken first: with 3 languages, 5 becomes 2, and with none, last is -1 and the
    // outer maximum still yields 0. text() checks for an empty list before using that 0.
    m_index = std::max(0, std::min(index, last));
}

bool GridLocalizer::isActive() const
{
    return g_active == this;
}

void GridLocalizer::setActive(bool active)
{
    if (active)
        g_active = this;
    else if (g_active == this)
        g_active = nullptr;
}

QString GridLocalizer::text(const QString& key) const
{
    if (m_languages.empty())
        return {};
    auto section = m_sections.find(m_languages[m_index].key.toLower());
    if (section == m_sections.end())
        return {};
    auto it = section->second.find(key.toLower());
    return it != section->second.end() ? it->second : QString();
}

QString GridLocalizer::keyOf(ToolkitText id)
{
    switch (id) {
    case ToolkitText::NoDataToDisplay:
        return QStringLiteral("NoDataToDisplay");
    case ToolkitText::DateToday:
        return QStringLiteral("DateToday");
    case ToolkitText::DateClear:
        return QStringLiteral("DateClear");
    case ToolkitText::InvalidDate:
        return QStringLiteral("InvalidDate");
    }
    return {};
}

QString GridLocalizer::builtInText(ToolkitText id)
{
    switch (id) {
    case ToolkitText::NoDataToDisplay:
        return QStringLiteral("<No data to display>");
    case ToolkitText::DateToday:
        return QStringLiteral("Today");
    case ToolkitText::DateClear:
        return QStringLiteral("Clear");
    case ToolkitText::InvalidDate:
        return QStringLiteral("Invalid date");
    }
    return {};
}

QString GridLocalizer::toolkitText(ToolkitText id)
{
    if (g_active) {
        QString t = g_active->text(keyOf(id));
        // An entry left empty in the file counts as missing, so a text cannot be blanked out by
        // translation.
        if (!t.isEmpty())
            return t;
    }
    return builtInText(id);
}

QString GridLocalizer::defaultFilePath()
{
    // The executable's folder, never the library's: /proc/self/exe is the running program.
    QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (exe.isEmpty() && QCoreApplication::instance())
        exe = QCoreApplication::applicationFilePath();
    return QDir(QFileInfo(exe).absolutePath()).filePath(QStringLiteral("traducaodevexpress.ini"));
}

} // namespace ui
