#include "widgets/MoneyEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>
#include <cmath>

namespace {
// Cents apart or closer: the same amount as far as two decimals show it.
bool SameShown(double a, double b)
{
    return std::abs(a - b) < 0.005;
}

bool AllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

// Digits grouped by thousands: "1", "12", "123" then groups of three.
bool GroupedDigits(const QStringList& parts)
{
    if (parts.first().size() > 3 || !AllDigits(parts.first()))
        return false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].size() != 3 || !AllDigits(parts[i]))
            return false;
    }
    return true;
}

// The digits without grouping, with '.' for the decimal point, or nothing.
// `decimal` is the locale's decimal separator ('.' or ','), `group` its
// thousands separator.
std::optional<QString> Plain(const QString& body, QChar decimal, QChar group)
{
    const QChar other = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    const qsizetype lastDecimal = body.lastIndexOf(decimal);
    const qsizetype lastOther = body.lastIndexOf(other);
    QString whole = body;
    QString fraction;
    if (lastDecimal >= 0 && lastOther >= 0) {
        // Both: the later one is the decimal point, the earlier one groups.
        const qsizetype point = qMax(lastDecimal, lastOther);
        const QChar grouping = point == lastDecimal ? other : decimal;
        whole = body.left(point);
        fraction = body.mid(point + 1);
        if (whole.contains(body.at(point)) || !GroupedDigits(whole.split(grouping)))
            return std::nullopt;
        whole.remove(grouping);
    } else if (lastDecimal >= 0) {
        const QStringList parts = body.split(decimal);
        if (parts.size() != 2)
            return std::nullopt;
        whole = parts[0];
        fraction = parts[1];
    } else if (lastOther >= 0) {
        // The other separator is the decimal point where it cannot group
        // thousands: "100,5" or "100.50"; "1,000" in en_US is a thousand.
        const QStringList parts = body.split(other);
        if (other == group && GroupedDigits(parts)) {
            whole = parts.join(QString());
        } else if (parts.size() == 2) {
            whole = parts[0];
            fraction = parts[1];
        } else if (GroupedDigits(parts)) {
            whole = parts.join(QString());
        } else {
            return std::nullopt;
        }
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if ((!whole.isEmpty() && !AllDigits(whole)) || (!fraction.isEmpty() && !AllDigits(fraction)))
        return std::nullopt;
    return (whole.isEmpty() ? QStringLiteral("0") : whole) +
           (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
}

QString Stripped(QString text, const QString& symbol)
{
    if (!symbol.isEmpty())
        text.remove(symbol);
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0x00A0)); // a no-break space groups in some locales
    text.remove(QChar(0x202F));
    return text;
}
} // namespace

std::optional<double> ParseAmount(const QString& text, const QLocale& locale, const QString& symbol)
{
    QString body = Stripped(text, symbol);
    bool negative = false;
    if (body.startsWith(QLatin1Char('-')) || body.startsWith(locale.negativeSign())) {
        negative = true;
        body = body.mid(1);
    } else if (body.startsWith(QLatin1Char('+'))) {
        body = body.mid(1);
    }
    const QString decimalText = locale.decimalPoint();
    const QString groupText = locale.groupSeparator();
    const QChar decimal = decimalText.size() == 1 ? decimalText.at(0) : QLatin1Char('.');
    const QChar group = groupText.size() == 1 ? groupText.at(0) : QChar();
    const std::optional<QString> plain = Plain(body, decimal == QLatin1Char(',') ? decimal : QLatin1Char('.'), group);
    if (!plain)
        return std::nullopt;
    bool ok = false;
    const double value = plain->toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

TMoneyEdit::TMoneyEdit(QWidget* parent) : QDoubleSpinBox(parent)
{
    connect(this, &QDoubleSpinBox::valueChanged, this, &TMoneyEdit::ValueChanged);
}

void TMoneyEdit::SetAmount(double amount)
{
    m_amount = amount;
    m_setting = true;
    setValue(amount);
    m_setting = false;
    UpdateColour();
}

// A change that is not SetAmount's came from the user (typing, or a caller's
// setValue): that value is the amount now. Re-reading the shown text of an
// untouched amount gives it back rounded, which keeps the exact one.
void TMoneyEdit::ValueChanged(double value)
{
    if (!m_setting && !SameShown(value, m_amount))
        m_amount = value;
    UpdateColour();
}

void TMoneyEdit::SetNegativeInRed(bool red)
{
    m_negativeRed = red;
    UpdateColour();
}

void TMoneyEdit::UpdateColour()
{
    QPalette colours = palette();
    const QColor text = m_negativeRed && m_amount < 0 ? QColor(Qt::red) : QApplication::palette(this).color(QPalette::Text);
    if (colours.color(QPalette::Text) == text)
        return;
    colours.setColor(QPalette::Text, text);
    setPalette(colours);
}

QValidator::State TMoneyEdit::validate(QString& input, int&) const
{
    QString body = Stripped(input, prefix()).trimmed();
    if (body.isEmpty() || body == QLatin1String("-") || body == QLatin1String("+") ||
        body == locale().negativeSign()) {
        m_refusal.clear();
        return QValidator::Intermediate;
    }
    // A separator typed last is half an amount ("100," on the way to "100,5").
    const QChar last = body.back();
    const bool pending = last == QLatin1Char(',') || last == QLatin1Char('.');
    if (pending)
        body.chop(1);
    const std::optional<double> amount = ParseAmount(body, locale());
    if (!amount) {
        ShowRefusal(tr("\"%1\" is not an amount: type digits with one decimal separator, such as %2.")
                        .arg(Stripped(input, prefix()), locale().toString(1234.5, 'f', 2)));
        return QValidator::Invalid;
    }
    if (std::abs(*amount) > maximum()) {
        ShowRefusal(tr("The amount can be at most %1.").arg(locale().toString(maximum(), 'f', 2)));
        return QValidator::Invalid;
    }
    m_refusal.clear();
    return pending ? QValidator::Intermediate : QValidator::Acceptable;
}

double TMoneyEdit::valueFromText(const QString& text) const
{
    return ParseAmount(text, locale(), prefix()).value_or(0.0);
}

QString TMoneyEdit::textFromValue(double value) const
{
    return QDoubleSpinBox::textFromValue(value);
}

void TMoneyEdit::ShowRefusal(const QString& text) const
{
    m_refusal = text;
    // Shown after the key is refused; a tooltip takes no focus, so typing goes on.
    auto* self = const_cast<TMoneyEdit*>(this);
    QTimer::singleShot(0, self, [self, text] {
        if (self->isVisible())
            QToolTip::showText(self->mapToGlobal(QPoint(0, self->height())), text, self);
    });
}

void TMoneyEdit::focusOutEvent(QFocusEvent* event)
{
    m_refusal.clear();
    QDoubleSpinBox::focusOutEvent(event);
}
