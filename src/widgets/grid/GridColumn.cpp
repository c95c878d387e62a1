/*
 * Holds one declared column of a TDataGrid, owned by the grid as its QObject parent. Setters store
 * a value and emit Changed, WidthChanged or VisibilityChanged, mostly only when the value differs,
 * for the grid to react to. The width is split in two: a chosen width set by SetWidth, and the
 * shown width, which SetWidth and the grid's own SetFittedWidth both change; clearing the chosen
 * width leaves the shown width until the grid fits it again. DisplayText turns a raw adapter value
 * into cell text by the column's kind and display format.
 */
#include "widgets/grid/GridColumn.h"

#include "core/FloatFormat.h"
#include "widgets/grid/DataGrid.h"

namespace {
// Numbers right-aligned, check flags centred, text and dates left-aligned, all vertically centred.
Qt::Alignment DefaultAlignment(TColumnKind kind)
{
    switch (kind) {
    case TColumnKind::Integer:
    case TColumnKind::Money: return Qt::AlignRight | Qt::AlignVCenter;
    case TColumnKind::Check: return Qt::AlignCenter;
    case TColumnKind::Text:
    case TColumnKind::Date: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}
} // namespace

TGridColumn::TGridColumn(TDataGrid* grid, const QString& name, int columnId, const QString& caption,
                         TColumnKind kind, const QString& displayFormat)
    : QObject(grid), m_columnId(columnId), m_kind(kind), m_caption(caption), m_displayFormat(displayFormat),
      m_alignment(DefaultAlignment(kind))
{
    setObjectName(name);
}

TDataGrid* TGridColumn::Grid() const
{
    // The cast holds because the constructor sets the grid as parent; a column given another
    // parent would break it.
    return static_cast<TDataGrid*>(parent());
}

void TGridColumn::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit Changed();
}

void TGridColumn::SetDisplayFormat(const QString& format)
{
    if (format == m_displayFormat)
        return;
    m_displayFormat = format;
    emit Changed();
}

void TGridColumn::SetAlignment(Qt::Alignment alignment)
{
    // Alignment setters always emit, even when the value is unchanged.
    m_alignment = alignment;
    emit Changed();
}

void TGridColumn::SetHeaderAlignment(Qt::Alignment alignment)
{
    m_headerAlignment = alignment;
    emit Changed();
}

void TGridColumn::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit VisibilityChanged(visible);
}

void TGridColumn::SetWidth(int width)
{
    // Non-positive widths are ignored; a valid one becomes the chosen width and is shown at once.
    if (width <= 0)
        return;
    m_chosenWidth = width;
    SetFittedWidth(width);
}

void TGridColumn::ClearChosenWidth()
{
    m_chosenWidth = 0;
}

void TGridColumn::SetFittedWidth(int width)
{
    // No signal for a non-positive or unchanged width.
    if (width <= 0 || width == m_width)
        return;
    m_width = width;
    emit WidthChanged(width);
}

QString TGridColumn::DisplayText(const QVariant& value) const
{
    // An invalid value, such as a missing field, shows as an empty cell.
    if (!value.isValid())
        return QString();
    switch (m_kind) {
    case TColumnKind::Integer:
        if (!m_displayFormat.isEmpty())
            return FormatFloat(m_displayFormat, value.toDouble());
        return QString::number(value.toLongLong());
    case TColumnKind::Money:
        if (!m_displayFormat.isEmpty())
            return FormatFloat(m_displayFormat, value.toDouble());
        // With no format money shows two decimals, e.g. 3.5 gives "3.50".
        return QString::number(value.toDouble(), 'f', 2);
    // Only exactly 1 reads "Yes"; 0, 2 or -1 read "No".
    case TColumnKind::Check: return value.toInt() == 1 ? QStringLiteral("Yes") : QStringLiteral("No");
    case TColumnKind::Text:
    case TColumnKind::Date: break;
    }
    return value.toString();
}
