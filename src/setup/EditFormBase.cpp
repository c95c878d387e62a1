/*
 * Sets up the shared modal edit dialog. Subclasses add captioned inputs or full-width rows to a
 * form layout placed above OK and Cancel. UpdateOK and the OK handler both rely on the subclass's
 * CanSave before calling its btnOKClick. NewMoneyInput creates the money entry box used by the
 * edit forms.
 */
#include "EditFormBase.h"

#include "AppGlobals.h"
#include "FormUtils.h"
#include "ResourceManagerClasses.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The bound of money entries, applied as ±999,999,999.99.
constexpr double kMoneyLimit = 999999999.99;
}

TEditFormBase::TEditFormBase(const QString& objectName, QWidget* parent)
    : QDialog(parent), m_inputs(new QFormLayout), btnOK(new QPushButton(this)),
      btnCancel(new QPushButton(this))
{
    setObjectName(objectName);
    setModal(true);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    // OK is the default button, so Enter in any input presses it.
    btnOK->setAutoDefault(true);
    btnCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_inputs);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (CanSave()) // Enter reaches the default button even while it is disabled
            btnOKClick();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel* TEditFormBase::AddInput(const QString& caption, QWidget* input)
{
    auto* label = new QLabel(caption, this);
    // The label name replaces the input's first three letters with "lbl": "edtName" gives
    // "lblName". The input must be named before this call.
    label->setObjectName(QStringLiteral("lbl") + input->objectName().mid(3));
    // The buddy lets the caption's mnemonic move focus to the input.
    label->setBuddy(input);
    m_inputs->addRow(label, input);
    return label;
}

void TEditFormBase::AddRow(QWidget* wide)
{
    // Spans both columns of the form, with no caption.
    m_inputs->addRow(wide);
}

void TEditFormBase::LoadCaptions()
{
    SetStandardFont(this);
    btnOK->setText(tr("&OK"));
    btnCancel->setText(tr("&Cancel"));
}

void TEditFormBase::UpdateOK()
{
    // Subclasses call this when their inputs change; enabling follows CanSave alone.
    btnOK->setEnabled(CanSave());
}

QDoubleSpinBox* NewMoneyInput(const QString& objectName, QWidget* parent)
{
    auto* input = new QDoubleSpinBox(parent);
    input->setObjectName(objectName);
    input->setDecimals(2);
    // Negative amounts are allowed down to -kMoneyLimit.
    input->setRange(-kMoneyLimit, kMoneyLimit);
    input->setGroupSeparatorShown(true);
    // No arrow buttons: amounts are typed.
    input->setButtonSymbols(QAbstractSpinBox::NoButtons);
    input->setAlignment(Qt::AlignRight);
    // Falls back to "$" when no resource manager exists.
    input->setPrefix(ResourceManager ? ResourceManager->GetCurrencySymbol() : QStringLiteral("$"));
    input->setMinimumWidth(120);
    return input;
}
