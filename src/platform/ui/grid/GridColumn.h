#pragma once
// A grid column bound to a field by name: a plain grid's column ("TColumn") or a view's
// ("TcxGridDBColumn", "TcxGridDBBandedColumn"), and a band of a banded view ("TcxGridBand").
// Changing a property updates the grid showing it.

#include "ui/core/Component.h"

#include <QColor>
#include <QFont>
#include <QObject>

#include <functional>
#include <optional>

namespace ui {

class GridBand;

enum class SortOrder { None, Ascending, Descending };
enum class SummaryKind { None, Count, Sum, Min, Max, Average };

class GridColumn : public QObject, public Component {
    Q_OBJECT
public:
    // owner: the DataGrid or TableView; classChain: what the column stands for.
    GridColumn(QObject* owner, std::string name, std::vector<std::string> classChain);

    const std::string& fieldName() const { return m_fieldName; }
    void setFieldName(std::string name);
    // The caption; empty shows the field's display label.
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    int width() const { return m_width; }
    void setWidth(int width);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment headerAlignment() const { return m_headerAlignment; }
    void setHeaderAlignment(Qt::Alignment alignment);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    SortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(SortOrder order);

    // A check-box column shows a box checked when the value equals `checked`; toggling it
    // writes `checked` or `unchecked`.
    bool isCheckBox() const { return m_checkBox; }
    void setCheckBox(const QString& checked, const QString& unchecked);
    QString checkedValue() const { return m_checked; }
    QString uncheckedValue() const { return m_unchecked; }

    // Footer summary over all rows, shown with a display format ("Total:,0", " ,0.00").
    SummaryKind summaryKind() const { return m_summary; }
    QString summaryFormat() const { return m_summaryFormat; }
    void setFooterSummary(SummaryKind kind, const QString& displayFormat = {});

    GridBand* band() const { return m_band; }
    void setBand(GridBand* band);

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

    // Set by the owner: runs after any change.
    std::function<void()> changed;

private:
    void notify();
    std::string m_fieldName;
    QString m_caption;
    int m_width = 64;
    bool m_visible = true;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment m_headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_readOnly = false;
    SortOrder m_sortOrder = SortOrder::None;
    bool m_checkBox = false;
    QString m_checked, m_unchecked;
    SummaryKind m_summary = SummaryKind::None;
    QString m_summaryFormat;
    GridBand* m_band = nullptr;
};

class GridBand : public QObject, public Component {
    Q_OBJECT
public:
    GridBand(QObject* view, std::string name, const QString& caption = {});

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // Header colours; invalid colours use the grid's palette.
    QColor headerColor, headerTextColor;
    // Header font; none uses the grid's band font.
    std::optional<QFont> headerFont;
    // The band's width: its visible columns are shown scaled to fill it, in proportion to
    // their own widths (which stay as set); 0 lets them keep their widths.
    int width() const { return m_width; }
    void setWidth(int width);

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

    std::function<void()> changed;

private:
    QString m_caption;
    bool m_visible = true;
    int m_width = 0;
};

} // namespace ui
