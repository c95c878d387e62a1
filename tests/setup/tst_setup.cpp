// Money formats, stored column widths and the settings dialog.

#include "DialogDriver.h"
#include "setup/OptionBaseFrm.h"
#include "setup/OptionFrm.h"
#include "widgets/print/HotelDetails.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/ResourceManagerClasses.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The settings file's raw entry: a symbol's blanks must survive the file.
QVariant StoredCurrency(const QString& configFile)
{
    // Builds a new QSettings on each call, so it sees the file as it is now. It returns an invalid
    // QVariant when the entry is absent, which lets the dialog rows tell "no entry" apart from a
    // stored empty string.
    return QSettings(configFile, QSettings::IniFormat).value(QStringLiteral("Config/Currency"));
}

} // namespace

// Each test slot runs against a config file path inside a fresh temporary folder, so the file
// never exists when a test starts.
class TestSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before every test slot, not once, which is what gives each slot its own empty folder.
    void init();

    void currencyFormats_data();
    void currencyFormats();
    void displayFormats_withDefaultSymbol();
    void symbol_missingFileGivesDefaultAndEmptyStaysEmpty();
    void columnWidths_roundTrip();

    void settingsDialog_data();
    void settingsDialog();
    void settingsDialog_pageList();
    void hotelDetailsPage_data();
    void hotelDetailsPage();

private:
    // Held by pointer so that init() can replace it for each test; destroying the old
    // QTemporaryDir removes the previous test's folder and its Config.ini.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Only a path: init() builds it but writes nothing, so tests start from a missing file.
    QString m_configFile;
};

// Runs once before all slots, so every expected text below assumes a comma for thousands and a
// point for decimals.
void TestSetup::initTestCase()
{
    // Separators follow the regional settings; pin them for the expected texts.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestSetup::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // filePath() only joins the name onto the folder path, so no file is created here.
    m_configFile = m_folder->filePath(QStringLiteral("Config.ini"));
}

void TestSetup::currencyFormats_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");
    const QString euro = QString::fromUtf8("€");
    struct TSymbol
    {
        const char* Name;
        QString Symbol;
    };
    // Each symbol gives three rows, and the symbol is pasted straight before the number. For
    // example, "dollar, 1234.5" expects "$1,234.50", "dollar, -5" expects "$-5.00" with the sign
    // after the symbol, and the empty symbol expects a bare "1,234.50".
    const TSymbol symbols[] = {{"dollar", QStringLiteral("$")},
                               {"empty", QString()},
                               {"text with blank", QStringLiteral("EUR ")},
                               {"euro sign", euro}};
    for (const TSymbol& s : symbols) {
        QTest::addRow("%s, 1234.5", s.Name) << s.Symbol << 1234.5 << s.Symbol + QStringLiteral("1,234.50");
        QTest::addRow("%s, 0", s.Name) << s.Symbol << 0.0 << s.Symbol + QStringLiteral("0.00");
        QTest::addRow("%s, -5", s.Name) << s.Symbol << -5.0 << s.Symbol + QStringLiteral("-5.00");
    }
    // Symbols holding characters that mean something in a format still show as typed.
    QTest::newRow("symbol ending in a point") << "Fr." << 1234.5 << "Fr.1,234.50";
    QTest::newRow("symbol ending in a comma") << "kr," << -1234.5 << "kr,-1,234.50";
    // A symbol of "0" with 7.0 must give "07.00", so the symbol is not read as a digit placeholder
    // of the format.
    QTest::newRow("symbol that is a digit") << "0" << 7.0 << "07.00";
    QTest::newRow("symbol with a semicolon") << "a;b" << -5.0 << "a;b-5.00";
    QTest::newRow("symbol with a quote") << "\"X\"" << 2.0 << "\"X\"2.00";
    QTest::newRow("millions") << "$" << 1234567.891 << "$1,234,567.89";
    // Amounts are shown to two decimals, and 0.005 is expected to come out as $0.01.
    QTest::newRow("rounds half a cent") << "$" << 0.005 << "$0.01";
}

