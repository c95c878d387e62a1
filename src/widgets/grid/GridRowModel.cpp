/*
 * Shows a flat source model as a tree of group rows over data rows, sorted by one column and
 * grouped by a list of columns. BuildTree reads every record's sort and group values through
 * RawValue. It sorts the record numbers, then BuildLevel splits runs of equal keys into TNode
 * groups level by level and fills m_recordParent and m_recordRow so a record maps back to its row.
 * Sums are built bottom-up. Every model index carries the node that holds its row as its internal
 * pointer, and BuildTree frees all nodes, so indexes from before a rebuild must be turned into
 * record numbers or key paths first, as Relayout does. Source signals either open and close one
 * reset (guarded by m_resetting), relayout, or resum the touched groups.
 */
#include "widgets/grid/GridRowModel.h"

#include "core/FloatFormat.h"
#include "widgets/grid/GridColor.h"
#include "widgets/grid/GridColumn.h"
#include "widgets/grid/GridRoles.h"

#include <QBrush>
#include <QFont>
#include <algorithm>
#include <cmath>
#include <limits>

// A value prepared for comparison: numbers by value, everything else by text
// without regard to case; no value sorts first.
struct TGridRowModel::TSortKey
{
    // Kinds order as declared: an invalid value sorts before any number, and any number sorts
    // before any text.
    enum TType { None, Numeric, Textual } Kind = None;
    double Number = 0.0;
    QString Text;

    // For example, Int 3 and Bool true give Numeric 3.0 and 1.0, while the string "3" gives
    // Textual, so it sorts after every number. Types not listed here compare by their toString
    // text.
    static TSortKey Of(const QVariant& value)
    {
        TSortKey key;
        if (!value.isValid())
            return key;
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Double:
        case QMetaType::Bool:
            key.Kind = Numeric;
            key.Number = value.toDouble();
            break;
        default:
            key.Kind = Textual;
            key.Text = value.toString();
        }
        return key;
    }

    // Returns negative, zero or positive. Text compares without case, so "abc" and "ABC" are equal
    // and fall into one group.
    int Compare(const TSortKey& other) const
    {
        if (Kind != other.Kind)
            return Kind < other.Kind ? -1 : 1;
        if (Kind == Numeric)
            return Number < other.Number ? -1 : (Number > other.Number ? 1 : 0);
        if (Kind == Textual)
            return QString::compare(Text, other.Text, Qt::CaseInsensitive);
        return 0;
    }
};

// A node fills either Groups or Records, depending on whether BuildLevel reached the last grouping
// level. The root has no Parent and Level -1.
struct TGridRowModel::TNode
{
    TNode* Parent = nullptr;
    // Position in the parent's Groups, used as the row of the group's model index.
    int RowInParent = 0;
    int Level = -1; // -1 for the root
    int ColumnId = -1;
    QVariant Value;
    TSortKey Key;                               // what the group's rows share
    std::vector<std::unique_ptr<TNode>> Groups; // child groups, or
    std::vector<int> Records;                   // the data rows of an innermost group
    // Records under this node at every depth.
    int Count = 0;
    std::vector<double> Sums;     // one per summary; sum and ratio (dividend) summaries fill theirs
    std::vector<double> Divisors; // one per summary; ratio summaries fill theirs

    // The number of view rows directly under this node.
    int ChildCount() const { return Groups.empty() ? static_cast<int>(Records.size()) : static_cast<int>(Groups.size()); }
};

