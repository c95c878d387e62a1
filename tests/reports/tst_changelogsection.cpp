// The change log section on a fresh database: two users' changes of two
// reservations, narrowed by period, user and kind, newest first, with the
// readable differences and a count in the footer.

#include "core/Clock.h"
#include "core/PasswordHash.h"
#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "HotelFixture.h"
#include "OpenSection.h"
#include "ProgramSession.h"
#include "records/ReservationDSClasses.h"
#include "records/SysUserDSClasses.h"
#include "reports/ChangeLogSectionFrm.h"
#include "TestDatabase.h"
#include "widgets/AppGlobals.h"
#include "widgets/DateEdit.h"
#include "widgets/grid/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QTest>

namespace {

// Admin books R1 and R2; Ann moves R1's check-out and cancels R2.
class TLoggedSession : public TProgramSession
{
public:
    // Builds one room and books R1 (check-in tomorrow) and R2 (in five days) under the session's
    // own user. It then creates Ann and logs in as her, so the two saves that follow are logged
    // under her name. Together these leave four log rows: two creations, one change and one
    // cancellation.
    TLoggedSession()
    {
        THotel hotel(*FrameManager);
        const TRoomType standard = hotel.RoomType(QStringLiteral("Standard"), 80);
        const TRoom room = hotel.Room(QStringLiteral("101"), standard);
        first = Book(hotel, QStringLiteral("R1"), room, 1);
        second = Book(hotel, QStringLiteral("R2"), room, 5);

        TSysUser ann;
        ann.SetName(QStringLiteral("Ann Lee"));
        // The password hashed here is the same text that Login receives below, so the login
        // matches.
        ann.SetPassword(HashPassword(QString()));
        FrameManager->SaveUser(ann);
        annId = ann.ID();
        FrameManager->Login(annId, QString());
        // One record is reused for both reads. If a QVERIFY fails, it returns from the
        // constructor, so the later saves are left undone.
        TReservation r;
        QVERIFY(FrameManager->GetReservation(r, first));
        // This last-name edit is the difference changesReadable expects to find in the Changes
        // column.
        r.SetLastName(QStringLiteral("Lee-Smith"));
        FrameManager->SaveReservation(r);
        QVERIFY(FrameManager->GetReservation(r, second));
        // Only the status moves to StatusCancel here, and the filters expect this save under the
        // kind Cancelled, not Changed.
        r.SetStatus(StatusCancel);
        FrameManager->SaveReservation(r);
    }

    QString first, second, annId;

private:
    // Gives every booking the last name Lee and today as its book time. The stay is two nights
    // from fromToday days ahead: for example, 5 gives check-in at today+5 and check-out at
    // today+7. Returns the ID set by the save.
    static QString Book(THotel& hotel, const QString& code, const TRoom& room, int fromToday)
    {
        TReservation reservation;
        reservation.SetCode(code);
        reservation.SetStatus(StatusConfirmed);
        reservation.SetLastName(QStringLiteral("Lee"));
        reservation.SetBookTime(tmStr::DateToSqlText(ClockToday()));
        reservation.SetCheckInDate(tmStr::DateToSqlText(ClockToday().addDays(fromToday)));
        reservation.SetCheckOutDate(tmStr::DateToSqlText(ClockToday().addDays(fromToday + 2)));
        hotel.Save(reservation, {room}, QString());
        return reservation.ID();
    }
};

// "code|kind" of each row, sorted: changes within one second of the engine's
// clock have no order between reservations.
QStringList Rows(TChangeLogSectionForm& section)
{
    QStringList rows;
    const TReservationChangeList& list = section.Rows();
    for (int i = 0; i < list.Count(); ++i)
        rows << list.Items(i)->ReservationCode() + QLatin1Char('|') + ReservationChangeKindText(list.Items(i)->Kind());
    // Sorting makes the comparison blind to the section's row order, so the newest-first order is
    // not checked here.
    rows.sort();
    return rows;
}

void Choose(QComboBox& choice, const QString& text)
{
    // findText gives -1 for a missing entry. QVERIFY2 then fails, naming the text, and leaves the
    // current choice unchanged.
    const int index = choice.findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    choice.setCurrentIndex(index);
}

} // namespace