void TestSetup::currencyFormats()
{
    QFETCH(QString, symbol);
    QFETCH(double, amount);
    QFETCH(QString, expected);
    // The symbol is written through one instance and read back through two fresh ones, so the
    // value must have passed through the file, not through object state.
    TResourceManager resources(m_configFile);
    resources.SetCurrencySymbol(symbol);

    QCOMPARE(TResourceManager(m_configFile).FormatCurrency(amount), expected);
    QCOMPARE(TResourceManager(m_configFile).GetCurrencySymbol(), symbol);
}

void TestSetup::displayFormats_withDefaultSymbol()
{
    TResourceManager resources(m_configFile);
    // With no file the symbol is "$". The format has a positive part and a negative part split by
    // a semicolon, and the negative part carries the minus after the symbol.
    QCOMPARE(resources.GetCurrencyDisplayFormat(), QStringLiteral("$,0.00;$-,0.00"));
    QCOMPARE(resources.GetTotalDisplayFormat(), QStringLiteral("Total $,0.00;Total $-,0.00"));
    QCOMPARE(resources.FormatTotal(1234.5), QStringLiteral("Total $1,234.50"));
    QCOMPARE(resources.FormatTotal(-5), QStringLiteral("Total $-5.00"));

    // A new symbol is seen by the next call: nothing is cached.
    TResourceManager(m_configFile).SetCurrencySymbol(QStringLiteral("EUR "));
    // The write went through a separate instance, yet the older `resources` sees "EUR " at once.
    QCOMPARE(resources.GetCurrencyDisplayFormat(), QStringLiteral("EUR ,0.00;EUR -,0.00"));
    QCOMPARE(resources.FormatTotal(1234.5), QStringLiteral("Total EUR 1,234.50"));
}

void TestSetup::symbol_missingFileGivesDefaultAndEmptyStaysEmpty()
{
    TResourceManager resources(m_configFile);
    QCOMPARE(resources.GetCurrencySymbol(), QStringLiteral("$"));
    // Asking for the default symbol must not create the settings file.
    QVERIFY(!QFile::exists(m_configFile)); // reading creates nothing

    resources.SetCurrencySymbol(QString());
    QVERIFY(QFile::exists(m_configFile));
    // An explicitly stored empty symbol stays empty and does not fall back to "$", unlike a
    // missing entry.
    QCOMPARE(resources.GetCurrencySymbol(), QString());
    QCOMPARE(resources.FormatCurrency(1234.5), QStringLiteral("1,234.50"));
}

void TestSetup::columnWidths_roundTrip()
{
    {
        TConfigManager config(m_configFile);
        // A width that was never stored reads as 64.
        QCOMPARE(config.ReadColumnWidth(QStringLiteral("Room"), QStringLiteral("colName")), 64);
        config.WriteColumnWidth(QStringLiteral("Room"), QStringLiteral("colName"), 120);
        config.WriteColumnWidth(QStringLiteral("Reservation"), QStringLiteral("colName"), 80);
    }
    // The first manager's block has ended before this. A non-numeric value is then planted by
    // hand, so the read below must fall back to 64.
    QSettings(m_configFile, QSettings::IniFormat)
        .setValue(QStringLiteral("Room/colRate"), QStringLiteral("wide"));

    TConfigManager config(m_configFile);
    QCOMPARE(config.ReadColumnWidth(QStringLiteral("Room"), QStringLiteral("colName")), 120);
    QCOMPARE(config.ReadColumnWidth(QStringLiteral("Reservation"), QStringLiteral("colName")), 80);
    QCOMPARE(config.ReadColumnWidth(QStringLiteral("Room"), QStringLiteral("colRate")), 64);
    QCOMPARE(config.ReadColumnWidth(QStringLiteral("Room"), QStringLiteral("colMissing")), 64);
}

