#pragma once

#include "setup/OptionBaseFrm.h"
#include "widgets/print/HotelDetails.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The "Hotel Details" settings page: what every printed page says about the
// hotel, kept in the settings file beside the currency symbol.
class THotelOptionFrame : public TOptionBaseFrame
{
    Q_OBJECT

public:
    explicit THotelOptionFrame(const QString& configFile, QWidget* parent = nullptr);

    void LoadOptions() override;
    void FocusFirstInput() override;
    void SaveOptions() override;
    bool IsModified() const override;
    QString PageCaption() const override;

    THotelDetails Entered() const;

private:
    void LoadCaptions();
    void btnLogoClick();

    QString m_configFile;
    QLineEdit* edtHotelName;
    QPlainTextEdit* memHotelAddress;
    QLineEdit* edtHotelPhone;
    QLineEdit* edtHotelEmail;
    QLineEdit* edtHotelTaxNumber;
    QLineEdit* edtHotelLogo;
    QToolButton* btnHotelLogo;
    QPlainTextEdit* memFolioFooter;
    QLabel* lblHotelName;
    QLabel* lblHotelAddress;
    QLabel* lblHotelPhone;
    QLabel* lblHotelEmail;
    QLabel* lblHotelTaxNumber;
    QLabel* lblHotelLogo;
    QLabel* lblFolioFooter;
};
