// The value conversions, digests, GUIDs, display formats and settings-file
// paths that every other layer leans on.

#include "core/DatabaseError.h"
#include "core/FloatFormat.h"
#include "core/GuidUtils.h"
#include "core/Md5Utils.h"
#include "core/PasswordHash.h"
#include "core/PathUtils.h"
#include "core/tmStr.h"
#include "data/ConnectionSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TstConversions : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test and records the working folder, so that cleanup can put it back
    // after a row of databaseFolderOverride has moved it.
    void initTestCase() { m_workingFolder = QDir::currentPath(); }
    // Runs after every test function, row by row for the data-driven ones, so no locale, folder
    // override or working folder leaks from one row into the next.
    void cleanup();

    void dateToSqlText_data();
    void dateToSqlText();
    void sqlTextToDateTime_data();
    void sqlTextToDateTime();
    void textToIntDef_data();
    void textToIntDef();
    void textToFloatDef_data();
    void textToFloatDef();
    void floatToSqlText_data();
    void floatToSqlText();

    void md5Hex_data();
    void md5Hex();
    void passwordCheck_data();
    void passwordCheck();
    void passwordDigest_isSaltedAndStandard();

    void newGuidText();

    void formatFloat_data();
    void formatFloat();

    void readDatabaseFileName_data();
    void readDatabaseFileName();
    void withTrailingSeparator_data();
    void withTrailingSeparator();
    void configFileLiesInDatabaseFolder_data();
    void configFileLiesInDatabaseFolder();
    void connectionFromConfig_data();
    void connectionFromConfig();
    void databaseFolderOverride_data();
    void databaseFolderOverride();

private:
    // Set by initTestCase before the first test and read only by cleanup; it is never changed
    // afterwards.
    QString m_workingFolder;
};

void TstConversions::cleanup()
{
    // Some rows switch the regional settings; the next case starts neutral.
    QLocale::setDefault(QLocale::c());
    // Some cases point the run at a folder of their own, some change the
    // working folder; the next case starts from the program's own rules.
    SetDatabaseFolderOverride(QString());
    QDir::setCurrent(m_workingFolder);
}

// ---------------------------------------------------------------- tmStr

void TstConversions::dateToSqlText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ordinary day") << QDate(2024, 5, 1) << "2024-05-01";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "2024-02-29";
    QTest::newRow("year end") << QDate(1999, 12, 31) << "1999-12-31";
    // An invalid QDate is written as the day 1899-12-30, which is the same value that
    // SqlTextToDateTime returns for text it cannot read.
    QTest::newRow("null date is the date 0") << QDate() << "1899-12-30";
}

void TstConversions::dateToSqlText()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    // The moment overload is checked only for valid dates, because a null QDate joined with a time
    // gives no usable moment; for the other rows it must drop the 13:45:10 and return the same day
    // text.
    QCOMPARE(tmStr::DateToSqlText(date), expected);
    // A moment gives its day only.
    if (date.isValid())
        QCOMPARE(tmStr::DateToSqlText(QDateTime(date, QTime(13, 45, 10))), expected);
}

void TstConversions::sqlTextToDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    // Every unreadable text yields this moment. So does the text "1899-12-30" itself, which means
    // a caller cannot tell a bad text from date 0.
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    QTest::newRow("date") << "2024-05-01" << QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    QTest::newRow("date and time") << "2024-05-01 13:45:10" << QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10));
    QTest::newRow("midnight written out") << "2024-05-01 00:00:00" << QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    // Leading and trailing blanks are trimmed before parsing, so the padded text reads as the
    // plain date.
    QTest::newRow("surrounding blanks") << " 2024-05-01 " << QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    QTest::newRow("garbage") << "next tuesday" << zero;
    QTest::newRow("empty") << "" << zero;
    QTest::newRow("no such day") << "2024-02-30" << zero;
    // An hour of 24 is rejected outright rather than rolled over into 2024-05-02.
    QTest::newRow("no such hour") << "2024-05-01 24:00:00" << zero;
    // Only the year-month-day order is accepted; a day/month/year text gives the fallback moment
    // even though it names a real date.
    QTest::newRow("other date order") << "01/05/2024" << zero;
    QTest::newRow("date 0 itself") << "1899-12-30" << zero;
}

void TstConversions::sqlTextToDateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QCOMPARE(tmStr::SqlTextToDateTime(text), expected);
}