void TestSetup::settingsDialog_data()
{
    // Given the stored symbol (empty: none stored), the user types and leaves.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QVariant>("expected"); // the file's entry afterwards
    const QVariant none;
    // The typed "$" equals the default, so OK writes no entry at all. Likewise in the next row, "
    // $ " compares equal once its blanks are trimmed.
    QTest::newRow("unchanged, OK") << ""
                                   << "$"
                                   << "btnOK" << none;
    QTest::newRow("blanks around it, OK") << ""
                                          << "  $ "
                                          << "btnOK" << none;
    // " EUR  " trims to the stored "EUR", so the entry stays "EUR" without blanks.
    QTest::newRow("blanks around a stored one, OK") << "EUR"
                                                    << " EUR  "
                                                    << "btnOK" << QVariant("EUR");
    QTest::newRow("new symbol, OK") << "" << QString::fromUtf8("€") << "btnOK"
                                    << QVariant(QString::fromUtf8("€"));
    // A symbol that really changes is stored untrimmed, so trimming only decides whether anything
    // changed.
    QTest::newRow("new symbol with blanks, OK, kept as typed") << "$"
                                                               << " kr "
                                                               << "btnOK" << QVariant(" kr ");
    QTest::newRow("cleared, OK") << "$"
                                 << ""
                                 << "btnOK" << QVariant("");
    QTest::newRow("new symbol, Cancel") << "$"
                                        << "EUR"
                                        << "btnCancel" << QVariant("$");
    // Escape rejects like Cancel. With no prior entry the file keeps none.
    QTest::newRow("new symbol, Escape") << ""
                                        << "EUR"
                                        << "Escape" << none;
}

void TestSetup::settingsDialog()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QVariant, expected);
    TResourceManager resources(m_configFile);
    // An empty `stored` means nothing is written, so the file stays absent and the dialog should
    // show "$".
    if (!stored.isEmpty())
        resources.SetCurrencySymbol(stored);

    TOptionForm dialog(resources);
    dialog.InitDialog(QStringLiteral("CommonOptionFrame"));
    // The lambda works on the shown dialog named OptionForm. Ran() is checked after exec()
    // returns, so the test fails if the lambda never got the dialog.
    TModalDriver driver(QStringLiteral("OptionForm"), [&](QDialog& shown) {
        auto* input = shown.findChild<QLineEdit*>(QStringLiteral("edtCurrencySymbol"));
        QVERIFY(input);
        QVERIFY(QTest::qWaitForWindowActive(&shown)); // the focus check needs the active window
        QCOMPARE(input->text(), stored.isEmpty() ? QStringLiteral("$") : stored);
        // Polls until the symbol field owns the focus, since focus may arrive a little after the
        // window shows.
        QTRY_COMPARE(QApplication::focusWidget(), input);
        input->setText(typed);
        if (button == QLatin1String("Escape"))
            QTest::keyClick(input, Qt::Key_Escape);
        else
            QTest::mouseClick(shown.findChild<QPushButton*>(button), Qt::LeftButton);
        // The OK click, Cancel click or Escape key must already have hidden the dialog by the time
        // the lambda returns.
        QVERIFY(!shown.isVisible());
    });
    const int result = dialog.exec();

    QVERIFY(driver.Ran());
    // Only btnOK gives Accepted; btnCancel and Escape both give Rejected.
    QCOMPARE(result, button == QLatin1String("btnOK") ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(StoredCurrency(m_configFile), expected);
}

void TestSetup::settingsDialog_pageList()
{
    TResourceManager resources(m_configFile);
    TOptionForm dialog(resources);
    dialog.InitDialog(QStringLiteral("CommonOptionFrame"));
    auto* pages = dialog.findChild<QListWidget*>(QStringLiteral("lstPages"));
    QVERIFY(pages);
    // Exactly two pages, in this order. The first row is selected, and the page shown is the one
    // named in InitDialog.
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->item(0)->text(), QStringLiteral("Common"));
    QCOMPARE(pages->item(1)->text(), QStringLiteral("Hotel Details"));
    QCOMPARE(pages->currentRow(), 0);
    QCOMPARE(dialog.PageOnShow()->objectName(), QStringLiteral("CommonOptionFrame"));
    QCOMPARE(dialog.findChild<QGroupBox*>(QStringLiteral("grpPage"))->title(), QStringLiteral("Common"));
    QCOMPARE(dialog.findChild<QGroupBox*>(QStringLiteral("grpCurrency"))->title(),
             QStringLiteral("Currency (Need Restart *)"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
}

void TestSetup::hotelDetailsPage_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("OK stores the details") << "btnOK";
    QTest::newRow("Cancel stores nothing") << "btnCancel";
}

