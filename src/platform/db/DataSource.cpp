/*
 * Relays what happens in a query to the registered observers and then to the screen-level
 * handlers, and carries a control's wish to edit back to the query. The observer list here and the
 * back pointer in the observer describe the same link from two ends, so addObserver and
 * removeObserver change both together. Binding to another query replays the active, state and
 * record notifications, which lets controls redraw without knowing the cause.
 */
#include "DataSource.h"

#include <algorithm>

namespace db {

DataSourceObserver::~DataSourceObserver()
{
    if (m_source)
        m_source->removeObserver(this);
}

void DataSourceObserver::setDataSource(DataSource* source)
{
    if (source == m_source)
        return;
    if (m_source)
        m_source->removeObserver(this);
    if (source)
        source->addObserver(this);
}

DataSource::DataSource(std::string name) : m_name(std::move(name)) {}

DataSource::~DataSource()
{
    // Detaching comes first, so the query no longer holds this object. The observers then just
    // lose their pointer, with no callback.
    if (m_dataSet)
        m_dataSet->detachDataSource(this);
    for (DataSourceObserver* observer : m_observers)
        observer->m_source = nullptr;
}

void DataSource::setDataSet(Query* query)
{
    if (query == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->detachDataSource(this);
    m_dataSet = query;
    if (m_dataSet)
        m_dataSet->attachDataSource(this);
    datasetActiveChanged();
    datasetStateChanged();
    datasetRecordChanged();
}

DataState DataSource::state() const
{
    return m_dataSet ? m_dataSet->state() : DataState::Inactive;
}

bool DataSource::edit()
{
    if (!m_dataSet || !m_dataSet->isActive())
        return false;
    const DataState current = m_dataSet->state();
    if (current == DataState::Edit || current == DataState::Insert)
        return true;
    // With autoEdit off, a dataset in Browse stays there and the control gets false; one already
    // in Edit or Insert was accepted above.
    if (!m_autoEdit || !m_dataSet->canModify())
        return false;
    m_dataSet->edit();
    const DataState after = m_dataSet->state();
    return after == DataState::Edit || after == DataState::Insert;
}

void DataSource::addObserver(DataSourceObserver* observer)
{
    if (!observer || observer->m_source == this)
        return;
    // Leaving the old source first keeps an observer in one list at a time, since its single back
    // pointer could undo only one registration.
    if (observer->m_source)
        observer->m_source->removeObserver(observer);
    observer->m_source = this;
    m_observers.push_back(observer);
}

void DataSource::removeObserver(DataSourceObserver* observer)
{
    // An observer not in this list is left untouched, so its link to another source survives.
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it == m_observers.end())
        return;
    m_observers.erase(it);
    observer->m_source = nullptr;
}

// Observers may unregister (themselves or others) from inside a callback: each pass walks a
// copy and skips whoever left meanwhile.
template <class Call> void DataSource::forEachObserver(Call call)
{
    const std::vector<DataSourceObserver*> snapshot = m_observers;
    for (DataSourceObserver* observer : snapshot)
        if (observer->m_source == this)
            call(*observer);
}

void DataSource::datasetActiveChanged()
{
    const bool active = m_dataSet && m_dataSet->isActive();
    forEachObserver([&](DataSourceObserver& o) { o.activeChanged(active); });
}

void DataSource::datasetRecordChanged()
{
    forEachObserver([&](DataSourceObserver& o) { o.recordChanged(); });
    if (onDataChange) {
        // Calling a copy lets the handler replace or clear onDataChange while it is still running.
        auto handler = onDataChange;
        handler(*this, nullptr);
    }
}

void DataSource::datasetFieldChanged(Field& field)
{
    forEachObserver([&](DataSourceObserver& o) { o.fieldChanged(field); });
    if (onDataChange) {
        auto handler = onDataChange;
        handler(*this, &field);
    }
}

void DataSource::datasetStateChanged()
{
    const DataState current = state();
    forEachObserver([&](DataSourceObserver& o) { o.stateChanged(current); });
    if (onStateChange) {
        auto handler = onStateChange;
        handler(*this);
    }
}

void DataSource::datasetUpdateRecord()
{
    // An exception from an observer passes straight through, so later observers and onUpdateData
    // are not reached.
    forEachObserver([&](DataSourceObserver& o) { o.updateRecord(); });
    if (onUpdateData) {
        auto handler = onUpdateData;
        handler(*this);
    }
}

void DataSource::datasetDestroyed(bool notify)
{
    // Cleared before notifying, so that the calls below report false and Inactive instead of
    // asking the dying query.
    m_dataSet = nullptr;
    if (!notify)
        return;
    datasetActiveChanged();
    datasetStateChanged();
    datasetRecordChanged();
}

} // namespace db