void TstConversions::textToIntDef_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << "42" << 42;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("blanks around") << " 15 " << 15;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "abc" << 0;
    // The whole text must be an integer: "12abc" gives the default 0 and not the leading 12.
    QTest::newRow("trailing letters") << "12abc" << 0;
    QTest::newRow("fraction") << "3.5" << 0;
    // 2147483648 is one more than the largest 32-bit int. It overflows to the default 0 instead of
    // wrapping to a negative number, while 2147483647 on the next row still parses.
    QTest::newRow("beyond 32 bits") << "2147483648" << 0;
    QTest::newRow("largest") << "2147483647" << 2147483647;
}

void TstConversions::textToIntDef()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(tmStr::TextToIntDef(text), expected);
}

void TstConversions::textToFloatDef_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("locale");

    QTest::newRow("fraction") << "85.556" << 85.556 << "C";
    QTest::newRow("whole") << "1200" << 1200.0 << "C";
    QTest::newRow("negative") << "-5.25" << -5.25 << "C";
    QTest::newRow("blanks around") << " 1.5 " << 1.5 << "C";
    QTest::newRow("exponent") << "1e3" << 1000.0 << "C";
    QTest::newRow("empty") << "" << 0.0 << "C";
    QTest::newRow("letters") << "abc" << 0.0 << "C";
    // The texts "nan" and "inf" give 0, the same as letters, so no non-finite value comes out of
    // query text.
    QTest::newRow("not a number") << "nan" << 0.0 << "C";
    QTest::newRow("infinite") << "inf" << 0.0 << "C";
    // Query texts use '.', whatever the regional settings say.
    QTest::newRow("point under de_DE") << "85.5" << 85.5 << "de_DE";
}

void TstConversions::textToFloatDef()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QFETCH(QString, locale);
    // The default locale is switched per row. The de_DE row then shows that TextToFloatDef ignores
    // it, and cleanup resets the default to C before the next row.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(tmStr::TextToFloatDef(text), expected);
}

void TstConversions::floatToSqlText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("locale");

    // Two decimals, rounded: 85.556 becomes 85.56 and is not cut to 85.55.
    QTest::newRow("rounds to two decimals") << 85.556 << "85.56" << "C";
    QTest::newRow("zero") << 0.0 << "0.00" << "C";
    QTest::newRow("negative") << -5.0 << "-5.00" << "C";
    // No group separators are written, so that the text reads back as one number in SQL:
    // 1234567.891 gives 1234567.89 and not 1,234,567.89.
    QTest::newRow("large, no group separators") << 1234567.891 << "1234567.89" << "C";
    // Fixed notation even for 1e15: sixteen digits before the point and no exponent.
    QTest::newRow("very large") << 1e15 << "1000000000000000.00" << "C";
    // Under de_DE the point stays '.', and under en_US no ',' groups appear: the default locale
    // never reaches this text.
    QTest::newRow("de_DE still uses a point") << 1234.5 << "1234.50" << "de_DE";
    QTest::newRow("en_US has no separators either") << 1234567.0 << "1234567.00" << "en_US";
}

void TstConversions::floatToSqlText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(tmStr::FloatToSqlText(value), expected);
}

// ---------------------------------------------------------------- MD5Hex

void TstConversions::md5Hex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The test suite of RFC 1321, appendix A.5.
    QTest::newRow("empty") << "" << "D41D8CD98F00B204E9800998ECF8427E";
    QTest::newRow("a") << "a" << "0CC175B9C0F1B6A831C399E269772661";
    QTest::newRow("abc") << "abc" << "900150983CD24FB0D6963F7D28E17F72";
    QTest::newRow("message digest") << "message digest" << "F96B697D7CB7938D525A2F31AAF161D0";
    QTest::newRow("alphabet") << "abcdefghijklmnopqrstuvwxyz" << "C3FCD3D76192E4007DFB496CCA67E13B";
    QTest::newRow("alphanumerics") << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                   << "D174AB98D277D9F5A5611C2C9F419D9F";
    QTest::newRow("eight times 1234567890")
        << "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
        << "57EDF4A22BE3C955AC49DA2E2107B67A";
    // Digested over the UTF-8 bytes C3 A9 ..., not the Latin-1 byte E9.
    QTest::newRow("accented letter") << QStringLiteral("\u00E9cole") << "D9BF28A92935B77078D100F36FEBD7FE";
    // Two characters of three UTF-8 bytes each, so six bytes are digested.
    QTest::newRow("CJK") << QStringLiteral("\u65E5\u672C") << "4DBED2E657457884E67137D3514119B3";
}

