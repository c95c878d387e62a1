/*
 * Reads and writes the hotel's details in an INI settings file through one table that pairs each
 * key with the struct field it fills, so Load and Save cover the same keys in the same order.
 */
#include "widgets/print/HotelDetails.h"

#include <QSettings>

namespace {

struct TKey
{
    const char* Name;
    QString THotelDetails::*Field;
};

constexpr TKey kKeys[] = {
    {"Hotel/Name", &THotelDetails::Name},         {"Hotel/Address", &THotelDetails::Address},
    {"Hotel/Phone", &THotelDetails::Phone},       {"Hotel/Email", &THotelDetails::Email},
    {"Hotel/TaxNumber", &THotelDetails::TaxNumber}, {"Hotel/Logo", &THotelDetails::LogoFile},
    {"Hotel/FolioFooter", &THotelDetails::FolioFooter},
};

} // namespace

THotelDetails THotelDetails::Load(const QString& configFile)
{
    THotelDetails details;
    const QSettings settings(configFile, QSettings::IniFormat);
    for (const TKey& key : kKeys)
        details.*key.Field = settings.value(QLatin1String(key.Name)).toString();
    return details;
}

void THotelDetails::Save(const QString& configFile) const
{
    QSettings settings(configFile, QSettings::IniFormat);
    for (const TKey& key : kKeys)
        settings.setValue(QLatin1String(key.Name), this->*key.Field);
    settings.sync();
}
