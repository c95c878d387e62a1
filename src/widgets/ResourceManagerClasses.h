#pragma once

#include <QString>

// The currency symbol in "Config.ini" and the money display formats built from
// it. Keeps no state: every call reads the file anew, so a changed symbol is
// seen by every later call.
class TResourceManager
{
public:
    // configFile: the settings file; GetConfigFileName() when empty.
    explicit TResourceManager(const QString& configFile = QString());

    QString GetCurrencySymbol() const;          // "$" when absent
    void SetCurrencySymbol(const QString& symbol); // stored as given

    QString GetCurrencyDisplayFormat() const; // "$,0.00;$-,0.00"
    QString GetTotalDisplayFormat() const;    // "Total $,0.00;Total $-,0.00"
    // The currency format with a text before each amount ("ADR " gives
    // "ADR $,0.00;ADR $-,0.00"); the text holds no character that means
    // something in a format.
    QString GetLabelledCurrencyFormat(const QString& label) const;

    // Amounts in those formats: "$1,234.50", "$-5.00", "Total $1,234.50".
    QString FormatCurrency(double amount) const;
    QString FormatTotal(double amount) const;

    QString ConfigFile() const { return m_configFile; }

private:
    QString m_configFile;
};
