// Money and rate inputs: amounts typed with either decimal separator, text
// that is no amount refused with a reason, stored amounts kept exact.

#include "widgets/MoneyEdit.h"

#include <QtTest>

class TestMoneyEdit : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void typing_data();
    void typing();
    void untouchedAmountIsNotRounded();
    void negativeInRed();
};

// Each row runs once per locale, so both decimal separators must be read whatever the locale, and
// the row name carries the locale first.
void TestMoneyEdit::parse_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("amount");

    for (const char* name : {"en_US", "de_DE"}) {
        const QString locale = QLatin1String(name);
        // Returns the row after locale and text so each call below can append the expected
        // validity and amount.
        const auto row = [&](const char* text) -> QTestData& {
            return QTest::addRow("%s %s", name, text) << locale << QString::fromUtf8(text);
        };
        row("100,5") << true << 100.5;
        row("100.5") << true << 100.5;
        row("100,50") << true << 100.5;
        // With both separators present, "1.000,50" and "1,000.50" are each expected to give 1000.5
        // in both locales.
        row("1.000,50") << true << 1000.5;
        row("1,000.50") << true << 1000.5;
        row("-12.25") << true << -12.25;
        // The "$" passed to ParseAmount as the prefix is expected to be accepted, even with a
        // space before the number.
        row("$ 7,5") << true << 7.5;
        row("abc") << false << 0.0;
        row("1,2,3") << false << 0.0;
        row("1.2.3") << false << 0.0;
        row("10,5.3") << false << 0.0;
        // Empty text is refused rather than read as zero.
        row("") << false << 0.0;
    }
    // A lone separator before three digits is the locale's thousands.
    QTest::newRow("en_US 1,000") << QStringLiteral("en_US") << QStringLiteral("1,000") << true << 1000.0;
    QTest::newRow("de_DE 1.000") << QStringLiteral("de_DE") << QStringLiteral("1.000") << true << 1000.0;
    // Here the dot is en_US's decimal separator, so the three digits after it count as decimals
    // and the result is 1.0.
    QTest::newRow("en_US 1.000") << QStringLiteral("en_US") << QStringLiteral("1.000") << true << 1.0;
    QTest::newRow("de_DE 1,000") << QStringLiteral("de_DE") << QStringLiteral("1,000") << true << 1.0;
    QTest::newRow("en_US 1,000,000") << QStringLiteral("en_US") << QStringLiteral("1,000,000") << true << 1000000.0;
}

void TestMoneyEdit::parse()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, amount);
    // A refused text comes back empty, so the amount is compared only for valid rows.
    const std::optional<double> parsed = ParseAmount(text, QLocale(locale), QStringLiteral("$"));
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, amount);
}

void TestMoneyEdit::typing_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("refused");

    QTest::newRow("en_US 100,5") << QStringLiteral("en_US") << QStringLiteral("100,5") << 100.5 << false;
    QTest::newRow("en_US 100.5") << QStringLiteral("en_US") << QStringLiteral("100.5") << 100.5 << false;
    QTest::newRow("en_US 1,000.50") << QStringLiteral("en_US") << QStringLiteral("1,000.50") << 1000.5 << false;
    QTest::newRow("de_DE 100,5") << QStringLiteral("de_DE") << QStringLiteral("100,5") << 100.5 << false;
    QTest::newRow("de_DE 100.5") << QStringLiteral("de_DE") << QStringLiteral("100.5") << 100.5 << false;
    QTest::newRow("de_DE 1.000,50") << QStringLiteral("de_DE") << QStringLiteral("1.000,50") << 1000.5 << false;
    // The expected 3.0 is the amount set before typing, which must survive the refused keys.
    QTest::newRow("abc is refused, the amount kept") << QStringLiteral("en_US") << QStringLiteral("abc") << 3.0 << true;
}

void TestMoneyEdit::typing()
{
    QFETCH(QString, locale);
    QFETCH(QString, keys);
    QFETCH(double, amount);
    QFETCH(bool, refused);
    TMoneyEdit edit;
    edit.setLocale(QLocale(locale));
    edit.setDecimals(2);
    edit.setRange(-1e9, 1e9);
    edit.setPrefix(QStringLiteral("$"));
    edit.SetAmount(3);
    edit.show();
    edit.setFocus();
    // The key clicks below reach the edit only once its window is active and it has focus.
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    // Selecting all and deleting clears the starting "3" before the keys are typed.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(!edit.RefusalText().isEmpty(), refused);
    if (refused) {
        QVERIFY(edit.RefusalText().contains(QStringLiteral("is not an amount")));
        // A refused key is not inserted, so no letter reaches the text.
        QVERIFY(!edit.text().contains(QLatin1Char('a')));
    }
    edit.interpretText(); // as leaving the input does
    QCOMPARE(edit.Amount(), amount);
}

void TestMoneyEdit::untouchedAmountIsNotRounded()
{
    TMoneyEdit edit;
    edit.setDecimals(2);
    edit.setRange(-1e9, 1e9);
    // With two decimals the edit shows 10.01, but reading that text back must not replace the
    // stored 10.005; only setValue does.
    edit.SetAmount(10.005);
    edit.interpretText(); // the shown "10.01" read back
    QCOMPARE(edit.Amount(), 10.005);
    edit.setValue(20);
    QCOMPARE(edit.Amount(), 20.0);
}

void TestMoneyEdit::negativeInRed()
{
    TMoneyEdit edit;
    edit.setRange(-1e9, 1e9);
    // The colour is taken before red is turned on, so it can be compared once the amount is no
    // longer negative.
    const QColor normal = edit.palette().color(QPalette::Text);
    edit.SetNegativeInRed(true);
    edit.SetAmount(-0.5);
    QCOMPARE(edit.palette().color(QPalette::Text), QColor(Qt::red));
    // Zero is not negative, so the normal text colour comes back.
    edit.SetAmount(0);
    QCOMPARE(edit.palette().color(QPalette::Text), normal);
}

QTEST_MAIN(TestMoneyEdit)
#include "tst_moneyedit.moc"
