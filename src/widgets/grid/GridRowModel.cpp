#include "widgets/grid/GridRowModel.h"

#include "core/FloatFormat.h"
#include "records/GridDataSource.h"
#include "widgets/grid/GridColor.h"
#include "widgets/grid/GridColumn.h"
#include "widgets/grid/GridRoles.h"

#include <QBrush>
#include <QFont>
#include <algorithm>

struct TGridRowModel::TNode
{
    TNode* Parent = nullptr;
    int RowInParent = 0;
    int Level = -1; // -1 for the root
    int ColumnId = -1;
    QVariant Value;
    std::vector<std::unique_ptr<TNode>> Groups; // child groups, or
    std::vector<int> Records;                   // the data rows of an innermost group
    int Count = 0;
    std::vector<double> Sums; // one per group sum summary, in order

    int ChildCount() const { return Groups.empty() ? static_cast<int>(Records.size()) : static_cast<int>(Groups.size()); }
};

namespace {

// A value prepared for comparison: numbers by value, everything else by text
// without regard to case; no value sorts first.
struct TSortKey
{
    enum TType { None, Numeric, Textual } Kind = None;
    double Number = 0.0;
    QString Text;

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

std::vector<TSortKey> KeysOf(const TGridDataSource& source, int columnId)
{
    std::vector<TSortKey> keys(static_cast<size_t>(source.RowCount()));
    for (int row = 0; row < source.RowCount(); ++row)
        keys[static_cast<size_t>(row)] = TSortKey::Of(source.CellValue(row, columnId));
    return keys;
}

void SortRecords(std::vector<int>& records, const std::vector<TSortKey>& keys, Qt::SortOrder order)
{
    std::stable_sort(records.begin(), records.end(), [&](int a, int b) {
        const int c = keys[static_cast<size_t>(a)].Compare(keys[static_cast<size_t>(b)]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
}

} // namespace

TGridRowModel::TGridRowModel(TColumnLookup lookup, QObject* parent)
    : QAbstractItemModel(parent), m_lookup(std::move(lookup)), m_root(std::make_unique<TNode>())
{
}

TGridRowModel::~TGridRowModel() = default;

void TGridRowModel::SetSourceModel(TGridDataSource* source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        // Adapters reset on every list change; anything else is rare. Each
        // rebuilds the tree once.
        connect(m_source, &QAbstractItemModel::modelReset, this, &TGridRowModel::Rebuild);
        connect(m_source, &QAbstractItemModel::layoutChanged, this, &TGridRowModel::Rebuild);
        connect(m_source, &QAbstractItemModel::rowsInserted, this, &TGridRowModel::Rebuild);
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, &TGridRowModel::Rebuild);
        connect(m_source, &QAbstractItemModel::columnsInserted, this, &TGridRowModel::Rebuild);
        connect(m_source, &QAbstractItemModel::columnsRemoved, this, &TGridRowModel::Rebuild);
        connect(m_source, &QAbstractItemModel::dataChanged, this, &TGridRowModel::Rebuild);
        connect(m_source, &QObject::destroyed, this, &TGridRowModel::Rebuild);
    }
    Rebuild();
}

void TGridRowModel::SetGroupColumns(const QList<int>& columnIds)
{
    if (columnIds == m_groupColumns)
        return;
    m_groupColumns = columnIds;
    Rebuild();
}

void TGridRowModel::SetGroupSummaries(const std::vector<TGridSummary>& summaries)
{
    m_groupSummaries = summaries;
    Rebuild();
}

void TGridRowModel::sort(int column, Qt::SortOrder order)
{
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    Rebuild();
}

void TGridRowModel::Rebuild()
{
    beginResetModel();
    BuildTree();
    endResetModel();
}

void TGridRowModel::CaptionsChanged()
{
    if (m_columnCount > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columnCount - 1);
    if (m_groupRowCount > 0)
        Rebuild(); // group rows carry the captions of their columns
}

void TGridRowModel::BuildTree()
{
    m_root = std::make_unique<TNode>();
    m_recordParent.clear();
    m_recordRow.clear();
    m_groupRowCount = 0;
    m_columnCount = m_source ? m_source->columnCount() : 0;
    const int rows = m_source ? m_source->rowCount() : 0;
    std::vector<int> records(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        records[static_cast<size_t>(i)] = i;
    if (m_source && m_sortColumn >= 0 && m_sortColumn < m_columnCount)
        SortRecords(records, KeysOf(*m_source, m_sortColumn), m_sortOrder);
    m_recordParent.assign(static_cast<size_t>(rows), nullptr);
    m_recordRow.assign(static_cast<size_t>(rows), -1);
    BuildLevel(*m_root, std::move(records), 0);
}

void TGridRowModel::BuildLevel(TNode& node, std::vector<int> records, int level)
{
    node.Count = static_cast<int>(records.size());
    const bool grouped = level < m_groupColumns.size() && m_groupColumns.at(level) < m_columnCount;
    if (!grouped) {
        node.Records = std::move(records);
        for (size_t row = 0; row < node.Records.size(); ++row) {
            m_recordParent[static_cast<size_t>(node.Records[row])] = &node;
            m_recordRow[static_cast<size_t>(node.Records[row])] = static_cast<int>(row);
        }
        Summarise(node);
        return;
    }
    const int columnId = m_groupColumns.at(level);
    std::vector<TSortKey> keys(static_cast<size_t>(m_source->RowCount()));
    for (int record : records)
        keys[static_cast<size_t>(record)] = TSortKey::Of(m_source->CellValue(record, columnId));
    // Groups in value order (the sort order when sorted by this column); the
    // records inside keep their sorted order.
    SortRecords(records, keys, columnId == m_sortColumn ? m_sortOrder : Qt::AscendingOrder);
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
        group->Value = m_source->CellValue(records[begin], columnId);
        ++m_groupRowCount;
        BuildLevel(*group, std::vector<int>(records.begin() + static_cast<std::ptrdiff_t>(begin),
                                            records.begin() + static_cast<std::ptrdiff_t>(end)),
                   level + 1);
        node.Groups.push_back(std::move(group));
        begin = end;
    }
    Summarise(node);
}

void TGridRowModel::Summarise(TNode& node)
{
    node.Sums.assign(m_groupSummaries.size(), 0.0);
    for (size_t i = 0; i < m_groupSummaries.size(); ++i) {
        const TGridSummary& summary = m_groupSummaries[i];
        if (summary.Kind != TGridSummary::TKind::Sum)
            continue;
        if (!node.Groups.empty()) {
            for (const auto& group : node.Groups)
                node.Sums[i] += group->Sums[i];
        } else {
            for (int record : node.Records)
                node.Sums[i] += m_source->CellValue(record, summary.ColumnId).toDouble();
        }
    }
}

QString TGridRowModel::GroupText(const TNode& node) const
{
    const TGridColumn* column = m_lookup(node.ColumnId);
    QString text = column ? column->Caption() + QStringLiteral(": ") + column->DisplayText(node.Value)
                          : node.Value.toString();
    QStringList summaries;
    for (size_t i = 0; i < m_groupSummaries.size(); ++i) {
        const TGridSummary& summary = m_groupSummaries[i];
        const double value = summary.Kind == TGridSummary::TKind::Count ? node.Count : node.Sums[i];
        summaries << FormatFloat(summary.DisplayFormat, value);
    }
    // Without a count among the summaries, the row count is still shown.
    const bool hasCount = std::any_of(m_groupSummaries.begin(), m_groupSummaries.end(), [](const TGridSummary& s) {
        return s.Kind == TGridSummary::TKind::Count;
    });
    if (!hasCount)
        summaries.prepend(QString::number(node.Count));
    return text + QStringLiteral(" (") + summaries.join(QStringLiteral(", ")) + QLatin1Char(')');
}

TGridRowModel::TNode* TGridRowModel::ParentNodeOf(const QModelIndex& index) const
{
    return static_cast<TNode*>(index.internalPointer());
}

TGridRowModel::TNode* TGridRowModel::NodeOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return m_root.get();
    TNode* parent = ParentNodeOf(index);
    if (parent->Groups.empty() || index.row() >= static_cast<int>(parent->Groups.size()))
        return nullptr;
    return parent->Groups[static_cast<size_t>(index.row())].get();
}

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

QModelIndex TGridRowModel::IndexOfRecord(int recordIndex, int column) const
{
    if (recordIndex < 0 || recordIndex >= static_cast<int>(m_recordParent.size()) || column < 0
        || column >= m_columnCount)
        return QModelIndex();
    TNode* parent = m_recordParent[static_cast<size_t>(recordIndex)];
    return createIndex(m_recordRow[static_cast<size_t>(recordIndex)], column, parent);
}

QList<QModelIndex> TGridRowModel::GroupIndexes() const
{
    QList<QModelIndex> result;
    std::function<void(const TNode&)> collect = [&](const TNode& node) {
        for (const auto& group : node.Groups) {
            result << createIndex(group->RowInParent, 0, const_cast<TNode*>(&node));
            collect(*group);
        }
    };
    collect(*m_root);
    return result;
}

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
        go = visitor(record, static_cast<int>(m_groupColumns.size()), QString());
    }
}