void TstConversions::md5Hex()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The expected digests show that MD5Hex returns 32 upper-case hex digits.
    QCOMPARE(MD5Hex(text), expected);
}

// ---------------------------------------------------------------- Password digests

void TstConversions::passwordCheck_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<EPasswordCheck>("expected");

    // The data function and the test function run at different moments, so the current iteration
    // count is set here for building the digests and set again in passwordCheck before checking.
    SetPasswordHashIterationsForTesting(1000);
    const QString secret = HashPassword(QStringLiteral("Secret"));
    SetPasswordHashIterationsForTesting(500);
    // This digest is built with 500 iterations, against the current 1000, for the
    // outdated-but-right row below.
    const QString cheaper = HashPassword(QStringLiteral("Secret"));
    // The count is put back to 1000 before the remaining HashPassword calls, so every other stored
    // digest is current.
    SetPasswordHashIterationsForTesting(1000);

    QTest::newRow("right") << "Secret" << secret << EPasswordCheck::Right;
    QTest::newRow("wrong") << "secret" << secret << EPasswordCheck::Wrong;
    QTest::newRow("empty against a set one") << "" << secret << EPasswordCheck::Wrong;
    QTest::newRow("empty password") << "" << HashPassword(QString()) << EPasswordCheck::Right;
    QTest::newRow("accented letters") << QStringLiteral("\u00E9t\u00E9")
                                      << HashPassword(QStringLiteral("\u00E9t\u00E9")) << EPasswordCheck::Right;
    // The stored count 500 is below the current 1000: the password still checks as right, but the
    // result reports the digest as outdated.
    QTest::newRow("fewer iterations than today") << "Secret" << cheaper << EPasswordCheck::RightButOutdated;
    // A bare MD5 hex digest is still accepted for the right password and is reported as outdated.
    QTest::newRow("older MD5 digest") << "Secret" << MD5Hex(QStringLiteral("Secret"))
                                      << EPasswordCheck::RightButOutdated;
    // The MD5 comparison ignores case, so a lower-case digest matches as well.
    QTest::newRow("older MD5 digest in lower case") << "Secret" << MD5Hex(QStringLiteral("Secret")).toLower()
                                                    << EPasswordCheck::RightButOutdated;
    QTest::newRow("older MD5 digest, wrong password") << "Other" << MD5Hex(QStringLiteral("Secret"))
                                                      << EPasswordCheck::Wrong;
    // One character three from the end is changed; that position lies inside the key and not in
    // the padding. Choosing B when it was A, and A otherwise, guarantees the text differs from the
    // original.
    QString tampered = secret;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == QLatin1Char('A') ? QLatin1Char('B')
                                                                                        : QLatin1Char('A');
    QTest::newRow("tampered key") << "Secret" << tampered << EPasswordCheck::Wrong;
    // An iteration count of 0 gives Wrong even for the right password, instead of a derived key.
    QTest::newRow("no iterations") << "Secret" << QString(secret).replace(QLatin1String("$1000$"),
                                                                          QLatin1String("$0$"))
                                   << EPasswordCheck::Wrong;
    // An empty password against an empty stored value is Wrong, not Right; an empty password
    // matches only a real digest of the empty text.
    QTest::newRow("empty stored value") << "" << "" << EPasswordCheck::Wrong;
    // Stored text that is neither a digest form nor MD5 hex matches nothing, not even when it
    // equals the password.
    QTest::newRow("the password itself") << "Secret" << "Secret" << EPasswordCheck::Wrong;
}

void TstConversions::passwordCheck()
{
    QFETCH(QString, password);
    QFETCH(QString, stored);
    QFETCH(EPasswordCheck, expected);
    // The count is set here because the outcome for the 500-iteration row depends on the current
    // count at checking time.
    SetPasswordHashIterationsForTesting(1000);
    QCOMPARE(CheckPassword(password, stored), expected);
}

