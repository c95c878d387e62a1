/*
 * Tests for the period presets. They cover the caption lists that FillPastPeriods and
 * FillFuturePeriods put in a combo, the From and To dates each preset gives on a fixed day, how a
 * date edit handles half-typed text, and the names and search triggers of TPeriodPane. Tests that
 * read dates first pin the program clock with FixToday, and cleanup clears it after each test
 * function. TPeriodInputs builds a pane with its list filled and nothing chosen, and the
 * data-driven tests feed it one row at a time.
 */
#include "core/Clock.h"
#include "widgets/DateEdit.h"
#include "widgets/PeriodPane.h"
#include "widgets/PeriodUtils.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The period pane of a section, its presets filled and none chosen yet.
struct TPeriodInputs
{
    // Must stay declared before Pane: members are initialised in declaration order, and the pane
    // is built on this widget.
    QWidget Screen;
    TPeriodPane* Pane;
    QComboBox* Combo;
    TDateEdit* From;
    TDateEdit* To;

    // Combo, From and To are read from the pane only after it exists, so Pane must precede them.
    // The list is filled after construction, which leaves the index at -1. enterRunsSearch
    // defaults to false.
    explicit TPeriodInputs(TPeriodKind kind, bool enterRunsSearch = false)
        : Pane(new TPeriodPane({kind, QStringLiteral("grpPeriod"), QStringLiteral("cbbPeriod"), enterRunsSearch},
                               Screen)),
          Combo(Pane->PeriodChoice()), From(Pane->FromEdit()), To(Pane->ToEdit())
    {
        // Only Past gets the past captions; any other kind gets the future ones.
        if (kind == TPeriodKind::Past)
            FillPastPeriods(Combo);
        else
            FillFuturePeriods(Combo);
    }
};

QDate D(int y, int m, int d)
{
    return QDate(y, m, d);
}

// The program clock stands on the day, in the afternoon.
void FixToday(const QDate& day)
{
    SetClockForTesting(QDateTime(day, QTime(15, 30)));
}

} // namespace

class TstPeriods : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function; handing the clock an invalid date-time keeps a
    // day fixed by one test from carrying into the next.
    void cleanup() { SetClockForTesting(QDateTime()); }
    void fillListsInOrderSelectingNothing();
    void presetsOnAGivenDay_data();
    void presetsOnAGivenDay();
    void customChangesNeitherDate();
    void handTypedDateSelectsCustom();
    void noSelectionChangesNothing();
    void emptyOrInvalidDateBecomesToday_data();
    void emptyOrInvalidDateBecomesToday();
    void pane_choosesAPresetAndKeepsTheNames();
    void pane_searchRunsFromButtonF5AndEnterWhereAsked_data();
    void pane_searchRunsFromButtonF5AndEnterWhereAsked();
    void pane_enterAppliesTheInputsRuleBeforeSearching();
};

void TstPeriods::fillListsInOrderSelectingNothing()
{
    QComboBox combo;
    // The count of zero at the end shows that neither filling nor refilling emits an index change.
    QSignalSpy changes(&combo, &QComboBox::currentIndexChanged);
    FillPastPeriods(&combo);
    QStringList past;
    for (int i = 0; i < combo.count(); ++i)
        past << combo.itemText(i);
    QCOMPARE(past, QStringList({"Today", "Yesterday", "Last week", "This week", "Last month", "This month",
                                "Last year", "This year", "Custom"}));
    QCOMPARE(combo.currentIndex(), -1);
    // The eight-item comparison below shows the refill replaced the nine past captions rather than
    // appending to them.
    FillFuturePeriods(&combo); // clears the past ones
    QStringList future;
    for (int i = 0; i < combo.count(); ++i)
        future << combo.itemText(i);
    QCOMPARE(future, QStringList({"Today", "In 3 days", "In 7 days", "In 1 month", "In 2 months", "In 1 quarter",
                                  "In 1 year", "Custom"}));
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(changes.count(), 0);
}