void TGridRowModel::VisitRows(const TRowVisitor& visitor) const
{
    bool go = true;
    VisitNode(*m_root, visitor, go);
}

int TGridRowModel::TotalRowCount() const
{
    return m_groupRowCount + static_cast<int>(m_recordParent.size());
}

QModelIndex TGridRowModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= m_columnCount || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    TNode* node = NodeOf(parent);
    if (!node || row >= node->ChildCount())
        return QModelIndex();
    return createIndex(row, column, node);
}

QModelIndex TGridRowModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    TNode* parent = ParentNodeOf(child);
    if (parent == m_root.get())
        return QModelIndex();
    return createIndex(parent->RowInParent, 0, parent->Parent);
}

int TGridRowModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const TNode* node = NodeOf(parent);
    return node ? node->ChildCount() : 0;
}

int TGridRowModel::columnCount(const QModelIndex&) const
{
    return m_columnCount;
}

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
    if (record < 0 || !m_source || record >= m_source->RowCount())
        return QVariant();
    const TGridColumn* column = m_lookup(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        if (column && column->Kind() == TColumnKind::Check)
            return QVariant();
        const QVariant value = m_source->CellValue(record, index.column());
        return column ? column->DisplayText(value) : value.toString();
    }
    case Qt::CheckStateRole:
        if (column && column->Kind() == TColumnKind::Check)
            return m_source->CellValue(record, index.column()).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        return column ? QVariant(column->Alignment()) : QVariant();
    case GridRoles::RawValueRole: return m_source->CellValue(record, index.column());
    case GridRoles::RecordIndexRole: return record;
    case GridRoles::IsGroupRole: return false;
    default: return QVariant();
    }
}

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

Qt::ItemFlags TGridRowModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