void TstConversions::passwordDigest_isSaltedAndStandard()
{
    SetPasswordHashIterationsForTesting(1000);
    // Two digests of one password differ (a salt of their own), and neither
    // holds the password or its MD5.
    const QString first = HashPassword(QStringLiteral("Secret"));
    const QString second = HashPassword(QStringLiteral("Secret"));
    QVERIFY(first != second);
    // Stored digests read as "pbkdf2-sha256$iterations$salt$key", with salt and key in Base64, the
    // same form built by hand below.
    QVERIFY(first.startsWith(QLatin1String("pbkdf2-sha256$1000$")));
    QVERIFY(!first.contains(QLatin1String("Secret")));
    QVERIFY(!first.contains(MD5Hex(QStringLiteral("Secret")), Qt::CaseInsensitive));

    // The key is standard PBKDF2-HMAC-SHA256: RFC 7914, section 11, first
    // vector (P "passwd", S "salt", c 1), first 32 bytes.
    const QByteArray key = QByteArray::fromHex("55ac046e56e3089fec1691c22544b605"
                                               "f94185216dde0465e68b9d57c20dacbc");
    // The vector's salt and key go into the stored form with an iteration count of 1.
    const QString stored = QStringLiteral("pbkdf2-sha256$1$%1$%2")
                               .arg(QString::fromLatin1(QByteArray("salt").toBase64()),
                                    QString::fromLatin1(key.toBase64()));
    // The right password matches with the stored salt and count 1, so CheckPassword derives the
    // key from the stored count and not the current one. Because 1 is below 1000, the result is
    // RightButOutdated.
    QCOMPARE(CheckPassword(QStringLiteral("passwd"), stored), EPasswordCheck::RightButOutdated);
    QCOMPARE(CheckPassword(QStringLiteral("passwd!"), stored), EPasswordCheck::Wrong);
}

// ---------------------------------------------------------------- NewGuidText

void TstConversions::newGuidText()
{
    // Braces around upper-case hex groups of 8-4-4-4-12 digits: 32 digits, 4 hyphens and 2 braces
    // make the 38 characters checked below.
    static const QRegularExpression registryForm(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QSet<QString> seen;
    // 200 draws with no repeat; the set size falls below 200 if any two are equal.
    for (int i = 0; i < 200; ++i) {
        const QString guid = NewGuidText();
        QCOMPARE(guid.size(), 38);
        QVERIFY2(registryForm.match(guid).hasMatch(), qPrintable(guid));
        seen.insert(guid);
    }
    QCOMPARE(seen.size(), 200);
}

// ---------------------------------------------------------------- FormatFloat

void TstConversions::formatFloat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    // The part before ';' formats zero and positive values, and the part after it formats
    // negatives. ',' asks for group separators, "0.00" asks for two decimals, and text around the
    // number is copied as written, so -5 gives "$-5.00".
    const QString money = QStringLiteral("$,0.00;$-,0.00");
    const QString total = QStringLiteral("Total $,0.00;Total $-,0.00");
    QTest::newRow("money") << money << 1234.5 << "en_US" << "$1,234.50";
    QTest::newRow("money zero") << money << 0.0 << "en_US" << "$0.00";
    QTest::newRow("money negative") << money << -5.0 << "en_US" << "$-5.00";
    QTest::newRow("money below one") << money << 0.5 << "en_US" << "$0.50";
    QTest::newRow("money millions") << money << 1234567.891 << "en_US" << "$1,234,567.89";
    QTest::newRow("money negative thousands") << money << -1234.5 << "en_US" << "$-1,234.50";
    // -0.001 rounds to 0.00 and takes the positive part, so no "$-0.00" appears.
    QTest::newRow("negative that rounds to zero") << money << -0.001 << "en_US" << "$0.00";
    QTest::newRow("total") << total << 1234.5 << "en_US" << "Total $1,234.50";
    QTest::newRow("total negative") << total << -5.0 << "en_US" << "Total $-5.00";
    QTest::newRow("no symbol") << ",0.00;-,0.00" << 1234.5 << "en_US" << "1,234.50";
    QTest::newRow("no symbol negative") << ",0.00;-,0.00" << -5.0 << "en_US" << "-5.00";
    QTest::newRow("symbol with blank") << "EUR ,0.00;EUR -,0.00" << 1234.5 << "en_US" << "EUR 1,234.50";
    QTest::newRow("euro sign") << QStringLiteral("\u20AC,0.00;\u20AC-,0.00") << 1234.5 << "en_US"
                               << QStringLiteral("\u20AC1,234.50");
    // The point at the end of "Rs." stays part of the symbol and is not taken as the decimal point
    // of the pattern.
    QTest::newRow("symbol ending in a point") << "Rs.,0.00;Rs.-,0.00" << 1234.5 << "en_US" << "Rs.1,234.50";
    QTest::newRow("symbol ending in a point, negative") << "Rs.,0.00;Rs.-,0.00" << -5.0 << "en_US" << "Rs.-5.00";
    // ",0" asks for a grouped whole number with no decimals, and the text after it is kept: 1234
    // gives "1,234 Reservation(s)".
    QTest::newRow("count with text after") << ",0 Reservation(s)" << 1234.0 << "en_US" << "1,234 Reservation(s)";
    QTest::newRow("small count") << ",0 Reservation(s)" << 15.0 << "en_US" << "15 Reservation(s)";
    QTest::newRow("zero count") << ",0 Room(s)" << 0.0 << "en_US" << "0 Room(s)";
    QTest::newRow("units") << ",0 Unit(s)" << 3.0 << "en_US" << "3 Unit(s)";
    QTest::newRow("plain count") << ",0" << 1234.0 << "en_US" << "1,234";
    // Separators follow the default locale while the pattern's symbol stays: under de_DE, 1234.5
    // gives "$1.234,50".
    QTest::newRow("regional separators") << money << 1234.5 << "de_DE" << "$1.234,50";
    QTest::newRow("regional count") << ",0 Reservation(s)" << 1234.0 << "de_DE" << "1.234 Reservation(s)";
}

