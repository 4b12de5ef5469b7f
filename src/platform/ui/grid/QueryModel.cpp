/*
 * Feeds a Qt view from a dataset and carries the user's edits back to it. The DataSource's
 * notifications arrive in activeChanged, recordChanged, fieldChanged and stateChanged, which bring
 * the row count and cached fields in line before telling the view what changed. Reads take the
 * current row from its Field and other rows from the fetched data, while edits from setData and
 * toggle meet in write. Each syncRows call also rearms or stops the idle timer, so chunked reading
 * goes on until the dataset is fully fetched.
 */
#include "ui/grid/QueryModel.h"

#include "ui/core/Guarded.h"
#include "ui/data/DataEdit.h"

#include "db/Query.h"

namespace ui {

namespace {

// Rows read per idle turn of the event loop: small enough that input never waits for it.
constexpr int kIdleChunk = 500;

} // namespace

QueryModel::QueryModel(QObject* parent) : QAbstractTableModel(parent)
{
    // A single shot with interval 0 fires once on a later turn of the event loop. Each chunk
    // rearms it through syncRows, so other events get their turn between two chunks.
    m_reader.setSingleShot(true);
    m_reader.setInterval(0);
    connect(&m_reader, &QTimer::timeout, this, [this] { guarded([this] { readChunk(); }); });
}

QueryModel::~QueryModel() = default;

void QueryModel::setDataSource(db::DataSource* source)
{
    if (dataSource() == source)
        return;
    DataSourceObserver::setDataSource(source);
    // Show what the source has now, whether or not adding told us.
    activeChanged(source && source->dataSet() && source->dataSet()->isActive());
}

db::Query* QueryModel::dataSet() const
{
    return dataSource() ? dataSource()->dataSet() : nullptr;
}

void QueryModel::setColumns(std::vector<GridColumn*> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    resolveFields();
    endResetModel();
    emit contentsChanged();
}

// Keeps m_fields parallel to m_columns: one entry per column, null when the dataset is closed or
// findField has no match. It must run again whenever the columns change or the dataset opens or
// closes, because the cached pointers belong to the dataset as it was at that moment.
void QueryModel::resolveFields()
{
    m_fields.clear();
    db::Query* q = dataSet();
    for (GridColumn* c : m_columns)
        m_fields.push_back(q && q->isActive() ? q->findField(c->fieldName()) : nullptr);
}

GridColumn* QueryModel::columnAt(int column) const
{
    return column >= 0 && column < static_cast<int>(m_columns.size())
               ? m_columns[static_cast<std::size_t>(column)]
               : nullptr;
}

db::Field* QueryModel::fieldAt(int column) const
{
    return column >= 0 && column < static_cast<int>(m_fields.size())
               ? m_fields[static_cast<std::size_t>(column)]
               : nullptr;
}

int QueryModel::columnOf(const GridColumn* column) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == column)
            return static_cast<int>(i);
    return -1;
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

db::Variant QueryModel::value(int row, std::string_view fieldName) const
{
    db::Query* q = dataSet();
    if (!q || !q->isActive() || row < 0 || row >= q->visibleRowCount())
        return {};
    db::Field* f = q->findField(fieldName);
    if (!f || f->index() < 0)
        return {};
    // recNo counts from 1 and rows from 0, so record 5 is row 4. The current row is read through
    // the Field to include values not yet posted.
    if (row == q->recNo() - 1)
        return f->value();
    return q->valueAt(row, f->index());
}

QString QueryModel::displayText(int row, std::string_view fieldName) const
{
    db::Query* q = dataSet();
    db::Field* f = q && q->isActive() ? q->findField(fieldName) : nullptr;
    if (!f || row < 0 || row >= q->visibleRowCount())
        return {};
    if (row == q->recNo() - 1)
        return QString::fromStdString(f->displayText());
    return QString::fromStdString(f->displayTextOf(q->valueAt(row, f->index())));
}