// The hotel page: details typed (non-Latin text, a several-line address,
// blanks around a name) are stored trimmed on OK, read back when the dialog
// opens again, and Cancel leaves the file as it was.
void TestSetup::hotelDetailsPage()
{
    QFETCH(QString, button);
    TResourceManager resources(m_configFile);
    // A details record with only a name is saved first, so both the prefill check and the Cancel
    // row have a known prior state to compare with.
    THotelDetails before;
    before.Name = QStringLiteral("Old Inn");
    before.Save(m_configFile);

    THotelDetails typed;
    // Escaped accented and CJK characters check that non-Latin text survives the settings file.
    typed.Name = QStringLiteral("H\u00f4tel du Lac \u5317\u4eac");
    typed.Address = QStringLiteral("1 Quai des Berges\n74000 Annecy");
    typed.Phone = QStringLiteral("+33 4 50 00 00 00");
    typed.Email = QStringLiteral("desk@lac.example");
    typed.TaxNumber = QStringLiteral("FR 12 345678901");
    typed.LogoFile = QStringLiteral("/tmp/logo.png");
    typed.FolioFooter = QStringLiteral("Thank you for staying with us.");

    TOptionForm dialog(resources);
    dialog.InitDialog(QStringLiteral("HotelOptionFrame"));
    QCOMPARE(dialog.PageOnShow()->objectName(), QStringLiteral("HotelOptionFrame"));
    QCOMPARE(dialog.findChild<QGroupBox*>(QStringLiteral("grpPage"))->title(), QStringLiteral("Hotel Details"));
    TModalDriver driver(QStringLiteral("OptionForm"), [&](QDialog& shown) {
        auto* name = shown.findChild<QLineEdit*>(QStringLiteral("edtHotelName"));
        QVERIFY(name);
        QCOMPARE(name->text(), before.Name);
        // Blanks are added around the name, yet the OK row expects `typed.Name` without them, so
        // saving must trim the name.
        name->setText(QStringLiteral("  ") + typed.Name + QStringLiteral(" "));
        shown.findChild<QPlainTextEdit*>(QStringLiteral("memHotelAddress"))->setPlainText(typed.Address);
        shown.findChild<QLineEdit*>(QStringLiteral("edtHotelPhone"))->setText(typed.Phone);
        shown.findChild<QLineEdit*>(QStringLiteral("edtHotelEmail"))->setText(typed.Email);
        shown.findChild<QLineEdit*>(QStringLiteral("edtHotelTaxNumber"))->setText(typed.TaxNumber);
        shown.findChild<QLineEdit*>(QStringLiteral("edtHotelLogo"))->setText(typed.LogoFile);
        shown.findChild<QPlainTextEdit*>(QStringLiteral("memFolioFooter"))->setPlainText(typed.FolioFooter);
        QTest::mouseClick(shown.findChild<QPushButton*>(button), Qt::LeftButton);
    });
    dialog.exec();
    QVERIFY(driver.Ran());

    // Load reads a fresh copy from the file, not from the dialog.
    const THotelDetails stored = THotelDetails::Load(m_configFile);
    QCOMPARE(stored.Name, button == QLatin1String("btnOK") ? typed.Name : before.Name);
    if (button == QLatin1String("btnOK")) {
        // The whole record, including the two-line address, must match what was typed.
        QVERIFY(stored == typed);
        // Saving the hotel page must leave the currency entry unset, so the symbol still reads as
        // the default "$".
        QCOMPARE(resources.GetCurrencySymbol(), QStringLiteral("$")); // the other page untouched
        // A second dialog must fill the address from the file. Loading must also leave the page
        // unmodified, so filling fields is not treated as a user edit.
        TOptionForm again(resources);
        again.InitDialog(QStringLiteral("HotelOptionFrame"));
        QCOMPARE(again.findChild<QPlainTextEdit*>(QStringLiteral("memHotelAddress"))->toPlainText(), typed.Address);
        QVERIFY(!again.PageOnShow()->IsModified());
    } else {
        // Cancel leaves the earlier record exactly as it was saved.
        QVERIFY(stored == before);
    }
}

// Builds the application object and runs each private slot in turn, with init() before each.
QTEST_MAIN(TestSetup)
#include "tst_setup.moc"
