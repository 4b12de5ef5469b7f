#pragma once
// The link of a data-aware control that shows a whole dataset (navigator, control grid) to its
// DataSource: the control sets the source and hears, through onChange, every activation,
// scroll and state change (and, through onFieldChange when set, each field written). The link
// leaves the source when it is destroyed, so neither outlives the other's registration.

#include "db/DataSource.h"

#include <functional>
#include <utility>

namespace ui {

class DataSourceLink : public db::DataSourceObserver
{
public:
    explicit DataSourceLink(std::function<void()> onChange = {}) : onChange(std::move(onChange)) {}

    // The source's dataset, or nullptr.
    db::Query* dataSet() const { return dataSource() ? dataSource()->dataSet() : nullptr; }

    std::function<void()> onChange;
    std::function<void(db::Field&)> onFieldChange;

protected:
    void activeChanged(bool) override { tell(); }
    void recordChanged() override { tell(); }
    void stateChanged(db::DataState) override { tell(); }
    void fieldChanged(db::Field& field) override
    {
        if (onFieldChange)
            onFieldChange(field);
    }

private:
    void tell()
    {
        if (onChange)
            onChange();
    }
};

} // namespace ui
