#pragma once

#include <QString>

// The hotel's own details, printed at the head of every confirmation, folio
// and list. They live in "Config.ini" beside the currency symbol, section
// "Hotel"; a missing file or key reads as empty.
struct THotelDetails
{
    QString Name;
    QString Address; // may hold several lines
    QString Phone;
    QString Email;
    QString TaxNumber;
    QString LogoFile;     // a picture file; empty for none
    QString FolioFooter;  // the closing text of a folio

    static THotelDetails Load(const QString& configFile);
    void Save(const QString& configFile) const;

    bool operator==(const THotelDetails&) const = default;
};
