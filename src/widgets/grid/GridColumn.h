#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class TDataGrid;

// How a column shows its values.
enum class TColumnKind
{
    Text,    // the value's text, left-aligned
    Integer, // a whole number; the display format (",0") when one is given
    Money,   // a floating number through the money display format
    Check,   // an integer flag: a check box ticked for 1
    Date     // a date text, shown as given
};

// One column declared by a form. Its objectName ("colName") is the key of its
// stored width and lets forms and tests find it with findChild. The column ID
// is the adapter's column index, so a column may be moved or hidden without
// changing what it shows.
class TGridColumn : public QObject
{
    Q_OBJECT

public:
    TGridColumn(TDataGrid* grid, const QString& name, int columnId, const QString& caption,
                TColumnKind kind, const QString& displayFormat);

    TDataGrid* Grid() const;
    int ColumnId() const { return m_columnId; }
    TColumnKind Kind() const { return m_kind; }

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format);

    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    Qt::Alignment HeaderAlignment() const { return m_headerAlignment; }
    void SetHeaderAlignment(Qt::Alignment alignment);

    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);

    // The width the user sees; kept while the column is hidden.
    int Width() const { return m_width; }
    // A width chosen by the user (a dragged border, a stored width) or the
    // form: the grid keeps it, and stretches it only to fill spare room.
    void SetWidth(int width);
    // Whether a width was chosen; otherwise the grid fits the column to its
    // header and content.
    bool HasChosenWidth() const { return m_chosenWidth > 0; }
    int ChosenWidth() const { return m_chosenWidth; }
    // Back to the fitted width (the header menu's "Reset columns").
    void ClearChosenWidth();
    // The grid's own sizing; leaves the chosen width alone.
    void SetFittedWidth(int width);
    // The width the header, typical values and footer need, as the grid
    // last measured it; 0 before it measured.
    int ContentWidth() const { return m_contentWidth; }
    void SetContentWidth(int width) { m_contentWidth = width; }

    // Numbers (integer, money, check) are exported as numbers.
    bool IsNumeric() const { return m_kind == TColumnKind::Integer || m_kind == TColumnKind::Money; }

    // The cell text of a value of this column.
    QString DisplayText(const QVariant& value) const;

signals:
    void Changed();
    void WidthChanged(int width);
    void VisibilityChanged(bool visible);

private:
    int m_columnId;
    TColumnKind m_kind;
    QString m_caption;
    QString m_displayFormat;
    Qt::Alignment m_alignment;
    Qt::Alignment m_headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_visible = true;
    int m_width = 64;
    int m_chosenWidth = 0;
    int m_contentWidth = 0;
};
