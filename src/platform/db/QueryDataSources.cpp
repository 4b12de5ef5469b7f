// Query's data sources: who is told of the dataset's changes, and when.
#include "Query.h"

#include "DataSource.h"
#include "Query_p.h"

#include <algorithm>

namespace db {

// --- data sources -------------------------------------------------------------------------

void Query::attachDataSource(DataSource* source)
{
    auto& sources = d->dataSources;
    // Attaching the same source twice leaves one entry, so it hears each change once.
    if (std::find(sources.begin(), sources.end(), source) == sources.end())
        sources.push_back(source);
}

void Query::detachDataSource(DataSource* source)
{
    auto& sources = d->dataSources;
    sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

void Query::disableControls()
{
    // Only the outermost call records the state; nested calls must not overwrite what the controls
    // last saw.
    if (m_disableCount++ == 0) {
        d->stateAtDisable = m_state;
    }
}

void Query::enableControls()
{
    // An unmatched call is ignored. After two disables the first enable leaves 1 and returns; the
    // second reaches 0, which lets the notifications below through.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    const DataState before = d->stateAtDisable;
    const bool wasActive = before != DataState::Inactive;
    // Only the end points are compared: a query closed and reopened meanwhile sends just the
    // record refresh.
    if (wasActive != isActive())
        notifyActive();
    if (before != m_state)
        notifyState();
    notifyRecord();
}

// A handler may unbind or destroy a data source while others are being told.
void Query::forEachDataSource(const std::function<void(DataSource&)>& call)
{
    // Handlers may change the list, which would invalidate its iterators, so the loop walks a copy
    // and looks each pointer up again before using it.
    const std::vector<DataSource*> snapshot = d->dataSources;
    for (DataSource* source : snapshot)
        if (std::find(d->dataSources.begin(), d->dataSources.end(), source) != d->dataSources.end())
            call(*source);
}

void Query::notifyActive()
{
    // Dropped, not queued; enableControls() makes up for it.
    if (m_disableCount > 0)
        return;
    forEachDataSource([](DataSource& source) { source.datasetActiveChanged(); });
}

void Query::notifyRecord()
{
    if (m_disableCount > 0)
        return;
    forEachDataSource([](DataSource& source) { source.datasetRecordChanged(); });
}

void Query::notifyField(Field& field)
{
    if (m_disableCount > 0)
        return;
    forEachDataSource([&](DataSource& source) { source.datasetFieldChanged(field); });
}

void Query::notifyState()
{
    if (m_disableCount > 0)
        return;
    forEachDataSource([](DataSource& source) { source.datasetStateChanged(); });
}

} // namespace db
