#pragma once

#include <QAbstractTableModel>
#include <QVariant>
#include <memory>
#include <type_traits>

// Each family adapter declares its columns as an enum class beside it; the
// grid knows a column by the number of its enum value.
template <class E>
    requires std::is_enum_v<E>
constexpr int ColumnId(E column)
{
    return static_cast<int>(column);
}

// The role under which a grid's models hand out a cell's own value (text,
// int, double, or an invalid QVariant for "no value"), before any display
// format. The grid's row model reads its source through it.
inline constexpr int GridRawValueRole = Qt::UserRole + 1;

// What a grid reads: a row count and, per row and column ID, one value. The
// model's column index is the column ID; data() answers the display, edit
// and raw-value roles with the value. Adapters are read-only.
//
// The Qt model keeps its own idea of the row count and refreshes it with one
// reset per ListChanged, or one reset at the end of a BeginUpdate/EndUpdate
// bracket however many changes fell inside it.
class TGridDataSource : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TGridDataSource(int columnCount, QObject* parent = nullptr);

    virtual int RowCount() const = 0;
    virtual QVariant CellValue(int row, int columnId) const = 0;

    // The list changed: the grid reads the row count and the values again.
    void ListChanged();

    void BeginUpdate();
    void EndUpdate();

    // Columns created at run time (the chart's days).
    void SetColumnCount(int count);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    // Takes the current row count without a reset (while constructing).
    void SyncRowCount() { m_knownRows = RowCount(); }

private:
    void Reset();

    int m_columnCount;
    int m_knownRows = 0;
    int m_updateDepth = 0;
    bool m_changedInUpdate = false;
};

// The adapter base of one family: borrows the list, takes its change slot,
// and gives it back when destroyed. A family adapter implements CellValue.
// Should the list go first after all, the adapter reads it as empty and
// leaves it alone.
template <class List>
class TListDataSource : public TGridDataSource
{
public:
    TListDataSource(List& list, int columnCount, QObject* parent = nullptr)
        : TGridDataSource(columnCount, parent), m_list(list), m_listAlive(list.LifeToken())
    {
        m_list.OnListChange = [this] { ListChanged(); };
        SyncRowCount();
    }
    ~TListDataSource() override
    {
        if (!m_listAlive.expired())
            m_list.OnListChange = nullptr;
    }

    int RowCount() const override { return m_listAlive.expired() ? 0 : m_list.Count(); }

protected:
    List& SourceList() const { return m_list; }

private:
    List& m_list;
    std::weak_ptr<const void> m_listAlive;
};
