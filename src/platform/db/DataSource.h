#pragma once
// The link between a Query and the data-aware controls that show and edit its fields.
//
// A control derives from DataSourceObserver and registers with a DataSource:
//
//     class DataEdit : public QLineEdit, public db::DataSourceObserver {
//         void recordChanged() override { showValue(); }            // scroll, open, post...
//         void fieldChanged(db::Field& f) override { if (&f == field()) showValue(); }
//         void stateChanged(db::DataState) override { updateReadOnly(); }
//         void activeChanged(bool active) override { if (!active) clear(); }
//         void updateRecord() override { if (m_typing) field()->setAsText(text()); }
//         // on the user's first keystroke:  if (!dataSource()->edit()) reject the key;
//     };
//     source.addObserver(&edit);
//
// The contract:
//   - activeChanged(bool): the dataset opened or closed (also when the DataSource is bound to
//     another dataset or unbound). Field pointers from a closed dataset stay valid but read
//     NULL; look fields up again by name after an open.
//   - recordChanged(): the current record may be a different one or have other values
//     (open, scroll, insert, post, cancel, delete, cached-update changes, enableControls).
//     Re-read every field shown.
//   - fieldChanged(Field&): one field's value was written (by code or by another control).
//   - stateChanged(DataState): Inactive/Browse/Edit/Insert changed.
//   - updateRecord(): the dataset is about to post: write the text the user typed and has not
//     yet written into the field. Throwing (a conversion error, an Abort) stops the post and
//     leaves the dataset in Edit/Insert, so the control can keep the focus.
// Callbacks run synchronously on the thread that changed the dataset; an observer may remove
// itself or others from inside a callback. While the Query's controls are disabled
// (Query::disableControls) no callback runs; the last enableControls() sends activeChanged
// and stateChanged when those changed, and recordChanged() in any case.
//
// Ownership: neither side owns the other. Destroying an observer removes it; destroying the
// DataSource detaches its observers (dataSource() becomes nullptr); destroying the Query
// unbinds the DataSource (activeChanged(false) reaches the observers).

#include "Query.h"

#include <functional>
#include <string>
#include <vector>

namespace db {

class DataSource;

class DataSourceObserver
{
public:
    DataSourceObserver() = default;
    virtual ~DataSourceObserver();
    DataSourceObserver(const DataSourceObserver&) = delete;
    DataSourceObserver& operator=(const DataSourceObserver&) = delete;

    DataSource* dataSource() const { return m_source; }
    // Leaves the current source and joins `source` (nullptr: none). The destructor leaves too,
    // so an observer never outlives its registration.
    void setDataSource(DataSource* source);

protected:
    friend class DataSource;
    virtual void activeChanged(bool /*active*/) {}
    virtual void recordChanged() {}
    virtual void fieldChanged(Field& /*field*/) {}
    virtual void stateChanged(DataState /*state*/) {}
    virtual void updateRecord() {}

private:
    DataSource* m_source = nullptr;
};

class DataSource
{
public:
    explicit DataSource(std::string name = {});
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    const std::string& name() const { return m_name; }

    // Binds to a query (nullptr unbinds); observers hear activeChanged, stateChanged and
    // recordChanged for the new binding.
    void setDataSet(Query* query);
    Query* dataSet() const { return m_dataSet; }

    // When true (the default), a control's edit() puts a browsing dataset into Edit.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }

    // The dataset's state, Inactive when unbound.
    DataState state() const;

    // Called by a control when the user starts changing it: true when the dataset is (now)
    // in Edit or Insert. Puts a browsing dataset into Edit only with autoEdit and a
    // modifiable dataset; exceptions of the dataset's edit() (an Abort from beforeEdit)
    // propagate.
    bool edit();

    // Registering twice is harmless; the observer is moved from any other DataSource.
    void addObserver(DataSourceObserver* observer);
    void removeObserver(DataSourceObserver* observer);
    int observerCount() const { return static_cast<int>(m_observers.size()); }

    // Screen-level events, after the observers: field is nullptr when the whole record
    // changed.
    std::function<void(DataSource&, Field*)> onDataChange;
    std::function<void(DataSource&)> onStateChange;
    std::function<void(DataSource&)> onUpdateData;

private:
    friend class Query;
    void datasetActiveChanged();
    void datasetRecordChanged();
    void datasetFieldChanged(Field& field);
    void datasetStateChanged();
    void datasetUpdateRecord();
    void datasetDestroyed(bool notify);
    template <class Call> void forEachObserver(Call call);

    std::string m_name;
    Query* m_dataSet = nullptr;
    bool m_autoEdit = true;
    std::vector<DataSourceObserver*> m_observers;
};

} // namespace db
