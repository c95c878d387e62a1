/*
 * Builds the date-range search pane: a period choice, From and To date inputs and a Search button,
 * stacked in one fixed-width column. The Search command is an action added to the section widget
 * rather than to the pane, and the button and, when asked, Enter in the inputs only trigger it.
 * ConnectPeriodInputs ties the choice to the dates, so ChoosePeriod just fills the list and
 * selects an index, and that wiring writes the dates. Headers and extra filter inputs are inserted
 * later by position around the widgets built here.
 */
#include "widgets/PeriodPane.h"

#include "widgets/DateEdit.h"
#include "widgets/SectionInputUtils.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kPaneWidth = 200;
}

TPeriodPane::TPeriodPane(const TSetup& setup, QWidget& section)
    : QGroupBox(&section), m_kind(setup.Kind), m_searchAction(new QAction(&section)),
      m_period(new QComboBox(this)), lblFrom(new QLabel(this)), edtFrom(new TDateEdit(this)),
      lblTo(new QLabel(this)), edtTo(new TDateEdit(this)), btnSearch(new QPushButton(this)),
      m_layout(new QVBoxLayout(this)), m_periodRow(new QHBoxLayout)
{
    setObjectName(setup.ObjectName);
    m_searchAction->setObjectName(QStringLiteral("SearchAction"));
    m_period->setObjectName(setup.PeriodObjectName);
    lblFrom->setObjectName(QStringLiteral("lblFrom"));
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    lblTo->setObjectName(QStringLiteral("lblTo"));
    edtTo->setObjectName(QStringLiteral("edtTo"));
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    lblFrom->setBuddy(edtFrom);
    lblTo->setBuddy(edtTo);

    m_searchAction->setShortcut(QKeySequence(Qt::Key_F5));
    // The shortcut is live only while the focus is in the section or one of its children, so F5
    // reaches the search from any input of the section, not just from this pane.
    m_searchAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    section.addAction(m_searchAction);
    connect(btnSearch, &QPushButton::clicked, m_searchAction, &QAction::trigger);
    if (setup.EnterRunsSearch) {
        for (QWidget* input : std::initializer_list<QWidget*>{m_period, edtFrom, edtTo})
            SearchOnEnter(input);
    }
    // From here on, choosing a period writes both dates, a hand-changed date selects "Custom", and
    // leaving a date input fixes text that is no date.
    ConnectPeriodInputs(m_period, edtFrom, edtTo, m_kind);

    m_periodRow->addWidget(m_period, 1);
    // The period choice sits in its own row so SetPeriodHeader can put a control on its left; the
    // stretch factor lets the choice take the rest of the width.
    m_layout->addLayout(m_periodRow);
    for (QWidget* widget : std::initializer_list<QWidget*>{lblFrom, edtFrom, lblTo, edtTo, btnSearch})
        m_layout->addWidget(widget);
    // The stretch keeps the inputs packed at the top of the pane.
    m_layout->addStretch();
    setFixedWidth(kPaneWidth);
    LoadCaptions();
}

void TPeriodPane::LoadCaptions()
{
    lblFrom->setText(tr("&From"));
    lblTo->setText(tr("&To"));
    btnSearch->setText(tr("Search(F5)"));
    m_searchAction->setText(tr("Search(F5)"));
}

void TPeriodPane::SetPeriodHeader(QWidget* header, THeaderPlace place)
{
    if (place == THeaderPlace::Above)
        m_layout->insertWidget(0, header);
    else
        m_periodRow->insertWidget(0, header);
}

void TPeriodPane::SearchOnEnter(QWidget* input)
{
    RunCommandOnEnter(m_searchAction, {input});
}

void TPeriodPane::AddSearchInput(QLabel* label, QWidget* input)
{
    // The button's position is looked up on each call, so a header inserted above earlier still
    // counts. With [row, lblFrom, edtFrom, lblTo, edtTo, btnSearch, stretch], the button is at 5:
    // the label goes to 5, the input to 6, the button moves to 7, and a second filter lands below
    // the first.
    const int at = m_layout->indexOf(btnSearch);
    m_layout->insertWidget(at, label);
    m_layout->insertWidget(at + 1, input);
    label->setBuddy(input);
    SearchOnEnter(input);
}

void TPeriodPane::ChoosePeriod(int presetIndex)
{
    if (m_kind == TPeriodKind::Past)
        FillPastPeriods(m_period);
    else
        FillFuturePeriods(m_period);
    // Filling leaves the choice at -1 without a signal, so selecting any preset here, index 0
    // included, is a change that the wiring hears.
    m_period->setCurrentIndex(presetIndex); // applied through the period's wiring
}

QDate TPeriodPane::First() const
{
    return edtFrom->date();
}

QDate TPeriodPane::Last() const
{
    return edtTo->date();
}
