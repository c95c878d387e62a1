#pragma once

#include "widgets/PeriodUtils.h"

#include <QDate>
#include <QGroupBox>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TDateEdit;

// The search pane on the left of the sections that show a date range: a
// period choice ("cbbBookTime", "cbbPeriod"), "&From" ("edtFrom"), "&To"
// ("edtTo") and "Search(F5)" ("btnSearch"). Choosing a period sets the
// dates, changing a date selects "Custom", leaving a date puts today into
// text that is no date. The Search command ("SearchAction", F5) belongs to
// the section, so F5 works wherever the focus is inside it; the button runs
// it, and so may Enter in the inputs.
class TPeriodPane : public QGroupBox
{
    Q_OBJECT

public:
    struct TSetup
    {
        TPeriodKind Kind = TPeriodKind::Past;
        QString ObjectName;           // the group's name
        QString PeriodObjectName;     // the period choice's name
        bool EnterRunsSearch = false; // Enter in the period choice or a date
    };

    TPeriodPane(const TSetup& setup, QWidget& section);

    // Where a header of the period choice stands: a label above it, or a
    // control (or a label) beside it on its left.
    enum class THeaderPlace
    {
        Above,
        Beside
    };
    void SetPeriodHeader(QWidget* header, THeaderPlace place);
    // Enter in the input runs the search as well.
    void SearchOnEnter(QWidget* input);
    // A further input of the search (a filter), placed above the search
    // button, with its label above it; Enter in it searches.
    void AddSearchInput(QLabel* label, QWidget* input);

    // Fills the period choice with the presets and chooses one, which sets
    // From and To for it.
    void ChoosePeriod(int presetIndex);

    QAction* SearchAction() const { return m_searchAction; }
    QComboBox* PeriodChoice() const { return m_period; }
    TDateEdit* FromEdit() const { return edtFrom; }
    TDateEdit* ToEdit() const { return edtTo; }
    QDate First() const;
    QDate Last() const;

private:
    void LoadCaptions();

    TPeriodKind m_kind;
    QAction* m_searchAction;
    QComboBox* m_period;
    QLabel* lblFrom;
    TDateEdit* edtFrom;
    QLabel* lblTo;
    TDateEdit* edtTo;
    QPushButton* btnSearch;
    QVBoxLayout* m_layout;
    QHBoxLayout* m_periodRow;
};