namespace {

// Keys are indexed by record number, not by position. The sort is stable, so records with equal
// keys keep their earlier order; BuildLevel relies on this to keep the sort column's order inside
// each group.
template <class Key>
void SortRecords(std::vector<int>& records, const std::vector<Key>& keys, Qt::SortOrder order)
{
    std::stable_sort(records.begin(), records.end(), [&](int a, int b) {
        const int c = keys[static_cast<size_t>(a)].Compare(keys[static_cast<size_t>(b)]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
}

} // namespace

// The root starts empty with no source; BuildTree runs once a source is set.
TGridRowModel::TGridRowModel(TColumnLookup lookup, QObject* parent)
    : QAbstractProxyModel(parent), m_lookup(std::move(lookup)), m_root(std::make_unique<TNode>())
{
}

TGridRowModel::~TGridRowModel() = default;

// The whole switch is one reset. m_resetting is set so that Relayout and BeginSourceReset do
// nothing until the new tree is built. Connections to the old source are cut first so it no longer
// drives this model.
void TGridRowModel::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    m_resetting = true;
    for (const QMetaObject::Connection& connection : m_sourceConnections)
        disconnect(connection);
    m_sourceConnections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // Connections are kept so the next setSourceModel can cut exactly these.
        const auto add = [this](QMetaObject::Connection connection) { m_sourceConnections.push_back(connection); };
        using M = QAbstractItemModel;
        // Changes of the rows' number or order: one reset, its two halves
        // around the source's.
        add(connect(source, &M::modelAboutToBeReset, this, &TGridRowModel::BeginSourceReset));
        add(connect(source, &M::modelReset, this, &TGridRowModel::EndSourceReset));
        add(connect(source, &M::rowsAboutToBeInserted, this, &TGridRowModel::BeginSourceReset));
        add(connect(source, &M::rowsInserted, this, &TGridRowModel::EndSourceReset));
        add(connect(source, &M::rowsAboutToBeRemoved, this, &TGridRowModel::BeginSourceReset));
        add(connect(source, &M::rowsRemoved, this, &TGridRowModel::EndSourceReset));
        add(connect(source, &M::rowsAboutToBeMoved, this, &TGridRowModel::BeginSourceReset));
        add(connect(source, &M::rowsMoved, this, &TGridRowModel::EndSourceReset));
        add(connect(source, &M::columnsAboutToBeInserted, this, &TGridRowModel::BeginSourceReset));
        add(connect(source, &M::columnsInserted, this, &TGridRowModel::EndSourceReset));
        add(connect(source, &M::columnsAboutToBeRemoved, this, &TGridRowModel::BeginSourceReset));
        add(connect(source, &M::columnsRemoved, this, &TGridRowModel::EndSourceReset));
        add(connect(source, &M::columnsAboutToBeMoved, this, &TGridRowModel::BeginSourceReset));
        add(connect(source, &M::columnsMoved, this, &TGridRowModel::EndSourceReset));
        add(connect(source, &M::layoutAboutToBeChanged, this, &TGridRowModel::BeginSourceReset));
        add(connect(source, &M::layoutChanged, this, &TGridRowModel::EndSourceReset));
        // Value edits take a lighter path than a reset.
        add(connect(source, &M::dataChanged, this, &TGridRowModel::OnSourceDataChanged));
        // Clears the tree without reading from the dying source.
        add(connect(source, &QObject::destroyed, this, &TGridRowModel::OnSourceDestroyed));
    }
    // The tree is built before endResetModel, so views read the new rows when they query again.
    BuildTree();
    m_resetting = false;
    endResetModel();
}

// A second begin while a reset is open is ignored, so beginResetModel and endResetModel stay
// paired.
void TGridRowModel::BeginSourceReset()
{
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

// Only closes a reset this model opened; an end without its begin is ignored.
void TGridRowModel::EndSourceReset()
{
    if (!m_resetting)
        return;
    BuildTree();
    m_resetting = false;
    endResetModel();
}

void TGridRowModel::OnSourceDestroyed()
{
    // The source is only a QObject by now: nothing may be read from it.
    BeginSourceReset();
    // The empty root gets zeroed sums sized to the summaries, because ValueOf indexes Sums[i] and
    // Divisors[i] directly. The footer then reads count 0, sums 0 and ratios NaN.
    m_root = std::make_unique<TNode>();
    m_root->Sums.assign(m_summaries.size(), 0.0);
    m_root->Divisors.assign(m_summaries.size(), 0.0);
    m_recordParent.clear();
    m_recordRow.clear();
    m_groupRowCount = 0;
    m_columnCount = 0;
    m_resetting = false;
    endResetModel();
    emit SummariesChanged();
}

// An unchanged list does nothing. Otherwise the rows move in a layout change that keeps persistent
// indexes.
void TGridRowModel::SetGroupColumns(const QList<int>& columnIds)
{
    if (columnIds == m_groupColumns)
        return;
    m_groupColumns = columnIds;
    Relayout();
}

// Summaries change neither order nor grouping, so the existing tree is only resummed. Group rows
// are refreshed because their text holds the group summaries.
void TGridRowModel::SetSummaries(const std::vector<TGridSummary>& summaries)
{
    m_summaries = summaries;
    SummariseAll(*m_root);
    EmitGroupRowsChanged(*m_root);
    emit SummariesChanged();
}

// Out-of-range i gives 0.
double TGridRowModel::SummaryValue(size_t i) const
{
    if (i >= m_summaries.size())
        return 0.0;
    return ValueOf(*m_root, i);
}

// For example, a ratio whose dividend sums to 30 and divisor to 120, with Scale 100, gives 30 /
// 120 * 100 = 25.
double TGridRowModel::ValueOf(const TNode& node, size_t i) const
{
    const TGridSummary& summary = m_summaries[i];
    switch (summary.Kind) {
    case TGridSummary::TKind::Count:
        return node.Count;
    case TGridSummary::TKind::Sum:
        return node.Sums[i];
    case TGridSummary::TKind::Ratio:
        return node.Divisors[i] == 0.0 ? std::numeric_limits<double>::quiet_NaN()
                                       : node.Sums[i] / node.Divisors[i] * summary.Scale;
    }
    return 0.0;
}

// A repeated request does nothing. A column outside the source's range leaves the records in
// source order, since BuildTree ignores it.
void TGridRowModel::sort(int column, Qt::SortOrder order)
{
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    Relayout();
}

void TGridRowModel::Relayout()
{
    if (m_resetting) // the tree is built once the reset ends
        return;
    // Only rows move, group rows come and go; the columns stay as they are.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Where each persistent index was: a data row by its record, a group
    // row by the (column, value) of itself and its outer groups.
    struct TPlace
    {
        int Record = -1;
        int Column = 0;
        std::vector<std::pair<int, TSortKey>> Path;
    };
    // Captured before BuildTree frees the nodes these indexes point into. Each is kept as a record
    // number or a key path, never as a pointer.
    const QModelIndexList before = persistentIndexList();
    std::vector<TPlace> places(static_cast<size_t>(before.size()));
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QModelIndex& index = before.at(i);
        TPlace& place = places[static_cast<size_t>(i)];
        place.Column = index.column();
        // Non-null only for group rows; data rows fall to the record branch.
        if (const TNode* group = NodeOf(index)) {
            // Walks up to, but not including, the root, then reverses so the outermost group comes
            // first.
            for (const TNode* node = group; node->Parent; node = node->Parent)
                place.Path.emplace_back(node->ColumnId, node->Key);
            std::reverse(place.Path.begin(), place.Path.end());
        } else {
            place.Record = RecordIndex(index);
        }
    }

    // From here every old index and node pointer is invalid.
    BuildTree();

    // Descends level by level, matching both column and key. If regrouping removed the value or
    // reordered the columns, the path fails and the persistent index becomes invalid.
    const auto findGroup = [this](const TPlace& place) -> QModelIndex {
        const TNode* node = m_root.get();
        for (const auto& [columnId, key] : place.Path) {
            const auto it = std::find_if(node->Groups.begin(), node->Groups.end(), [&](const auto& group) {
                return group->ColumnId == columnId && group->Key.Compare(key) == 0;
            });
            if (it == node->Groups.end())
                return QModelIndex(); // the group is gone
            node = it->get();
        }
        return IndexOfNode(*node, place.Column);
    };
    QModelIndexList after;
    after.reserve(before.size());
    for (const TPlace& place : places)
        after << (place.Path.empty() ? IndexOfRecord(place.Record, place.Column) : findGroup(place));
    // Qt requires the persistent indexes to be remapped before layoutChanged.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TGridRowModel::OnSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // During a reset the tree is rebuilt at its end anyway. The source is flat, so changes under a
    // parent are ignored.
    if (m_resetting || !topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid())
        return;
    // The range is clamped to real records and columns. For example, rows 5 to 99 with 10 records
    // become rows 5 to 9.
    const int firstRow = std::max(0, topLeft.row());
    const int lastRow = std::min(bottomRight.row(), RecordCount() - 1);
    const int left = std::max(0, topLeft.column());
    const int right = std::min(bottomRight.column(), m_columnCount - 1);
    if (firstRow > lastRow || left > right)
        return;
    // Column IDs are source column numbers, so a column ID can be tested against the changed
    // columns directly.
    const auto touched = [left, right](int columnId) { return columnId >= left && columnId <= right; };
    if (touched(m_sortColumn) || std::any_of(m_groupColumns.begin(), m_groupColumns.end(), touched)) {
        // The changed rows may belong elsewhere now, or in other groups.
        Relayout();
        // The group texts and sums may have changed even where no row moved.
        EmitGroupRowsChanged(*m_root);
    } else {
        // Only the sums of the groups that hold the changed rows move.
        std::vector<TNode*> leaves;
        // The innermost nodes that hold a changed record, each listed once so it is resummed once.
        for (int record = firstRow; record <= lastRow; ++record)
            leaves.push_back(m_recordParent[static_cast<size_t>(record)]);
        std::sort(leaves.begin(), leaves.end());
        leaves.erase(std::unique(leaves.begin(), leaves.end()), leaves.end());
        for (TNode* leaf : leaves)
            SummariseRecords(*leaf);
        // Outer groups after every inner one they sum is up to date.
        for (TNode* leaf : leaves)
            for (TNode* node = leaf->Parent; node; node = node->Parent)
                SummariseGroups(*node);
        // Every group from each leaf up, excluding the root. With no grouping the leaf is the root
        // and there is no group row to refresh.
        std::vector<const TNode*> groups;
        for (const TNode* leaf : leaves)
            for (const TNode* node = leaf; node->Parent; node = node->Parent)
                groups.push_back(node);
        std::sort(groups.begin(), groups.end());
        groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
        for (const TNode* group : groups)
            emit dataChanged(IndexOfNode(*group, 0), IndexOfNode(*group, m_columnCount - 1));
    }
    // Changed records may be scattered across groups, so each row is signalled on its own.
    for (int record = firstRow; record <= lastRow; ++record)
        emit dataChanged(IndexOfRecord(record, left), IndexOfRecord(record, right));
    emit SummariesChanged();
}

void TGridRowModel::CaptionsChanged()
{
    // Skipped with no columns, where the last section would be -1.
    if (m_columnCount > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columnCount - 1);
    // Existing comment covers it.
    EmitGroupRowsChanged(*m_root); // group rows carry the captions of their columns
}

void TGridRowModel::EmitGroupRowsChanged(const TNode& node)
{
    // With no columns the last column would be -1, so nothing is signalled.
    if (m_columnCount == 0)
        return;
    // Each group's whole row is signalled, then its inner groups, depth first.
    for (const auto& group : node.Groups) {
        emit dataChanged(IndexOfNode(*group, 0), IndexOfNode(*group, m_columnCount - 1));
        EmitGroupRowsChanged(*group);
    }
}

// The source column is the column ID. Without a source the value is invalid, which TSortKey treats
// as None.
QVariant TGridRowModel::RawValue(int recordIndex, int columnId) const
{
    const QAbstractItemModel* source = sourceModel();
    return source ? source->data(source->index(recordIndex, columnId), GridRoles::RawValueRole) : QVariant();
}

// One key per record, indexed by record number. The size comes from m_recordParent, so BuildTree
// must size that table first.
std::vector<TGridRowModel::TSortKey> TGridRowModel::KeysOf(int columnId) const
{
    std::vector<TSortKey> keys(m_recordParent.size());
    for (size_t record = 0; record < keys.size(); ++record)
        keys[record] = TSortKey::Of(RawValue(static_cast<int>(record), columnId));
    return keys;
}

// Order matters: the per-record tables are sized before KeysOf reads their size, and records are
// sorted before grouping so that the stable group sort keeps the sort order.
void TGridRowModel::BuildTree()
{
    m_root = std::make_unique<TNode>();
    m_groupRowCount = 0;
    const QAbstractItemModel* source = sourceModel();
    m_columnCount = source ? source->columnCount() : 0;
    const int rows = source ? source->rowCount() : 0;
    m_recordParent.assign(static_cast<size_t>(rows), nullptr);
    m_recordRow.assign(static_cast<size_t>(rows), -1);
    std::vector<int> records(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        records[static_cast<size_t>(i)] = i;
    if (m_sortColumn >= 0 && m_sortColumn < m_columnCount)
        SortRecords(records, KeysOf(m_sortColumn), m_sortOrder);
    // Each grouping level's keys, read once for every record.
    std::vector<std::vector<TSortKey>> levelKeys;
    // An out-of-range column stops grouping at that level. For example, with 10 columns, groups
    // {2, 40, 1} group by column 2 only.
    for (int columnId : std::as_const(m_groupColumns)) {
        if (columnId < 0 || columnId >= m_columnCount)
            break;
        levelKeys.push_back(KeysOf(columnId));
    }
    BuildLevel(*m_root, std::move(records), 0, levelKeys);
}

// Records are taken by value, so each call owns its slice.
void TGridRowModel::BuildLevel(TNode& node, std::vector<int> records, int level,
                               const std::vector<std::vector<TSortKey>>& levelKeys)
{
    node.Count = static_cast<int>(records.size());
    // The innermost level stores its records and records each one's row for IndexOfRecord.
    if (level >= static_cast<int>(levelKeys.size())) {
        node.Records = std::move(records);
        for (size_t row = 0; row < node.Records.size(); ++row) {
            m_recordParent[static_cast<size_t>(node.Records[row])] = &node;
            m_recordRow[static_cast<size_t>(node.Records[row])] = static_cast<int>(row);
        }
        SummariseRecords(node);
        return;
    }
    const int columnId = m_groupColumns.at(level);
    const std::vector<TSortKey>& keys = levelKeys[static_cast<size_t>(level)];
    // Groups in value order (the sort order when sorted by this column); the
    // records inside keep their sorted order.
    SortRecords(records, keys, columnId == m_sortColumn ? m_sortOrder : Qt::AscendingOrder);
    // Splits the sorted records into runs of equal keys. For example, keys A, A, B give groups
    // [0,2) and [2,3).
    size_t begin = 0;
    while (begin < records.size()) {
        size_t end = begin + 1;
        const TSortKey& key = keys[static_cast<size_t>(records[begin])];
        while (end < records.size() && key.Compare(keys[static_cast<size_t>(records[end])]) == 0)
            ++end;
        auto group = std::make_unique<TNode>();
        group->Parent = &node;
        group->RowInParent = static_cast<int>(node.Groups.size());
        group->Level = level;
        group->ColumnId = columnId;
        // The shown value is the first record's. With text compared without case, a group of "abc"
        // and "ABC" shows whichever comes first.
        group->Value = RawValue(records[begin], columnId);
        group->Key = key;
        ++m_groupRowCount;
        BuildLevel(*group,
                   std::vector<int>(records.begin() + static_cast<std::ptrdiff_t>(begin),
                                    records.begin() + static_cast<std::ptrdiff_t>(end)),
                   level + 1, levelKeys);
        // RowInParent was taken from Groups.size() before this push, so it equals the group's
        // final position.
        node.Groups.push_back(std::move(group));
        begin = end;
    }
    // Runs only after every child group has its sums.
    SummariseGroups(node);
}

void TGridRowModel::SummariseRecords(TNode& node)
{
    node.Sums.assign(m_summaries.size(), 0.0);
    node.Divisors.assign(m_summaries.size(), 0.0);
    for (size_t i = 0; i < m_summaries.size(); ++i) {
        const TGridSummary& summary = m_summaries[i];
        if (summary.Kind == TGridSummary::TKind::Count)
            continue;
        if (summary.Kind == TGridSummary::TKind::Sum) {
            for (int record : node.Records)
                node.Sums[i] += RawValue(record, summary.ColumnId).toDouble();
            continue;
        }
        for (int record : node.Records) {
            node.Sums[i] += RawValue(record, summary.DividendColumnId).toDouble();
            node.Divisors[i] += RawValue(record, summary.DivisorColumnId).toDouble();
        }
    }
}

// Totals are added rather than ratios averaged. For example, children at 1/2 and 3/6 give 4/8.
void TGridRowModel::SummariseGroups(TNode& node)
{
    node.Sums.assign(m_summaries.size(), 0.0);
    node.Divisors.assign(m_summaries.size(), 0.0);
    for (size_t i = 0; i < m_summaries.size(); ++i) {
        for (const auto& group : node.Groups) {
            node.Sums[i] += group->Sums[i];
            node.Divisors[i] += group->Divisors[i];
        }
    }
}

// Post-order: children are summed before their parent. A node with no groups, including an empty
// root, is summed from its records.
void TGridRowModel::SummariseAll(TNode& node)
{
    if (node.Groups.empty()) {
        SummariseRecords(node);
        return;
    }
    for (const auto& group : node.Groups)
        SummariseAll(*group);
    SummariseGroups(node);
}

// The text is the caption and value, followed by the group-place summaries in brackets, such as
// "Caption: value (12, <sum>)" when there is no count summary, 12 records and one sum. Without a
// column, the value's plain text is used.
QString TGridRowModel::GroupText(const TNode& node) const
{
    const TGridColumn* column = m_lookup(node.ColumnId);
    QString text = column ? column->Caption() + QStringLiteral(": ") + column->DisplayText(node.Value)
                          : node.Value.toString();
    QStringList summaries;
    bool hasCount = false;
    for (size_t i = 0; i < m_summaries.size(); ++i) {
        const TGridSummary& summary = m_summaries[i];
        if (summary.Place != TGridSummary::TPlace::Group)
            continue;
        hasCount = hasCount || summary.Kind == TGridSummary::TKind::Count;
        // A ratio without a divisor has no value: left out rather than shown as 0.
        if (const double value = ValueOf(node, i); !std::isnan(value))
            summaries << FormatFloat(summary.DisplayFormat, value);
    }
    // Without a count among the summaries, the row count is still shown.
    if (!hasCount)
        summaries.prepend(QString::number(node.Count));
    return text + QStringLiteral(" (") + summaries.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The pointer is the node that holds the row, not the row's own node. It stays valid only until
// the next BuildTree.
TGridRowModel::TNode* TGridRowModel::ParentNodeOf(const QModelIndex& index) const
{
    return static_cast<TNode*>(index.internalPointer());
}

// An invalid index stands for the root. A data row has no node of its own, so it gives null.
TGridRowModel::TNode* TGridRowModel::NodeOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return m_root.get();
    TNode* parent = ParentNodeOf(index);
    if (parent->Groups.empty() || index.row() >= static_cast<int>(parent->Groups.size()))
        return nullptr;
    return parent->Groups[static_cast<size_t>(index.row())].get();
}

QModelIndex TGridRowModel::IndexOfNode(const TNode& group, int column) const
{
    return createIndex(group.RowInParent, column, group.Parent);
}

// Indexes of other models are rejected before their internal pointer is read.
int TGridRowModel::RecordIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    const TNode* parent = ParentNodeOf(index);
    if (!parent->Groups.empty() || index.row() >= static_cast<int>(parent->Records.size()))
        return -1;
    return parent->Records[static_cast<size_t>(index.row())];
}

bool TGridRowModel::IsGroupRow(const QModelIndex& index) const
{
    return index.isValid() && !ParentNodeOf(index)->Groups.empty();
}

// Uses the per-record tables, so no tree walk is needed.
QModelIndex TGridRowModel::IndexOfRecord(int recordIndex, int column) const
{
    if (recordIndex < 0 || recordIndex >= RecordCount() || column < 0 || column >= m_columnCount)
        return QModelIndex();
    TNode* parent = m_recordParent[static_cast<size_t>(recordIndex)];
    return createIndex(m_recordRow[static_cast<size_t>(recordIndex)], column, parent);
}

// Pre-order, so each group comes before its inner groups.
QList<QModelIndex> TGridRowModel::GroupIndexes() const
{
    QList<QModelIndex> result;
    std::function<void(const TNode&)> collect = [&](const TNode& node) {
        for (const auto& group : node.Groups) {
            result << IndexOfNode(*group);
            collect(*group);
        }
    };
    collect(*m_root);
    return result;
}

// go is shared by reference, so a false from the visitor stops every level of the recursion.
void TGridRowModel::VisitNode(const TNode& node, const TRowVisitor& visitor, bool& go) const
{
    for (const auto& group : node.Groups) {
        if (!go)
            return;
        go = visitor(-1, group->Level, GroupText(*group));
        VisitNode(*group, visitor, go);
    }
    for (int record : node.Records) {
        if (!go)
            return;
        // A data row's level is the number of group columns.
        go = visitor(record, static_cast<int>(m_groupColumns.size()), QString());
    }
}

void TGridRowModel::VisitRows(const TRowVisitor& visitor) const
{
    bool go = true;
    VisitNode(*m_root, visitor, go);
}

// The same count of rows that VisitRows visits.
int TGridRowModel::TotalRowCount() const
{
    return m_groupRowCount + RecordCount();
}

// Group rows have no source row and map to an invalid index.
QModelIndex TGridRowModel::mapToSource(const QModelIndex& proxyIndex) const
{
    const int record = RecordIndex(proxyIndex);
    const QAbstractItemModel* source = sourceModel();
    return record >= 0 && source ? source->index(record, proxyIndex.column()) : QModelIndex();
}

// A source cell maps to its record's current place in the tree.
QModelIndex TGridRowModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.parent().isValid())
        return QModelIndex();
    return IndexOfRecord(sourceIndex.row(), sourceIndex.column());
}

