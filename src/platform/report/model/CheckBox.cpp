/*
 * Prints a check box as one or two items: a square with its tick state and, if there is a caption,
 * a one-line text beside it. The state comes from the bound field when one is set, otherwise from
 * the stored flag.
 */
#include "report/model/CheckBox.h"

#include "report/data/ReportSource.h"
#include "report/layout/Layout_p.h"

#include <QString>

#include <algorithm>

namespace report {

namespace {

bool isTrue(const db::Variant& value)
{
    if (value.isNull())
        return false;
    // Numbers are tested before texts, so a numeric 2 is checked while the text "2" is not.
    if (value.isNumber())
        return value.toFloat() != 0;
    const QString text = QString::fromStdString(value.toText()).trimmed().toUpper();
    return text == "S" || text == "T" || text == "Y" || text == "1" || text == "TRUE";
}

} // namespace

bool CheckBox::printChecked(const PrintContext& context) const
{
    if (m_field.empty())
        return m_checked;
    // A bound box without a data source prints unchecked, whatever m_checked holds.
    return context.data && isTrue(context.data->value(m_field));
}

void CheckBox::build(detail::BandBuilder& builder, const PrintContext& context) const
{
    const QRectF box = builder.rectOf(*this);
    const double side = std::min(box.width(), box.height());
    builder.add(CheckItem{QRectF(box.left(), box.top(), side, side), printChecked(context)});
    if (m_caption.empty())
        return;
    constexpr double gap = 1.0; // mm between the box and its caption
    TextItem caption;
    // A 50 by 5 mm box gets a 5 mm square and a caption 44 mm wide starting at 6 mm; a box too
    // narrow gets width 0, not a negative one.
    caption.rect =
        QRectF(box.left() + side + gap, box.top(), std::max(0.0, box.width() - side - gap),
               builder.measurer().lineHeight(font()));
    caption.text = m_caption;
    caption.font = font();
    caption.alignment = Alignment::Left;
    caption.color = color();
    builder.add(std::move(caption));
}

} // namespace report
