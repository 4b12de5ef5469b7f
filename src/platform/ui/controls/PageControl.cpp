#include "ui/controls/PageControl.h"

#include "ui/core/Guarded.h"

namespace ui {

PageControl::PageControl(QWidget* parent, std::string name)
    : QTabWidget(parent),
      Control(this, std::move(name), {"TPageControl", "TCustomTabControl", "TWinControl",
                                      "TControl", "TComponent"})
{
    resize(289, 193);
    connect(this, &QTabWidget::currentChanged, this, [this](int) {
        if (onChange)
            guarded([this] { onChange(*this); });
    });
}

TabSheet* PageControl::page(int index) const
{
    return dynamic_cast<TabSheet*>(widget(index));
}

TabSheet* PageControl::activePage() const
{
    return dynamic_cast<TabSheet*>(currentWidget());
}

void PageControl::setActivePage(TabSheet* page)
{
    setCurrentWidget(page);
}

void PageControl::addPage(TabSheet* page, const QString& caption)
{
    QSignalBlocker block(this); // adding the first page is no user's switch
    addTab(page, caption);
}

// The page registers with the form through the page control's parent chain, so it is
// created with the page control as parent and moved into the tab stack by addTab().
TabSheet::TabSheet(PageControl* pageControl, std::string name, const QString& caption)
    : QWidget(pageControl),
      Control(this, std::move(name), {"TTabSheet", "TWinControl", "TControl", "TComponent"}),
      m_pageControl(pageControl)
{
    pageControl->addPage(this, caption);
}

QString TabSheet::caption() const
{
    return m_pageControl->tabText(m_pageControl->indexOf(this));
}

void TabSheet::setCaption(const QString& caption)
{
    m_pageControl->setTabText(m_pageControl->indexOf(this), caption);
}

void TabSheet::setTabVisible(bool visible)
{
    m_pageControl->setTabVisible(m_pageControl->indexOf(this), visible);
}

bool TabSheet::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Caption")) {
        setCaption(value);
        return true;
    }
    return Control::setTextProperty(property, value);
}

std::optional<QString> TabSheet::textProperty(std::string_view property) const
{
    if (sameName(property, "Caption"))
        return caption();
    return Control::textProperty(property);
}

} // namespace ui
