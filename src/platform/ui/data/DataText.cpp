#include "ui/data/DataText.h"

namespace ui {

DataText::DataText(QWidget* parent, std::string name)
    : Label(parent, std::move(name),
            std::vector<std::string>{"TDBText", "TCustomLabel", "TGraphicControl", "TControl",
                                     "TComponent"})
{
    m_link.show = [this] {
        db::Field* f = m_link.field();
        setCaption(f ? QString::fromStdString(f->displayText()).replace(u'&', QLatin1String("&&"))
                     : QString());
    };
}

DataText::~DataText()
{
    // The widget is half gone: leave the source without showing anything.
    m_link.show = nullptr;
    m_link.setDataSource(nullptr);
}

} // namespace ui