void TstConversions::formatFloat()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(FormatFloat(format, value), expected);
}

// ---------------------------------------------------------------- paths

void TstConversions::readDatabaseFileName_data()
{
    QTest::addColumn<QString>("iniText"); // empty: no file at all
    QTest::addColumn<QString>("expected");

    // With no file, no key, an empty key, or DBName in any section other than [Config], the name
    // falls back to BDB.mdb.
    QTest::newRow("no file") << "" << "BDB.mdb";
    QTest::newRow("no key") << "[Config]\nCurrency=$\n" << "BDB.mdb";
    QTest::newRow("empty key") << "[Config]\nDBName=\n" << "BDB.mdb";
    QTest::newRow("key in another section") << "[Install]\nDBName=Other.mdb\n" << "BDB.mdb";
    QTest::newRow("named file") << "[Config]\nDBName=Hotel2024.mdb\n" << "Hotel2024.mdb";
}

void TstConversions::readDatabaseFileName()
{
    QFETCH(QString, iniText);
    QFETCH(QString, expected);
    // The temporary folder and everything in it are removed when the test returns. For the no-file
    // row, the path passed names a file that does not exist.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString configFile = folder.filePath(QStringLiteral("Config.ini"));
    if (!iniText.isEmpty()) {
        QFile file(configFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The QFile closes, and so flushes, when this block ends, before ReadDatabaseFileName
        // opens the same path.
        file.write(iniText.toUtf8());
    }
    QCOMPARE(ReadDatabaseFileName(configFile), expected);
}

void TstConversions::withTrailingSeparator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");

    // A '/' is added only when one is missing, so "/" and paths already ending in '/' are returned
    // as they are.
    QTest::newRow("without") << "/var/lib/kavrel" << "/var/lib/kavrel/";
    QTest::newRow("with") << "/var/lib/kavrel/" << "/var/lib/kavrel/";
    QTest::newRow("root") << "/" << "/";
    // An empty folder stays empty and does not become "/", which would name the root folder.
    QTest::newRow("empty stays empty") << "" << "";
}

void TstConversions::withTrailingSeparator()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(WithTrailingSeparator(folder), expected);
}