QString QueryModel::displayText(int row, const GridColumn& column) const
{
    return displayText(row, column.fieldName());
}

// Anything other than the exact checked text, null included, counts as unchecked, so toggling such
// a cell writes the checked value first.
bool QueryModel::isChecked(int row, const GridColumn& column) const
{
    db::Variant v = value(row, column.fieldName());
    return !v.isNull() && QString::fromStdString(v.toText()) == column.checkedValue();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    GridColumn* c = columnAt(index.column());
    // An invalid index has column -1, for which columnAt gives null, so it ends here as well.
    if (!c || index.row() >= m_rows)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A check-box column gives no display text, otherwise the view would draw the raw value
        // beside the box.
        return c->isCheckBox() ? QVariant() : QVariant(displayText(index.row(), *c));
    case Qt::EditRole: {
        db::Field* f = fieldAt(index.column());
        if (!f)
            return {};
        // Only the current row has its values in the Field, so only there can the editor start
        // from the edit text; another row starts from its display text.
        if (index.row() == currentRow())
            return editText(*f);
        return displayText(index.row(), *c);
    }
    case Qt::CheckStateRole:
        if (c->isCheckBox())
            return isChecked(index.row(), *c) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c->alignment());
    default:
        return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    GridColumn* c = columnAt(section);
    if (!c)
        return {};
    if (role == Qt::DisplayRole) {
        // The heading falls back in steps: the column's own caption, then the field's label, then
        // the bare field name when no field is resolved, as with a closed dataset.
        if (!c->caption().isEmpty())
            return c->caption();
        db::Field* f = fieldAt(section);
        return QString::fromStdString(f ? f->displayLabel() : c->fieldName());
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c->headerAlignment());
    return {};
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    GridColumn* c = columnAt(index.column());
    db::Field* field = fieldAt(index.column());
    db::Query* q = dataSet();
    if (!m_readOnly && c && !c->isReadOnly() && field && !field->isReadOnly() && q &&
        q->canModify()) {
        // A column gets one flag or the other, never both, so a view opens no text editor over a
        // check box.
        f |= c->isCheckBox() ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return f;
}

void QueryModel::write(int row, const GridColumn& column, const QString& text)
{
    db::Query* q = dataSet();
    db::Field* f = q ? q->findField(column.fieldName()) : nullptr;
    if (!f)
        return;
    // Edit state applies to the current record, so the move has to come before edit(). Reversed,
    // the text would land in the record the user was leaving.
    if (row != currentRow())
        moveTo(row);
    if (!dataSource()->edit())
        return;
    f->setAsText(text.toStdString());
}

bool QueryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    GridColumn* c = columnAt(index.column());
    if (!c || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    if (role == Qt::CheckStateRole && c->isCheckBox()) {
        bool check = value.toInt() == Qt::Checked;
        write(index.row(), *c, check ? c->checkedValue() : c->uncheckedValue());
        return true;
    }
    if (role == Qt::EditRole) {
        write(index.row(), *c, value.toString());
        return true;
    }
    return false;
}