void TstPeriods::presetsOnAGivenDay_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("past");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");

    // 15 May 2024 is a Wednesday; the rows treat weeks as Monday to Sunday, so "This week" is
    // 13–19 May and "Last week" is 6–12 May.
    const QDate wed = D(2024, 5, 15);
    QTest::newRow("Wednesday, this week") << wed << true << "This week" << D(2024, 5, 13) << D(2024, 5, 19);
    QTest::newRow("Wednesday, last week") << wed << true << "Last week" << D(2024, 5, 6) << D(2024, 5, 12);
    QTest::newRow("a Monday starts its own week") << D(2024, 5, 13) << true << "This week" << D(2024, 5, 13)
                                                  << D(2024, 5, 19);
    QTest::newRow("a Sunday ends its week") << D(2024, 5, 19) << true << "This week" << D(2024, 5, 13)
                                            << D(2024, 5, 19);
    QTest::newRow("Monday, last week") << D(2024, 5, 13) << true << "Last week" << D(2024, 5, 6) << D(2024, 5, 12);
    QTest::newRow("today") << wed << true << "Today" << wed << wed;
    QTest::newRow("yesterday across the new year") << D(2024, 1, 1) << true << "Yesterday" << D(2023, 12, 31)
                                                   << D(2023, 12, 31);
    // From 31 March, "Last month" is the whole of February, ending on the leap 29th.
    QTest::newRow("last month from the 31st of March") << D(2024, 3, 31) << true << "Last month" << D(2024, 2, 1)
                                                       << D(2024, 2, 29);
    QTest::newRow("last month across the new year") << D(2024, 1, 15) << true << "Last month" << D(2023, 12, 1)
                                                    << D(2023, 12, 31);
    QTest::newRow("this month, leap February") << D(2024, 2, 10) << true << "This month" << D(2024, 2, 1)
                                               << D(2024, 2, 29);
    QTest::newRow("last year from the 29th of February") << D(2024, 2, 29) << true << "Last year" << D(2023, 1, 1)
                                                         << D(2023, 12, 31);
    QTest::newRow("this year") << wed << true << "This year" << D(2024, 1, 1) << D(2024, 12, 31);

    QTest::newRow("future today") << wed << false << "Today" << wed << wed;
    // Today counts as the first of the three days: 15, 16, 17, so To is today plus two. "In 7
    // days" is likewise today plus six, giving 21 May.
    QTest::newRow("in 3 days counts today") << wed << false << "In 3 days" << wed << D(2024, 5, 17);
    QTest::newRow("in 7 days counts today") << wed << false << "In 7 days" << wed << D(2024, 5, 21);
    // The expected ends match a month step that stops at the last day of a short month, then one
    // day less: 31 Jan → 28 Feb → 27 Feb.
    QTest::newRow("in 1 month from the 31st of January") << D(2023, 1, 31) << false << "In 1 month"
                                                         << D(2023, 1, 31) << D(2023, 2, 27);
    // Without clamping the same rule gives 15 Jan → 15 Feb → 14 Feb.
    QTest::newRow("in 1 month from the 15th of January") << D(2023, 1, 15) << false << "In 1 month"
                                                         << D(2023, 1, 15) << D(2023, 2, 14);
    // 31 Dec 2023 plus two months lands on 29 Feb 2024, and one day less gives 28 Feb.
    QTest::newRow("in 2 months") << D(2023, 12, 31) << false << "In 2 months" << D(2023, 12, 31) << D(2024, 2, 28);
    // 30 Nov 2023 plus three months also lands on 29 Feb 2024, so To is 28 Feb.
    QTest::newRow("in 1 quarter into a leap February") << D(2023, 11, 30) << false << "In 1 quarter"
                                                       << D(2023, 11, 30) << D(2024, 2, 28);
    // 29 Feb 2024 plus one year clamps to 28 Feb 2025, and one day less gives 27 Feb.
    QTest::newRow("in 1 year from the 29th of February") << D(2024, 2, 29) << false << "In 1 year"
                                                         << D(2024, 2, 29) << D(2025, 2, 27);
}

void TstPeriods::presetsOnAGivenDay()
{
    QFETCH(QDate, today);
    QFETCH(bool, past);
    QFETCH(QString, preset);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    FixToday(today);
    TPeriodInputs inputs(past ? TPeriodKind::Past : TPeriodKind::Future);
    // Unrelated dates are set first, so the comparisons prove the preset wrote both ends rather
    // than leaving matching ones.
    inputs.From->setDate(D(2000, 1, 1));
    inputs.To->setDate(D(2000, 1, 2));

    // Selects by caption; a caption missing from the list would give index -1.
    inputs.Combo->setCurrentIndex(inputs.Combo->findText(preset));

    QCOMPARE(inputs.From->date(), from);
    QCOMPARE(inputs.To->date(), to);
    QCOMPARE(inputs.Combo->currentText(), preset); // the preset stays shown
}

void TstPeriods::customChangesNeitherDate()
{
    FixToday(D(2024, 5, 15));
    TPeriodInputs inputs(TPeriodKind::Past);
    // In the past list, index 3 is "This week" and the last item is "Custom". Choosing Custom must
    // keep the 13–19 May range the preset set.
    inputs.Combo->setCurrentIndex(3); // This week
    inputs.Combo->setCurrentIndex(inputs.Combo->count() - 1);
    QCOMPARE(inputs.Combo->currentText(), QStringLiteral("Custom"));
    QCOMPARE(inputs.From->date(), D(2024, 5, 13));
    QCOMPARE(inputs.To->date(), D(2024, 5, 19));
}

