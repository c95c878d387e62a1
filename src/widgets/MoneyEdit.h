#pragma once

#include <QDoubleSpinBox>
#include <QLocale>
#include <optional>

// The amount in a money or rate input's text: the locale's decimal
// separator, and the other one where it cannot mean thousands ("100,5" is
// 100.5 in any locale, "1,000" in en_US is 1000); a currency symbol, blanks
// and a leading sign are allowed. Nothing when the text is no amount.
std::optional<double> ParseAmount(const QString& text, const QLocale& locale, const QString& symbol = QString());

// A money input shown with two decimals. It keeps the exact amount it was
// given until the user types another, so an untouched input never rounds a
// stored amount. Text that cannot become an amount is refused with a hint
// saying why.
class TMoneyEdit : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit TMoneyEdit(QWidget* parent = nullptr);

    // The exact amount: the one set, or the one the user typed.
    double Amount() const { return m_amount; }
    void SetAmount(double amount);

    // Negative amounts in red (a balance owed back).
    void SetNegativeInRed(bool red);

    // The reason shown for the last refused text; empty once the text is fine.
    QString RefusalText() const { return m_refusal; }

    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ValueChanged(double value);
    void ShowRefusal(const QString& text) const;
    void UpdateColour();

    double m_amount = 0;
    bool m_setting = false;
    bool m_negativeRed = false;
    mutable QString m_refusal;
};