QModelIndex TGridRowModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 has children, matching rowCount.
    if (row < 0 || column < 0 || column >= m_columnCount || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    TNode* node = NodeOf(parent);
    if (!node || row >= node->ChildCount())
        return QModelIndex();
    return createIndex(row, column, node);
}

// A group's own index is always in column 0.
QModelIndex TGridRowModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    TNode* parent = ParentNodeOf(child);
    if (parent == m_root.get())
        return QModelIndex();
    return IndexOfNode(*parent);
}

int TGridRowModel::rowCount(const QModelIndex& parent) const
{
    // Children hang off column 0 only.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const TNode* node = NodeOf(parent);
    return node ? node->ChildCount() : 0;
}

int TGridRowModel::columnCount(const QModelIndex&) const
{
    return m_columnCount;
}

bool TGridRowModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

// Returns the index itself instead of mapping through the source.
QModelIndex TGridRowModel::buddy(const QModelIndex& index) const
{
    return index;
}

// Group rows answer only their own roles; other roles give nothing, so sums are read from the
// text.
QVariant TGridRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (const TNode* group = NodeOf(index)) {
        switch (role) {
        case Qt::DisplayRole: return GroupText(*group);
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        case Qt::BackgroundRole: return QBrush(GridColor::GroupRow());
        case GridRoles::IsGroupRole: return true;
        case GridRoles::GroupLevelRole: return group->Level;
        case GridRoles::RecordIndexRole: return -1;
        default: return QVariant();
        }
    }
    const int record = RecordIndex(index);
    if (record < 0)
        return QVariant();
    const TGridColumn* column = m_lookup(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        // Check columns show their state, not text.
        if (column && column->Kind() == TColumnKind::Check)
            return QVariant();
        const QVariant value = RawValue(record, index.column());
        return column ? column->DisplayText(value) : value.toString();
    }
    case Qt::CheckStateRole:
        if (column && column->Kind() == TColumnKind::Check)
            return RawValue(record, index.column()).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        return column ? QVariant(column->Alignment()) : QVariant();
    case GridRoles::RawValueRole: return RawValue(record, index.column());
    case GridRoles::RecordIndexRole: return record;
    case GridRoles::IsGroupRole: return false;
    default: return QVariant();
    }
}

// The base version calls this model's data() for each role instead of reading the source's item
// data.
QMap<int, QVariant> TGridRowModel::itemData(const QModelIndex& index) const
{
    // This model's own roles, not the source's.
    return QAbstractItemModel::itemData(index);
}

// Vertical headers and out-of-range sections use the default behaviour.
QVariant TGridRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columnCount)
        return QAbstractItemModel::headerData(section, orientation, role);
    const TGridColumn* column = m_lookup(section);
    if (role == Qt::DisplayRole)
        return column ? column->Caption() : QString();
    if (role == Qt::TextAlignmentRole && column)
        return QVariant(column->HeaderAlignment());
    return QVariant();
}

// Rows can be selected but not edited, and checkboxes carry no user-checkable flag.
Qt::ItemFlags TGridRowModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
