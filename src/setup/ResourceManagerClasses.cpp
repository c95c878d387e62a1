/*
 * Keeps the currency symbol in an INI settings file and builds money display formats from it,
 * rereading the file on every call.
 */
#include "ResourceManagerClasses.h"

#include "FloatFormat.h"
#include "PathUtils.h"

#include <QSettings>

namespace {
const QString kCurrencyKey = QStringLiteral("Config/Currency");
}

// An empty path falls back to GetConfigFileName.
TResourceManager::TResourceManager(const QString& configFile)
    : m_configFile(configFile.isEmpty() ? GetConfigFileName() : configFile)
{
}

QString TResourceManager::GetCurrencySymbol() const
{
    QSettings settings(m_configFile, QSettings::IniFormat);
    // When the key is absent the symbol is "$".
    return settings.value(kCurrencyKey, QStringLiteral("$")).toString();
}

void TResourceManager::SetCurrencySymbol(const QString& symbol)
{
    QSettings settings(m_configFile, QSettings::IniFormat);
    settings.setValue(kCurrencyKey, symbol);
    // sync writes the value at once rather than when the settings object is destroyed.
    settings.sync();
}

QString TResourceManager::GetCurrencyDisplayFormat() const
{
    const QString symbol = GetCurrencySymbol();
    // Two sections joined by a semicolon, the second putting a minus after the symbol; with "$"
    // this gives "$,0.00;$-,0.00".
    return symbol + QStringLiteral(",0.00;") + symbol + QStringLiteral("-,0.00");
}

QString TResourceManager::GetTotalDisplayFormat() const
{
    const QString symbol = GetCurrencySymbol();
    return QStringLiteral("Total ") + symbol + QStringLiteral(",0.00;Total ") + symbol + QStringLiteral("-,0.00");
}

QString TResourceManager::FormatCurrency(double amount) const
{
    return FormatFloat(GetCurrencyDisplayFormat(), amount);
}

QString TResourceManager::FormatTotal(double amount) const
{
    return FormatFloat(GetTotalDisplayFormat(), amount);
}