class TestChangeLogSection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }
    void filters_data();
    void filters();
    void changesReadable();
};

void TestChangeLogSection::filters_data()
{
    QTest::addColumn<int>("fromToday");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("footer");
    // All four changes are made today, so the window around today holds each of them.
    QTest::newRow("today, everyone, every kind")
        << 0 << "All users" << "All kinds" << QStringList{"R1|Changed", "R1|Created", "R2|Cancelled", "R2|Created"}
        << "4 Change(s)";
    QTest::newRow("one user") << 0 << "Ann Lee" << "All kinds" << QStringList{"R1|Changed", "R2|Cancelled"}
                              << "2 Change(s)";
    QTest::newRow("one kind") << 0 << "All users" << "Created" << QStringList{"R1|Created", "R2|Created"}
                              << "2 Change(s)";
    // Admin made no cancellation, so the result is empty and the footer still shows a zero count.
    QTest::newRow("user and kind") << 0 << "Admin" << "Cancelled" << QStringList() << "0 Change(s)";
    // With fromToday at -10, the window runs from today-11 to today-9, which ends before any
    // change was made.
    QTest::newRow("a period before the changes") << -10 << "All users" << "All kinds" << QStringList()
                                                 << "0 Change(s)";
}

void TestChangeLogSection::filters()
{
    QFETCH(int, fromToday);
    QFETCH(QString, user);
    QFETCH(QString, kind);
    QFETCH(QStringList, rows);
    QFETCH(QString, footer);
    TLoggedSession session;
    TOpenSection<TChangeLogSectionForm> section;
    // The window is fromToday-1 to fromToday+1. For example, 0 gives yesterday to tomorrow, three
    // days around today.
    section->findChild<TDateEdit*>(QStringLiteral("edtFrom"))->setDate(ClockToday().addDays(fromToday - 1));
    section->findChild<TDateEdit*>(QStringLiteral("edtTo"))->setDate(ClockToday().addDays(fromToday + 1));
    Choose(*section->findChild<QComboBox*>(QStringLiteral("cbbUser")), user);
    Choose(*section->findChild<QComboBox*>(QStringLiteral("cbbKind")), kind);
    section->SearchAction()->trigger();
    QCOMPARE(Rows(*section), rows);
    // The count is read from the footer of the reservation code column.
    QCOMPARE(section->Grid()->FooterText(ColumnId(EReservationChangeColumn::ReservationCode)),
             footer);
}

void TestChangeLogSection::changesReadable()
{
    TLoggedSession session;
    TOpenSection<TChangeLogSectionForm> section;
    // No dates are set here, so the search runs on the section's preset period.
    section->RefreshKey(); // F5 searches the preset period, which holds today
    const TReservationChangeList& rows = section->Rows();
    QCOMPARE(rows.Count(), 4);
    int changed = 0;
    // Finds the first Changed row by scanning, because rows saved within one second have no fixed
    // order.
    while (changed < rows.Count() && rows.Items(changed)->Kind() != ReservationChangeKind::Changed)
        ++changed;
    // Stops the test before Items(changed) is read past the end when no Changed row exists.
    QVERIFY(changed < rows.Count());
    QCOMPARE(rows.Items(changed)->UserName(), QStringLiteral("Ann Lee"));
    QCOMPARE(rows.Items(changed)->ReservationCode(), QStringLiteral("R1"));
    const QString shown =
        section->Grid()->DataSource()->CellValue(changed, ColumnId(EReservationChangeColumn::Changes)).toString();
    QVERIFY2(shown.contains(QStringLiteral("Lee → Lee-Smith")), qPrintable(shown));
}

QTEST_MAIN(TestChangeLogSection)
#include "tst_changelogsection.moc"
