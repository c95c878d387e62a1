#pragma once

#include "widgets/EditFormBase.h"

#include <QDate>

class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TDateEdit;
class TReservationService;

// Edits one service line: the service comes from the service picker (the
// "..." button, or any character typed into Service), the total follows the
// rate and quantity. Every OK gives the line a fresh ID.
class TReservationServiceEditForm : public TEditFormBase
{
    Q_OBJECT

public:
    explicit TReservationServiceEditForm(QWidget* parent = nullptr);

    // A new line's Time starts at firstDay (the stay's first day), or today without one.
    void InitDialog(TReservationService& line, const QDate& firstDay = QDate());

protected:
    void LoadCaptions() override;
    bool CanSave() const override;
    void btnOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnServiceClick();
    void PickService(const QString& filter);
    void RecalcTotal();

    TReservationService* m_line = nullptr;

    QLineEdit* edtService;
    QToolButton* btnService;
    TMoneyEdit* edtRate;
    QSpinBox* edtQuantity;
    TMoneyEdit* edtTotal;
    TDateEdit* edtServiceTime;
    QLabel* lblService;
    QLabel* lblRate;
    QLabel* lblQuantity;
    QLabel* lblTotal;
    QLabel* lblServiceTime;
};
