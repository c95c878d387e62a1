#pragma once

#include "records/LookupDSClasses.h"
#include "widgets/EditFormBase.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TService;

// Adds or edits one service. A rate of 0 is allowed; the type is chosen from
// the service types ("..." opens their list) and stored by name. A type name
// that is no longer among the service types stays offered and chosen, so an
// edit never blanks it unasked.
class TServiceEditForm : public TEditFormBase
{
    Q_OBJECT

public:
    explicit TServiceEditForm(QWidget* parent = nullptr);

    void InitDialog(TService& service);

protected:
    void LoadCaptions() override;
    bool CanSave() const override;
    void btnOKClick() override;

private:
    void FillTypeChoice();
    void btnServiceTypeClick();

    TService* m_service = nullptr;
    TLookupList m_serviceTypes;
    QLineEdit* edtName;
    QComboBox* cbbServiceType;
    QToolButton* btnServiceType;
    TMoneyEdit* edtRate;
    QLabel* lblName;
    QLabel* lblServiceType;
    QLabel* lblRate;
};