namespace {

// Sets an environment variable for one scope and puts back what was there.
class TEnvironmentValue
{
public:
    // Whether the variable existed, and its old value, are read before anything changes; set false
    // unsets the variable instead of giving it an empty value.
    TEnvironmentValue(const char* name, const QByteArray& value, bool set)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (set)
            qputenv(m_name, value);
        else
            qunsetenv(m_name);
    }
    // Restores exactly what was there: the old value if the variable was set, even to an empty
    // value, and otherwise no variable at all.
    ~TEnvironmentValue()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // Copies are deleted so that the restore in the destructor runs once per constructed value.
    TEnvironmentValue(const TEnvironmentValue&) = delete;
    TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the test passes a string
    // literal.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

void TstConversions::configFileLiesInDatabaseFolder_data()
{
    // Desktop sessions order the shared data folders each their own way; the
    // database folder must not follow them (empty: XDG_DATA_DIRS unset).
    QTest::addColumn<QByteArray>("xdgDataDirs");
    // An empty value stands for an unset variable, through the set flag that the test passes as
    // !xdgDataDirs.isEmpty().
    QTest::newRow("unset") << QByteArray();
    QTest::newRow("plain Debian") << QByteArray("/usr/local/share:/usr/share");
    QTest::newRow("GNOME session") << QByteArray("/usr/share/gnome:/usr/local/share:/usr/share:/var/lib/snapd/desktop");
    QTest::newRow("Flatpak first")
        << QByteArray("/root/.local/share/flatpak/exports/share:/var/lib/flatpak/exports/share:/usr/local/share:"
                      "/usr/share");
    QTest::newRow("only other folders") << QByteArray("/opt/desktop/share");
}

void TstConversions::configFileLiesInDatabaseFolder()
{
    QFETCH(QByteArray, xdgDataDirs);
    // XDG_DATA_DIRS stays in effect for the whole test and is put back when the object goes out of
    // scope.
    const TEnvironmentValue session("XDG_DATA_DIRS", xdgDataDirs, !xdgDataDirs.isEmpty());

    const QString folder = GetDatabaseFolder();
    // The folder ends with '/', so the config file name is formed by plain concatenation.
    QVERIFY(folder.endsWith(QLatin1Char('/')));
    QCOMPARE(GetConfigFileName(), folder + QStringLiteral("Config.ini"));
    // Without an Install.ini beside the program the machine-wide default applies.
    if (QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/Install.ini")))
        QSKIP("An Install.ini beside the tests names the database folder");
    // Whatever order of shared data folders the rows give, the result is the same fixed
    // machine-wide folder.
    QCOMPARE(folder, QStringLiteral("/usr/local/share/Tamrix/KavrelApp/"));
}

void TstConversions::connectionFromConfig_data()
{
    // "Config.ini" as written (empty: no file); what the program connects to:
    // the file name in the folder, host:port/database and the TLS mode, or the
    // start of the error, which names the value.
    QTest::addColumn<QString>("iniText");
    QTest::addColumn<QString>("expectedEngine"); // "SQLite", "PostgreSQL" or "error"
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedSslMode");

    // With no Config.ini the result is the embedded engine on BDB.mdb in the folder, with an empty
    // TLS mode.
    QTest::newRow("no file") << "" << "SQLite" << "BDB.mdb" << "";
    QTest::newRow("no engine") << "[Config]\nDBName=Hotel.mdb\n" << "SQLite" << "Hotel.mdb" << "";
    QTest::newRow("empty engine") << "[Config]\nEngine=\n" << "SQLite" << "BDB.mdb" << "";
    // The engine name is trimmed and compared without regard to case.
    QTest::newRow("SQLite named") << "[Config]\nEngine= sqlite \nDBName=Hotel.mdb\n" << "SQLite" << "Hotel.mdb" << "";
    // For SQLite the SslMode key is not read at all, so even an invalid value raises no error.
    QTest::newRow("SQLite ignores SslMode") << "[Config]\nSslMode=bogus\n" << "SQLite" << "BDB.mdb" << "";
    // A server connection with no SslMode key gets "require".
    QTest::newRow("server") << "[Config]\nEngine=PostgreSQL\nHost=10.0.0.5\nPort=5433\nDatabase=hotel\n"
                            << "PostgreSQL" << "10.0.0.5:5433/hotel" << "require";
    // Host and port default to localhost and 5432 when the keys are absent.
    QTest::newRow("server, other case, defaults") << "[Config]\nEngine=postgresql\nDatabase=hotel\n"
                                                  << "PostgreSQL" << "localhost:5432/hotel" << "require";
    QTest::newRow("server, TLS checked") << "[Config]\nEngine=PostgreSQL\nDatabase=hotel\nSslMode=verify-full\n"
                                         << "PostgreSQL" << "localhost:5432/hotel" << "verify-full";
    // The mode is trimmed and lower-cased: " Disable" becomes "disable".
    QTest::newRow("server, TLS off in capitals") << "[Config]\nEngine=PostgreSQL\nDatabase=hotel\nSslMode= Disable\n"
                                                 << "PostgreSQL" << "localhost:5432/hotel" << "disable";
    // An empty SslMode counts as absent and gives "require".
    QTest::newRow("server, empty SslMode") << "[Config]\nEngine=PostgreSQL\nDatabase=hotel\nSslMode=\n"
                                           << "PostgreSQL" << "localhost:5432/hotel" << "require";
    // An unknown engine raises an error naming the value instead of falling back to SQLite.
    QTest::newRow("unknown engine") << "[Config]\nEngine=Oracle\nHost=10.0.0.5\n" << "error"
                                    << "Unknown database engine \"Oracle\"" << "";
    QTest::newRow("misspelt server") << "[Config]\nEngine=Postgres\nDatabase=hotel\n" << "error"
                                     << "Unknown database engine \"Postgres\"" << "";
    // "allow" tries without TLS first: not offered.
    QTest::newRow("SslMode allow") << "[Config]\nEngine=PostgreSQL\nDatabase=hotel\nSslMode=allow\n" << "error"
                                   << "Unknown SslMode \"allow\"" << "";
    QTest::newRow("SslMode yes") << "[Config]\nEngine=PostgreSQL\nDatabase=hotel\nSslMode=yes\n" << "error"
                                 << "Unknown SslMode \"yes\"" << "";
}

void TstConversions::connectionFromConfig()
{
    QFETCH(QString, iniText);
    QFETCH(QString, expectedEngine);
    QFETCH(QString, expected);
    QFETCH(QString, expectedSslMode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The trailing separator lets the test join folder and file names directly, and it is the form
    // FromDatabaseFolder receives here.
    const QString folder = WithTrailingSeparator(dir.path());
    if (!iniText.isEmpty()) {
        QFile file(folder + QStringLiteral("Config.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(iniText.toUtf8());
    }

    // Error rows must throw EDatabaseError. Its message must start with the expected text and also
    // name the full Config.ini path; returning normally fails the row.
    if (expectedEngine == QLatin1String("error")) {
        try {
            TConnectionSettings::FromDatabaseFolder(folder);
            QFAIL("a wrong value fell back to some connection");
        } catch (const EDatabaseError& error) {
            QVERIFY2(error.Message().startsWith(expected), qPrintable(error.Message()));
            QVERIFY2(error.Message().contains(folder + QStringLiteral("Config.ini")), qPrintable(error.Message()));
        }
        return;
    }
    const TConnectionSettings settings = TConnectionSettings::FromDatabaseFolder(folder);
    if (expectedEngine == QLatin1String("SQLite")) {
        QCOMPARE(settings.Engine, TConnectionSettings::EEngine::SQLite);
        // The database file is the folder joined with the configured or default file name.
        QCOMPARE(settings.DatabaseFile, folder + expected);
    } else {
        QCOMPARE(settings.Engine, TConnectionSettings::EEngine::PostgreSQL);
        QCOMPARE(settings.Describe(), expected);
    }
    // SQLite rows expect an empty mode; server rows expect the normalised one.
    QCOMPARE(settings.SslMode, expectedSslMode);
}

void TstConversions::databaseFolderOverride_data()
{
    // What the folder holds ("" nothing; "file": a plain file in place of the
    // folder), how it is named, and what comes of it: the database file the
    // run opens, or the start of the error.
    QTest::addColumn<QStringList>("contents"); // names of files made in the folder, "Config.ini=TEXT" with text
    QTest::addColumn<QString>("given");        // "abs", "rel" (from the working folder), "missing", "file", "empty"
    QTest::addColumn<QString>("expected");     // file name in the folder, "server", or "error:..."

    // The plain case: an absolute folder holding BDB.mdb.
    QTest::newRow("usual database") << QStringList{"BDB.mdb"} << "abs" << "BDB.mdb";
    QTest::newRow("relative to the working folder") << QStringList{"BDB.mdb"} << "rel" << "BDB.mdb";
    // DBName picks Second.mdb even though BDB.mdb is also present.
    QTest::newRow("Config.ini names the file")
        << QStringList{"Config.ini=[Config]\nDBName=Second.mdb\n", "Second.mdb", "BDB.mdb"} << "abs" << "Second.mdb";
    QTest::newRow("Config.ini names a server") << QStringList{"Config.ini=[Config]\nEngine=PostgreSQL\nDatabase=h\n"}
                                               << "abs" << "server";
    // In error texts, %1 is replaced by the folder as the message shows it, which is the temporary
    // path without a trailing '/'.
    QTest::newRow("empty folder") << QStringList{} << "abs" << "error:The folder %1 holds no database: there is no BDB.mdb";
    // A BDB.mdb present does not help when Config.ini names a file that is missing.
    QTest::newRow("named file is missing") << QStringList{"Config.ini=[Config]\nDBName=Second.mdb\n", "BDB.mdb"}
                                           << "abs" << "error:The folder %1 holds no database: there is no Second.mdb";
    QTest::newRow("folder does not exist") << QStringList{} << "missing"
                                           << "error:The database folder %1 does not exist.";
    QTest::newRow("a file, not a folder") << QStringList{} << "file" << "error:%1 is not a folder.";
    QTest::newRow("empty name") << QStringList{} << "empty" << "error:No database folder is given.";
    QTest::newRow("unknown engine") << QStringList{"Config.ini=[Config]\nEngine=Access\n", "BDB.mdb"} << "abs"
                                    << "error:Unknown database engine \"Access\"";
}

void TstConversions::databaseFolderOverride()
{
    QFETCH(QStringList, contents);
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = WithTrailingSeparator(dir.path());
    for (const QString& item : contents) {
        // The name is the part before the first '='. The text is everything after it, so '=' signs
        // inside the INI text survive, and an item without '=' becomes an empty file.
        QFile file(folder + item.section(QLatin1Char('='), 0, 0));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(item.section(QLatin1Char('='), 1).toUtf8());
    }
    // What is passed to UseDatabaseFolder can differ from how the error message names the folder;
    // the two are kept apart.
    QString argument = dir.path();
    QString named = dir.path(); // as the message shows it
    if (given == QLatin1String("rel")) {
        // The working folder moves to the parent of the temporary folder, and only the folder's
        // last name is passed; cleanup moves the working folder back.
        QVERIFY(QDir::setCurrent(QFileInfo(dir.path()).absolutePath()));
        argument = QFileInfo(dir.path()).fileName();
    } else if (given == QLatin1String("missing")) {
        // A subfolder that was never created.
        argument = named = dir.filePath(QStringLiteral("Nothing"));
    } else if (given == QLatin1String("file")) {
        // An empty file is created where the folder is expected.
        argument = named = dir.filePath(QStringLiteral("BDB.mdb"));
        QFile file(argument);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (given == QLatin1String("empty")) {
        argument.clear();
    }
    // Recorded so that a failed call can be shown to leave the current folder as it was.
    const QString before = GetDatabaseFolder();

    if (expected.startsWith(QLatin1String("error:"))) {
        try {
            TConnectionSettings::UseDatabaseFolder(argument);
            QFAIL("a folder without a database was taken");
        } catch (const EDatabaseError& error) {
            // mid(6) drops the "error:" prefix, which is six characters long.
            QString start = expected.mid(6);
            if (start.contains(QLatin1String("%1")))
                start = start.arg(named);
            QVERIFY2(error.Message().startsWith(start), qPrintable(error.Message() + " / " + start));
        }
        // Nothing changed: the run still opens what it opened before.
        QCOMPARE(GetDatabaseFolder(), before);
        return;
    }

    const TConnectionSettings settings = TConnectionSettings::UseDatabaseFolder(argument);
    // The folder holds the run's database and settings, and is no override of
    // a later run: Install.ini is untouched.
    QCOMPARE(GetDatabaseFolder(), folder);
    QCOMPARE(GetConfigFileName(), folder + QStringLiteral("Config.ini"));
    // The override now drives the program's own rules for this run, so both routes describe the
    // same connection; cleanup clears the override afterwards.
    QCOMPARE(TConnectionSettings::FromProgramRules().Describe(), settings.Describe());
    if (expected == QLatin1String("server")) {
        QCOMPARE(settings.Engine, TConnectionSettings::EEngine::PostgreSQL);
    } else {
        QCOMPARE(settings.Engine, TConnectionSettings::EEngine::SQLite);
        QCOMPARE(settings.DatabaseFile, folder + expected);
    }
}

// Builds main on a QCoreApplication with no GUI. The .moc include that follows supplies the
// meta-object code for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TstConversions)
#include "tst_conversions.moc"
