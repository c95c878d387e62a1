#pragma once

#include <QSqlRecord>
#include <QString>
#include <variant>
#include <vector>

// The column table of a record family: each property with its column name,
// in declaration order. Loading a record from a result row, writing it back
// and creating its table all walk this one list.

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

// Reading one column of a result row by name (case-insensitive). A missing
// column, or text that is not a number where a number is wanted, throws
// EDatabaseError; NULL reads as empty text or 0.
QString ReadText(const QSqlRecord& row, const char* column);
QString ReadDateText(const QSqlRecord& row, const char* column);
int ReadInt(const QSqlRecord& row, const char* column);
double ReadFloat(const QSqlRecord& row, const char* column);

// Fills a record from a row, field by field in declaration order; a failing
// column leaves the fields before it loaded and the rest as they were.
template <class R>
void LoadFields(R& record, const TFieldList<R>& fields, const QSqlRecord& row)
{
    for (const TField<R>& field : fields) {
        if (auto text = std::get_if<QString R::*>(&field.Member))
            record.*(*text) = field.Date == EDateKind::None ? ReadText(row, field.Name)
                                                            : ReadDateText(row, field.Name);
        else if (auto whole = std::get_if<int R::*>(&field.Member))
            record.*(*whole) = ReadInt(row, field.Name);
        else
            record.*(std::get<double R::*>(field.Member)) = ReadFloat(row, field.Name);
    }
}
