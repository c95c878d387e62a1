#pragma once

#include <QSqlRecord>
#include <QVariant>
#include <QString>
#include <variant>
#include <vector>

// The column table of a record family: each property with its column name,
// in declaration order. Loading a record from a result row, writing it back
// and creating its table all walk this one list. A stored family names its
// table once, beside the list: `static constexpr const char* TableName`.

enum class EDateKind {
    None,           // not a date
    DateTime,       // date text; empty text is stored as NULL
    DateTimeOrZero, // date text; text that does not parse is stored as the date 0
};

template <class R>
struct TField
{
    const char* Name;
    std::variant<QString R::*, int R::*, double R::*> Member;
    EDateKind Date = EDateKind::None;
};

template <class R>
using TFieldList = std::vector<TField<R>>;

// The conversions of a value taken from its column: text that is not a number
// where a number is wanted throws EDatabaseError; NULL reads as empty text or 0.
QString TextOf(const QVariant& value);
QString DateTextOf(const QVariant& value);
int IntOf(const QVariant& value, const char* column);
double FloatOf(const QVariant& value, const char* column);

// A column that the result does not hold.
[[noreturn]] void ThrowMissingColumn(const char* column);

// Reads records from rows whose columns sit at known positions: the positions
// are looked up once per result instead of once per row and column.
template <class R>
class TFieldLoader
{
public:
    explicit TFieldLoader(const QSqlRecord& columns)
    {
        for (const TField<R>& field : R::Fields())
            m_positions.push_back(columns.indexOf(QLatin1String(field.Name)));
    }

    // For a result whose columns are the family's own, in the order of its
    // column table: no lookup by name at all.
    static TFieldLoader InFieldOrder()
    {
        TFieldLoader loader;
        for (size_t i = 0; i < R::Fields().size(); ++i)
            loader.m_positions.push_back(static_cast<int>(i));
        return loader;
    }

    // valueAt(position) gives the current row's value in that column.
    template <class ValueAt>
    void Load(R& record, const ValueAt& valueAt) const
    {
        const TFieldList<R>& fields = R::Fields();
        for (size_t i = 0; i < fields.size(); ++i) {
            const TField<R>& field = fields[i];
            if (m_positions[i] < 0)
                ThrowMissingColumn(field.Name);
            const QVariant value = valueAt(m_positions[i]);
            if (auto text = std::get_if<QString R::*>(&field.Member))
                record.*(*text) = field.Date == EDateKind::None ? TextOf(value) : DateTextOf(value);
            else if (auto whole = std::get_if<int R::*>(&field.Member))
                record.*(*whole) = IntOf(value, field.Name);
            else
                record.*(std::get<double R::*>(field.Member)) = FloatOf(value, field.Name);
        }
    }

private:
    TFieldLoader() = default;
    std::vector<int> m_positions;
};

// Fills a record from a row, field by field in declaration order; a failing
// column leaves the fields before it loaded and the rest as they were.
template <class R>
void LoadFields(R& record, const QSqlRecord& row)
{
    TFieldLoader<R>(row).Load(record, [&row](int position) { return row.value(position); });
}
