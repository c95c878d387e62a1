#include "widgets/ResourceManagerClasses.h"

#include "core/FloatFormat.h"
#include "core/PathUtils.h"

#include <QSettings>
#include <algorithm>

namespace {

const QString kCurrencyKey = QStringLiteral("Config/Currency");

// The symbol as it goes into a display format. A plain symbol goes in
// unchanged ("$,0.00;$-,0.00"); one holding a character that means something
// in a format ("Fr.", "kr,", "0") is quoted, so it still shows as typed.
QString SymbolInFormat(const QString& symbol)
{
    static const QString kPatternCharacters = QStringLiteral("#0,.;\"'");
    const bool plain =
        std::none_of(symbol.begin(), symbol.end(), [](QChar c) { return kPatternCharacters.contains(c); });
    if (plain)
        return symbol;
    if (!symbol.contains(QLatin1Char('"')))
        return QLatin1Char('"') + symbol + QLatin1Char('"');
    if (!symbol.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + symbol + QLatin1Char('\'');
    return symbol; // both quote marks: nothing can quote it
}

} // namespace

TResourceManager::TResourceManager(const QString& configFile)
    : m_configFile(configFile.isEmpty() ? GetConfigFileName() : configFile)
{
}

QString TResourceManager::GetCurrencySymbol() const
{
    QSettings settings(m_configFile, QSettings::IniFormat);
    return settings.value(kCurrencyKey, QStringLiteral("$")).toString();
}

void TResourceManager::SetCurrencySymbol(const QString& symbol)
{
    QSettings settings(m_configFile, QSettings::IniFormat);
    settings.setValue(kCurrencyKey, symbol);
    settings.sync();
}

QString TResourceManager::GetCurrencyDisplayFormat() const
{
    const QString symbol = SymbolInFormat(GetCurrencySymbol());
    return symbol + QStringLiteral(",0.00;") + symbol + QStringLiteral("-,0.00");
}

QString TResourceManager::GetTotalDisplayFormat() const
{
    return GetLabelledCurrencyFormat(QStringLiteral("Total "));
}

QString TResourceManager::GetLabelledCurrencyFormat(const QString& label) const
{
    const QString symbol = SymbolInFormat(GetCurrencySymbol());
    return label + symbol + QStringLiteral(",0.00;") + label + symbol + QStringLiteral("-,0.00");
}

QString TResourceManager::FormatCurrency(double amount) const
{
    return FormatFloat(GetCurrencyDisplayFormat(), amount);
}

QString TResourceManager::FormatTotal(double amount) const
{
    return FormatFloat(GetTotalDisplayFormat(), amount);
}
