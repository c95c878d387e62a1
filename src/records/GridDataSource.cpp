/*
 * Implements the Qt table model over a row count and cell values that subclasses supply.
 * ListChanged resets the model at once, or, inside a BeginUpdate/EndUpdate bracket, only marks the
 * change so that the outermost EndUpdate resets once. Reset copies RowCount into m_knownRows,
 * which rowCount reports, so the view's row count moves only at a reset.
 */
#include "records/GridDataSource.h"

TGridDataSource::TGridDataSource(int columnCount, QObject* parent)
    : QAbstractTableModel(parent), m_columnCount(columnCount)
{
}

void TGridDataSource::ListChanged()
{
    if (m_updateDepth > 0) {
        m_changedInUpdate = true;
        return;
    }
    Reset();
}

void TGridDataSource::BeginUpdate()
{
    ++m_updateDepth;
}

void TGridDataSource::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the depth never goes negative.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0 && m_changedInUpdate) {
        m_changedInUpdate = false;
        Reset();
    }
}

void TGridDataSource::SetColumnCount(int count)
{
    if (count < 0 || count == m_columnCount)
        return;
    if (count > m_columnCount) {
        // Example: growing from 3 to 5 columns announces new columns 3 and 4; shrinking from 5 to
        // 3 removes columns 3 and 4.
        beginInsertColumns(QModelIndex(), m_columnCount, count - 1);
        m_columnCount = count;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), count, m_columnCount - 1);
        m_columnCount = count;
        endRemoveColumns();
    }
}

void TGridDataSource::Reset()
{
    beginResetModel();
    m_knownRows = RowCount();
    endResetModel();
}

int TGridDataSource::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_knownRows;
}

int TGridDataSource::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant TGridDataSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != GridRawValueRole && role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // Between a list change and the reset that follows, the list may hold
    // fewer rows than the view knows of.
    if (index.row() >= m_knownRows || index.row() >= RowCount() || index.column() >= m_columnCount)
        return QVariant();
    return CellValue(index.row(), index.column());
}

Qt::ItemFlags TGridDataSource::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