void TstPeriods::handTypedDateSelectsCustom()
{
    FixToday(D(2024, 5, 15));
    TPeriodInputs inputs(TPeriodKind::Future);
    // Index 2 of the future list is "In 7 days", which ends on 21 May.
    inputs.Combo->setCurrentIndex(2); // In 7 days
    QCOMPARE(inputs.To->date(), D(2024, 5, 21));

    // The user steps the day of To up by one.
    inputs.To->setFocus();
    // End moves to the last section of the yyyy-MM-dd text (the day), and Up raises it by one.
    QTest::keyClick(inputs.To, Qt::Key_End);
    QTest::keyClick(inputs.To, Qt::Key_Up);
    QCOMPARE(inputs.To->date(), D(2024, 5, 22));
    // A hand edit switches the list to Custom and leaves From at today.
    QCOMPARE(inputs.Combo->currentText(), QStringLiteral("Custom"));
    QCOMPARE(inputs.From->date(), D(2024, 5, 15));
}

void TstPeriods::noSelectionChangesNothing()
{
    FixToday(D(2024, 5, 15));
    TPeriodInputs inputs(TPeriodKind::Past);
    inputs.From->setDate(D(2020, 1, 1));
    inputs.To->setDate(D(2020, 1, 2));
    // Index -1 means no preset, so applying the period must leave both 2020 dates.
    inputs.Combo->setCurrentIndex(-1);
    ApplyPastPeriod(inputs.From, inputs.To, inputs.Combo);
    QCOMPARE(inputs.From->date(), D(2020, 1, 1));
    QCOMPARE(inputs.To->date(), D(2020, 1, 2));
    // The Custom index of each list (8 of nine past captions, 7 of eight future ones) yields no
    // range.
    QVERIFY(!PastPeriodRange(8, D(2024, 5, 15)));
    QVERIFY(!FuturePeriodRange(7, D(2024, 5, 15)));
}

void TstPeriods::emptyOrInvalidDateBecomesToday_data()
{
    QTest::addColumn<QString>("typed"); // from the start of the text
    QTest::addColumn<int>("leave");     // 0 focus lost, 1 Enter, 2 EnsureDate
    QTest::addColumn<QDate>("expected");
    // Typed from Home, "2023-0" leaves the month incomplete. Each way of leaving the input resets
    // it to the fixed today, 15 May 2024.
    QTest::newRow("half a month, focus lost") << QStringLiteral("2023-0") << 0 << D(2024, 5, 15);
    QTest::newRow("half a month, Enter") << QStringLiteral("2023-0") << 1 << D(2024, 5, 15);
    QTest::newRow("half a month, EnsureDate") << QStringLiteral("2023-0") << 2 << D(2024, 5, 15);
    QTest::newRow("a whole month stays") << QStringLiteral("2023-07") << 0 << D(2001, 7, 3);
    // With no text typed, EnsureDate keeps the valid date set at the start.
    QTest::newRow("nothing typed, EnsureDate keeps the date") << QString() << 2 << D(2001, 2, 3);
}

void TstPeriods::emptyOrInvalidDateBecomesToday()
{
    QFETCH(QString, typed);
    QFETCH(int, leave);
    QFETCH(QDate, expected);
    FixToday(D(2024, 5, 15));
    TDateEdit edit;
    // The start date differs from today, so a reset to today is visible.
    edit.setDate(D(2001, 2, 3));
    edit.show();
    edit.setFocus();
    // Home puts the cursor before the year, so the typed text overwrites from the first character.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClicks(&edit, typed);
    if (leave == 0) {
        // Delivers FocusOut straight to the edit, with no other widget needed to take the focus.
        QFocusEvent lost(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&edit, &lost);
    } else if (leave == 1) {
        QTest::keyClick(&edit, Qt::Key_Return);
    } else {
        EnsureDate(&edit);
    }
    QCOMPARE(edit.date(), expected);
    // The visible text must agree with date(), so a reset cannot leave the half-typed text
    // showing.
    QCOMPARE(edit.EditText(), expected.toString(QStringLiteral("yyyy-MM-dd")));
}

