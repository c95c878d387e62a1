#pragma once

#include "widgets/grid/GridSummary.h"

#include <QAbstractProxyModel>
#include <functional>
#include <memory>
#include <vector>

class TGridColumn;

// The rows a grid shows: a proxy over a flat source (one row per record,
// column index = column ID), sorted by one column and grouped by any number
// of columns, as a tree of group rows over data rows. Every value is read
// through the source's data() under GridRawValueRole.
//
// A sort, a regrouping and a change of a sorted or grouped value move rows
// in one layout change, keeping persistent indexes (focus, selection,
// collapsed groups) on their records and groups. Other value changes only
// refresh the sums. Inserted, removed or moved source rows and a source
// reset rebuild the tree in one reset: a row may open or close a group at
// any level, and the adapters reset on every list change anyway.
class TGridRowModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    using TColumnLookup = std::function<const TGridColumn*(int columnId)>;

    explicit TGridRowModel(TColumnLookup lookup, QObject* parent = nullptr);
    ~TGridRowModel() override;

    void setSourceModel(QAbstractItemModel* source) override;

    void SetGroupColumns(const QList<int>& columnIds);
    QList<int> GroupColumns() const { return m_groupColumns; }
    // Every summary of the grid: group ones show in the group rows, all are
    // kept over every row for the footer.
    void SetSummaries(const std::vector<TGridSummary>& summaries);
    // The count, sum or ratio of summary i over every row; NaN for a ratio
    // whose divisor sums to 0.
    double SummaryValue(size_t i) const;
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    int RecordCount() const { return static_cast<int>(m_recordParent.size()); }
    int RecordIndex(const QModelIndex& index) const; // -1 for group rows
    bool IsGroupRow(const QModelIndex& index) const;
    QModelIndex IndexOfRecord(int recordIndex, int column = 0) const;
    QList<QModelIndex> GroupIndexes() const; // every group row, outer before inner
    // A record's value in a column, as the source hands it out.
    QVariant RawValue(int recordIndex, int columnId) const;

    // Every row in tree order as if every group were expanded. The visitor
    // gets a group row (record -1, its text and level) or a data row
    // (its record index); it returns false to stop.
    using TRowVisitor = std::function<bool(int record, int level, const QString& groupText)>;
    void VisitRows(const TRowVisitor& visitor) const;
    int TotalRowCount() const; // group rows plus data rows

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex buddy(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The column captions changed.
    void CaptionsChanged();

signals:
    // The footer's figures may have changed.
    void SummariesChanged();

private:
    struct TSortKey;
    struct TNode;

    TNode* NodeOf(const QModelIndex& index) const; // the group node of a group row
    TNode* ParentNodeOf(const QModelIndex& index) const;
    QModelIndex IndexOfNode(const TNode& group, int column = 0) const;
    void BuildTree();
    void BuildLevel(TNode& node, std::vector<int> records, int level,
                    const std::vector<std::vector<TSortKey>>& levelKeys);
    std::vector<TSortKey> KeysOf(int columnId) const;
    double ValueOf(const TNode& node, size_t i) const;
    void SummariseRecords(TNode& node);
    void SummariseGroups(TNode& node);
    void SummariseAll(TNode& node);
    QString GroupText(const TNode& node) const;
    void VisitNode(const TNode& node, const TRowVisitor& visitor, bool& go) const;
    void EmitGroupRowsChanged(const TNode& node);

    void BeginSourceReset();
    void EndSourceReset();
    void OnSourceDestroyed();
    void OnSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    // Re-sorts and regroups in one layout change.
    void Relayout();

    TColumnLookup m_lookup;
    std::vector<QMetaObject::Connection> m_sourceConnections;
    bool m_resetting = false;
    QList<int> m_groupColumns;
    std::vector<TGridSummary> m_summaries;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_columnCount = 0;
    std::unique_ptr<TNode> m_root;
    // Per record: the node that holds it and its row there.
    std::vector<TNode*> m_recordParent;
    std::vector<int> m_recordRow;
    int m_groupRowCount = 0;
};
