// Saving a user writes the password column only for a new user: an edit made
// on a record loaded before a password change must not undo the change.

#include "core/Md5Utils.h"
#include "core/PasswordHash.h"
#include "TestDatabase.h"

#include <QtTest>

class TUserSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }
    void newUser_storesTheRecordsPassword();
    void editAfterPasswordChange_keepsTheNewPassword();
    void olderDigest_logsInOnceAndIsReplaced();
};

void TUserSaveTest::newUser_storesTheRecordsPassword()
{
    TTestDatabase db;
    TSysUser user;
    user.SetName(QStringLiteral("Joan"));
    user.SetPassword(MD5Hex(QString()));
    user.SetRoleID(RoleMaintainer);
    db.Manager().SaveUser(user);

    QVERIFY(!user.ID().isEmpty());
    QCOMPARE(db.Scalar(QStringLiteral("Select Password From SysUser Where ID = ?"), {user.ID()}).toString(),
             MD5Hex(QString()));
    QCOMPARE(db.Manager().Login(user.ID(), QString()), user.ID());
}

void TUserSaveTest::editAfterPasswordChange_keepsTheNewPassword()
{
    TTestDatabase db;
    TFrameManager& manager = db.Manager();
    TSysUser user;
    user.SetName(QStringLiteral("Joan"));
    user.SetPassword(MD5Hex(QString()));
    manager.SaveUser(user);

    // Given a copy of the user loaded before she changes her password
    TSysUser stale;
    stale.CopyFrom(user);
    QCOMPARE(manager.Login(user.ID(), QString()), user.ID());
    manager.ChangePassword(QString(), QStringLiteral("Secret"));

    // When the stale copy is edited and saved
    stale.SetName(QStringLiteral("Joan Smith"));
    stale.SetCode(QStringLiteral("JS"));
    stale.SetPhone(QStringLiteral("555"));
    stale.SetStatus(UserAvailable);
    stale.SetRoleID(RoleMaintainer);
    manager.SaveUser(stale);

    // Then the edit is stored and the new password still holds
    const QVariantList id{user.ID()};
    QCOMPARE(db.Scalar(QStringLiteral("Select Name From SysUser Where ID = ?"), id).toString(),
             QStringLiteral("Joan Smith"));
    QCOMPARE(db.Scalar(QStringLiteral("Select Code From SysUser Where ID = ?"), id).toString(),
             QStringLiteral("JS"));
    QCOMPARE(db.Scalar(QStringLiteral("Select Phone From SysUser Where ID = ?"), id).toString(),
             QStringLiteral("555"));
    QCOMPARE(db.Scalar(QStringLiteral("Select Status From SysUser Where ID = ?"), id).toInt(), 1);
    QCOMPARE(db.Scalar(QStringLiteral("Select RoleID From SysUser Where ID = ?"), id).toInt(), 1);
    QCOMPARE(CheckPassword(QStringLiteral("Secret"),
                           db.Scalar(QStringLiteral("Select Password From SysUser Where ID = ?"), id).toString()),
             EPasswordCheck::Right);
    QCOMPARE(db.Scalar(QStringLiteral("Select count(*) From SysUser Where ID = ?"), id).toInt(), 1);
    QVERIFY(manager.Login(user.ID(), QString()).isEmpty());
    QCOMPARE(manager.Login(user.ID(), QStringLiteral("Secret")), user.ID());
}

void TUserSaveTest::olderDigest_logsInOnceAndIsReplaced()
{
    // Given a user of an older database, her password stored as unsalted MD5
    TTestDatabase db;
    TFrameManager& manager = db.Manager();
    TSysUser user;
    user.SetName(QStringLiteral("Joan"));
    user.SetPassword(MD5Hex(QStringLiteral("Secret")));
    manager.SaveUser(user);
    const QString select = QStringLiteral("Select Password From SysUser Where ID = ?");

    // When a wrong password is tried, nothing changes
    QVERIFY(manager.Login(user.ID(), QStringLiteral("secret")).isEmpty());
    QCOMPARE(db.Scalar(select, {user.ID()}).toString(), MD5Hex(QStringLiteral("Secret")));

    // When she logs in with the right one
    QCOMPARE(manager.Login(user.ID(), QStringLiteral("Secret")), user.ID());

    // Then the MD5 is gone, replaced by a salted digest of the same password
    const QString stored = db.Scalar(select, {user.ID()}).toString();
    QVERIFY2(stored.startsWith(QLatin1String("pbkdf2-sha256$")), qPrintable(stored));
    QCOMPARE(CheckPassword(QStringLiteral("Secret"), stored), EPasswordCheck::Right);
    QCOMPARE(manager.CurrentUser().Password(), stored);
    // and she logs in again, with that password only
    QCOMPARE(manager.Login(user.ID(), QStringLiteral("Secret")), user.ID());
    QVERIFY(manager.Login(user.ID(), MD5Hex(QStringLiteral("Secret"))).isEmpty());
    QCOMPARE(db.Scalar(select, {user.ID()}).toString(), stored);
}

QTEST_GUILESS_MAIN(TUserSaveTest)
#include "tst_usersave.moc"
