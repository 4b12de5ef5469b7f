#pragma once
// A Qt table model over the dataset of a DataSource, for the grids.
//
// Rows are the dataset's records (row r = record number r + 1); columns are the given
// GridColumns, by field name. Rows are fetched lazily: the model shows the rows fetched so
// far and fetches `batchSize` more when a view scrolls to the end (canFetchMore/fetchMore).
// The rest are read a chunk at a time whenever the event loop has nothing else to do, so a
// result's engine cursor, and the read locks it holds for other sessions, goes within moments
// of opening and never stays across the user's think time.
// It follows the dataset: opening, closing, scrolling, inserting, deleting and posting reach
// it through the DataSource, and currentRow() is the dataset's current record. The current
// record shows its values being edited.
//
// setData() (a view's editor or check box) moves the dataset to that row, puts it into Edit
// and writes the field; moving to another row posts it, as the dataset does.

#include "ui/grid/GridColumn.h"

#include "db/DataSource.h"

#include <QAbstractTableModel>
#include <QTimer>

#include <functional>
#include <vector>

namespace ui {

class QueryModel : public QAbstractTableModel, public db::DataSourceObserver {
    Q_OBJECT
public:
    explicit QueryModel(QObject* parent = nullptr);
    ~QueryModel() override;

    void setDataSource(db::DataSource* source);
    db::Query* dataSet() const;
    void setColumns(std::vector<GridColumn*> columns);
    const std::vector<GridColumn*>& columns() const { return m_columns; }
    GridColumn* columnAt(int column) const;
    db::Field* fieldAt(int column) const;
    int columnOf(const GridColumn* column) const;
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    int batchSize = 64;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Any field of a row (not only the columns): its value and its display text.
    db::Variant value(int row, std::string_view fieldName) const;
    QString displayText(int row, std::string_view fieldName) const;
    QString displayText(int row, const GridColumn& column) const;
    bool isChecked(int row, const GridColumn& column) const;
    // Writes the other value of a check-box column (throws what the dataset throws).
    void toggle(int row, const GridColumn& column);

    void fetchAllRows();
    // The dataset's current record as a row; -1 when closed or empty.
    int currentRow() const;
    // Moves the dataset (throws what its scroll events and a pending post throw).
    void moveTo(int row);

    // Runs after the dataset opened or closed (owners rebuild default columns).
    std::function<void(bool active)> onActiveChanged;

signals:
    void currentRowChanged(int row);
    void contentsChanged(); // rows or values: footers recompute

protected:
    void activeChanged(bool active) override;
    void recordChanged() override;
    void fieldChanged(db::Field& field) override;
    void stateChanged(db::DataState state) override;

private:
    void syncRows();
    void write(int row, const GridColumn& column, const QString& text);
    // Reads the rows still in the engine while idle (see above).
    void readRestLater();
    void readChunk();

    std::vector<GridColumn*> m_columns;
    std::vector<db::Field*> m_fields;
    int m_rows = 0;
    bool m_readOnly = false;
    QTimer m_reader;
    void resolveFields();
};

} // namespace ui