void TstPeriods::pane_choosesAPresetAndKeepsTheNames()
{
    FixToday(D(2024, 5, 15));
    TPeriodInputs inputs(TPeriodKind::Future);
    // The list is refilled on choosing. A count of 8 shows it was replaced, not doubled.
    inputs.Pane->ChoosePeriod(2); // In 7 days, filled afresh
    QCOMPARE(inputs.Combo->count(), 8);
    QCOMPARE(inputs.Combo->currentText(), QStringLiteral("In 7 days"));
    QCOMPARE(inputs.Pane->First(), D(2024, 5, 15));
    QCOMPARE(inputs.Pane->Last(), D(2024, 5, 21));
    // The names the sections' tests and the acceptance suite find.
    QCOMPARE(inputs.Screen.findChild<QComboBox*>(QStringLiteral("cbbPeriod")), inputs.Combo);
    QCOMPARE(inputs.Screen.findChild<TDateEdit*>(QStringLiteral("edtFrom")), inputs.From);
    QCOMPARE(inputs.Screen.findChild<TDateEdit*>(QStringLiteral("edtTo")), inputs.To);
    QVERIFY(inputs.Screen.findChild<QPushButton*>(QStringLiteral("btnSearch")));
    QCOMPARE(inputs.Screen.findChild<QAction*>(QStringLiteral("SearchAction")), inputs.Pane->SearchAction());
    // The action sits on the pane's parent, so F5 reaches it wherever the focus is in the section.
    QVERIFY(inputs.Screen.actions().contains(inputs.Pane->SearchAction())); // F5 anywhere in the section
}

void TstPeriods::pane_searchRunsFromButtonF5AndEnterWhereAsked_data()
{
    QTest::addColumn<bool>("enterRunsSearch");
    QTest::newRow("room search, reservations: Enter searches") << true;
    QTest::newRow("reports: Enter does not") << false;
}

void TstPeriods::pane_searchRunsFromButtonF5AndEnterWhereAsked()
{
    QFETCH(bool, enterRunsSearch);
    TPeriodInputs inputs(TPeriodKind::Past, enterRunsSearch);
    // An input outside the pane, to show that F5 works from other widgets too.
    auto* elsewhere = new QLineEdit(&inputs.Screen); // another input of the section
    auto* layout = new QVBoxLayout(&inputs.Screen);
    layout->addWidget(inputs.Pane);
    layout->addWidget(elsewhere);
    // Today is chosen first, so the final check can see that Enter left the period unchanged.
    inputs.Pane->ChoosePeriod(0);
    QSignalSpy searches(inputs.Pane->SearchAction(), &QAction::triggered);
    inputs.Screen.show();
    inputs.Screen.activateWindow();
    // Key clicks only reach the widgets once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&inputs.Screen));

    inputs.Screen.findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
    QCOMPARE(searches.count(), 1);
    elsewhere->setFocus();
    QTest::keyClick(elsewhere, Qt::Key_F5);
    QCOMPARE(searches.count(), 2);

    // Each of the three inputs gets Return and keypad Enter, so six more searches are expected
    // when Enter searches: 2 + 6 = 8.
    for (QWidget* input : std::initializer_list<QWidget*>{inputs.Combo, inputs.From, inputs.To}) {
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Return);
        QTest::keyClick(input, Qt::Key_Enter, Qt::KeypadModifier);
    }
    QCOMPARE(searches.count(), enterRunsSearch ? 8 : 2);
    if (enterRunsSearch)
        QCOMPARE(inputs.Combo->currentIndex(), 0); // the search took the key: the period stays
}

// Enter in a date with half-typed text: the input's rule (today) first, so
// the search reads the date the input then shows, not the one before.
void TstPeriods::pane_enterAppliesTheInputsRuleBeforeSearching()
{
    FixToday(D(2024, 5, 15));
    TPeriodInputs inputs(TPeriodKind::Past, true);
    inputs.Pane->ChoosePeriod(0);
    // Set after the preset, so a search that read the stale value would record 2001-02-03.
    inputs.From->setDate(D(2001, 2, 3));
    // Records First() at the moment of each search, which shows the date the pane reports when the
    // action fires.
    QList<QDate> searched;
    connect(inputs.Pane->SearchAction(), &QAction::triggered, this,
            [&] { searched << inputs.Pane->First(); });
    inputs.Screen.show();
    inputs.From->setFocus();
    QTest::keyClick(inputs.From, Qt::Key_Home);
    QTest::keyClicks(inputs.From, QStringLiteral("2023-0"));
    QTest::keyClick(inputs.From, Qt::Key_Return);
    // A single search that saw today shows the edit had applied its rule before the action fired.
    QCOMPARE(searched, QList<QDate>{D(2024, 5, 15)});
    QCOMPARE(inputs.From->EditText(), QStringLiteral("2024-05-15"));
}

QTEST_MAIN(TstPeriods)
#include "tst_periods.moc"
