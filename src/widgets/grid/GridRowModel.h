#pragma once

#include "widgets/grid/GridSummary.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class TGridColumn;
#include "records/GridDataSource.h"

// The rows a grid shows: the adapter's records, sorted by one column and
// grouped by any number of columns, as a tree of group rows over data rows.
// Columns are the adapter's column IDs. Every change of the adapter rebuilds
// the tree in one reset, so a bracketed fill repaints once.
class TGridRowModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    using TColumnLookup = std::function<const TGridColumn*(int columnId)>;

    explicit TGridRowModel(TColumnLookup lookup, QObject* parent = nullptr);
    ~TGridRowModel() override;

    void SetSourceModel(TGridDataSource* source);
    TGridDataSource* SourceModel() const { return m_source; }

    void SetGroupColumns(const QList<int>& columnIds);
    QList<int> GroupColumns() const { return m_groupColumns; }
    void SetGroupSummaries(const std::vector<TGridSummary>& summaries);
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    // Re-reads every value (after a record was changed in place).
    void Rebuild();

    int RecordIndex(const QModelIndex& index) const; // -1 for group rows
    bool IsGroupRow(const QModelIndex& index) const;
    QModelIndex IndexOfRecord(int recordIndex, int column = 0) const;
    QList<QModelIndex> GroupIndexes() const; // every group row, outer before inner

    // Every row in tree order as if every group were expanded. The visitor
    // gets a group row (record -1, its text and level) or a data row
    // (its record index); it returns false to stop.
    using TRowVisitor = std::function<bool(int record, int level, const QString& groupText)>;
    void VisitRows(const TRowVisitor& visitor) const;
    int TotalRowCount() const; // group rows plus data rows

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The column captions changed.
    void CaptionsChanged();

private:
    struct TNode;

    TNode* NodeOf(const QModelIndex& index) const; // the group node of a group row
    TNode* ParentNodeOf(const QModelIndex& index) const;
    void BuildTree();
    void BuildLevel(TNode& node, std::vector<int> records, int level);
    void Summarise(TNode& node);
    QString GroupText(const TNode& node) const;
    void VisitNode(const TNode& node, const TRowVisitor& visitor, bool& go) const;

    TColumnLookup m_lookup;
    QPointer<TGridDataSource> m_source;
    QList<int> m_groupColumns;
    std::vector<TGridSummary> m_groupSummaries;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_columnCount = 0;
    std::unique_ptr<TNode> m_root;
    // Per record: the node that holds it and its row there.
    std::vector<TNode*> m_recordParent;
    std::vector<int> m_recordRow;
    int m_groupRowCount = 0;
};
