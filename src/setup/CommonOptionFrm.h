/*
 * Declares the currency settings page. It keeps a reference to the resource manager, which must
 * outlive the page, and three child widgets that the page's constructor creates.
 */
#pragma once

#include "setup/OptionBaseFrm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class TResourceManager;

// The "Common" settings page: the currency symbol of the money formats.
class TCommonOptionFrame : public TOptionBaseFrame
{
    Q_OBJECT

public:
    explicit TCommonOptionFrame(TResourceManager& resources, QWidget* parent = nullptr);

    void LoadOptions() override;
    void FocusFirstInput() override;
    void SaveOptions() override;
    bool IsModified() const override;
    QString PageCaption() const override;

private:
    void LoadCaptions();

    TResourceManager& m_resources;
    QGroupBox* grpCurrency;
    QLabel* lblCurrencySymbol;
    QLineEdit* edtCurrencySymbol;
};