void QueryModel::toggle(int row, const GridColumn& column)
{
    write(row, column, isChecked(row, column) ? column.uncheckedValue() : column.checkedValue());
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const
{
    db::Query* q = dataSet();
    return !parent.isValid() && q && q->isActive() && !q->isFetchedAll();
}

void QueryModel::fetchMore(const QModelIndex& parent)
{
    db::Query* q = dataSet();
    if (parent.isValid() || !q || !q->isActive())
        return;
    // Fetch before syncing: syncRows compares the dataset's count with m_rows and would find
    // nothing new the other way round.
    q->fetchMore(batchSize);
    syncRows();
}

void QueryModel::fetchAllRows()
{
    if (db::Query* q = dataSet(); q && q->isActive()) {
        q->fetchAll();
        syncRows();
    }
}

int QueryModel::currentRow() const
{
    db::Query* q = dataSet();
    if (!q || !q->isActive() || q->isEmpty())
        return -1;
    return q->recNo() - 1;
}

void QueryModel::moveTo(int row)
{
    db::Query* q = dataSet();
    // A move to the row already current stops here, so it never reaches setRecNo and leaves an
    // edit in progress alone.
    if (!q || !q->isActive() || row == currentRow())
        return;
    q->setRecNo(row + 1);
}

// The model's row count changes only here, between begin/end calls, after the dataset has
// fetched, inserted or deleted rows.
void QueryModel::readRestLater()
{
    db::Query* q = dataSet();
    // Starting a QTimer that is already waiting only restarts it, so frequent calls leave one
    // pending read rather than a queue of them.
    if (q && q->isActive() && !q->isFetchedAll())
        m_reader.start();
    else
        m_reader.stop();
}

void QueryModel::readChunk()
{
    db::Query* q = dataSet();
    if (!q || !q->isActive() || q->isFetchedAll())
        return;
    // While a row is being edited or inserted the rows stay as they are; the read goes on
    // when the edit ends (stateChanged).
    if (q->state() != db::DataState::Browse)
        return;
    q->fetchMore(kIdleChunk);
    syncRows();
}

void QueryModel::syncRows()
{
    readRestLater();
    db::Query* q = dataSet();
    int now = q && q->isActive() ? q->visibleRowCount() : 0;
    // The difference is announced at the end of the table, wherever the record really came or
    // went: going from 64 to 128 rows inserts 64 to 127, and going from 64 to 63 removes row 63.
    // Values that shifted in the rows before it need a dataChanged from the caller, as
    // recordChanged sends.
    if (now > m_rows) {
        beginInsertRows({}, m_rows, now - 1);
        m_rows = now;
        endInsertRows();
    } else if (now < m_rows) {
        beginRemoveRows({}, now, m_rows - 1);
        m_rows = now;
        endRemoveRows();
    }
}

void QueryModel::activeChanged(bool active)
{
    // The callback must run before the reset begins, since an owner that rebuilds its columns
    // there calls setColumns, which performs a complete reset of its own.
    if (onActiveChanged)
        onActiveChanged(active);
    beginResetModel();
    // Fields are resolved again even if the callback has just set columns, because an owner that
    // keeps its columns would otherwise leave pointers from the previous state.
    resolveFields();
    db::Query* q = dataSet();
    m_rows = q && q->isActive() ? q->visibleRowCount() : 0;
    endResetModel();
    readRestLater();
    emit contentsChanged();
    emit currentRowChanged(currentRow());
}

void QueryModel::recordChanged()
{
    syncRows();
    // With 10 rows and 3 columns this covers cells (0, 0) to (9, 2). Without rows or columns there
    // is no valid corner index to send.
    if (m_rows > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(m_rows - 1, static_cast<int>(m_columns.size()) - 1));
    emit contentsChanged();
    emit currentRowChanged(currentRow());
}

void QueryModel::fieldChanged(db::Field&)
{
    int row = currentRow();
    // The row may lie beyond m_rows while the dataset is ahead of the model, and index() would
    // then be invalid. The whole row is announced, so two columns bound to the same field both
    // refresh.
    if (row >= 0 && row < m_rows && !m_columns.empty())
        emit dataChanged(index(row, 0), index(row, static_cast<int>(m_columns.size()) - 1));
    emit contentsChanged();
}

void QueryModel::stateChanged(db::DataState)
{
    // Besides matching the row count, this restarts idle reading: readChunk returns without
    // rearming the timer when it meets a row being edited.
    syncRows();
    int row = currentRow();
    if (row >= 0 && row < m_rows && !m_columns.empty())
        emit dataChanged(index(row, 0), index(row, static_cast<int>(m_columns.size()) - 1));
    emit currentRowChanged(row);
}

} // namespace ui
