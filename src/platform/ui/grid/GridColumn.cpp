/*
 * Holds the settings of grid columns and bands and reports changes to whoever shows them. Each
 * setter stores its value before running the changed callback, so the callback already reads the
 * new state. Old and new values are not compared: setting the same value again notifies as well.
 * Captions can also be read and written by property name.
 */
#include "ui/grid/GridColumn.h"

#include <QColor>

namespace ui {

GridColumn::GridColumn(QObject* owner, std::string name, std::vector<std::string> classChain)
    : QObject(owner), Component(this, std::move(name), std::move(classChain))
{
}

// The callback may be unset, as it is while DataGrid fills in a new column; changes then go
// unreported.
void GridColumn::notify()
{
    if (changed)
        changed();
}

void GridColumn::setFieldName(std::string name)
{
    m_fieldName = std::move(name);
    notify();
}

void GridColumn::setCaption(const QString& caption)
{
    m_caption = caption;
    notify();
}

void GridColumn::setWidth(int width)
{
    m_width = width;
    notify();
}

void GridColumn::setVisible(bool visible)
{
    m_visible = visible;
    notify();
}

void GridColumn::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    notify();
}

void GridColumn::setHeaderAlignment(Qt::Alignment alignment)
{
    m_headerAlignment = alignment;
    notify();
}

void GridColumn::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    notify();
}

void GridColumn::setSortOrder(SortOrder order)
{
    m_sortOrder = order;
    notify();
}

// Overwrites an alignment set earlier. All the fields change before the single notification, so
// the owner does not see a half-configured column.
void GridColumn::setCheckBox(const QString& checked, const QString& unchecked)
{
    m_checkBox = true;
    m_checked = checked;
    m_unchecked = unchecked;
    m_alignment = Qt::AlignCenter;
    notify();
}

void GridColumn::setFooterSummary(SummaryKind kind, const QString& displayFormat)
{
    m_summary = kind;
    m_summaryFormat = displayFormat;
    notify();
}

void GridColumn::setBand(GridBand* band)
{
    m_band = band;
    notify();
}

// False tells the caller that the property is not handled here and nothing was changed.
bool GridColumn::setTextProperty(std::string_view property, const QString& value)
{
    if (!sameName(property, "Caption"))
        return false;
    setCaption(value);
    return true;
}

std::optional<QString> GridColumn::textProperty(std::string_view property) const
{
    if (sameName(property, "Caption"))
        return m_caption;
    return std::nullopt;
}

GridBand::GridBand(QObject* view, std::string name, const QString& caption)
    : QObject(view),
      Component(this, std::move(name), {"TcxGridBand", "TCollectionItem", "TPersistent"}),
      m_caption(caption)
{
}

void GridBand::setCaption(const QString& caption)
{
    m_caption = caption;
    if (changed)
        changed();
}

// A negative width is stored as 0, the value that lets the band's columns keep their own widths:
// -20 becomes 0.
void GridBand::setWidth(int width)
{
    m_width = width < 0 ? 0 : width;
    if (changed)
        changed();
}

void GridBand::setVisible(bool visible)
{
    m_visible = visible;
    if (changed)
        changed();
}

bool GridBand::setTextProperty(std::string_view property, const QString& value)
{
    if (!sameName(property, "Caption"))
        return false;
    setCaption(value);
    return true;
}

// An empty caption comes back as an empty string; only an unknown property gives nullopt.
std::optional<QString> GridBand::textProperty(std::string_view property) const
{
    if (sameName(property, "Caption"))
        return m_caption;
    return std::nullopt;
}

} // namespace ui
