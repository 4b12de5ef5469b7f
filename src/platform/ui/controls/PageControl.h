#pragma once
// A page control ("TPageControl") with its pages ("TTabSheet"). A page is created with the
// page control as its parent and becomes its last tab. onChange runs after the user or code
// switched pages.

#include "ui/core/Component.h"

#include <QTabWidget>

namespace ui {

class TabSheet;

class PageControl : public QTabWidget, public Control {
    Q_OBJECT
public:
    PageControl(QWidget* parent, std::string name);

    int pageCount() const { return count(); }
    TabSheet* page(int index) const;
    TabSheet* activePage() const;
    void setActivePage(TabSheet* page);
    int activePageIndex() const { return currentIndex(); }
    void setActivePageIndex(int index) { setCurrentIndex(index); }

    NotifyEvent onChange;

private:
    friend class TabSheet;
    void addPage(TabSheet* page, const QString& caption);
};

class TabSheet : public QWidget, public Control {
    Q_OBJECT
public:
    TabSheet(PageControl* pageControl, std::string name, const QString& caption = {});

    PageControl* pageControl() const { return m_pageControl; }
    QString caption() const;
    void setCaption(const QString& caption);
    // A hidden page has no tab.
    void setTabVisible(bool visible);

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

private:
    PageControl* m_pageControl;
};

} // namespace ui
