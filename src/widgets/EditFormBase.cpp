/*
 * Builds the shared frame of the record editors: a form layout of inputs above OK and Cancel,
 * where OK passes through the derived CanSave before btnOKClick runs. AddInput and AddRow both lay
 * out a row and record its focusable widgets, and the first showEvent turns that record into the
 * tab order. Free helpers build labelled rows, button panels and money inputs for forms in
 * general.
 */
#include "widgets/EditFormBase.h"

#include "widgets/AppGlobals.h"
#include "widgets/FormUtils.h"
#include "widgets/MoneyEdit.h"
#include "widgets/ResourceManagerClasses.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double kMoneyLimit = 999999999.99;
constexpr int kMinimumEditorWidth = 340;
} // namespace

TEditFormBase::TEditFormBase(const QString& objectName, QWidget* parent)
    : QDialog(parent), m_inputs(new QFormLayout), btnOK(new QPushButton(this)),
      btnCancel(new QPushButton(this))
{
    setObjectName(objectName);
    setModal(true);
    setMinimumWidth(kMinimumEditorWidth);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    // Only OK reacts to Enter; because Cancel is not auto-default, Enter does not press it even
    // when it has focus.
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
        if (CanSave()) // the rule holds however the click comes, not only through the enabled state
            btnOKClick();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel* TEditFormBase::AddInput(QWidget* input, QWidget* row)
{
    QLabel* label = AddLabelledRow(*m_inputs, input, row);
    Remember(row ? row : input);
    return label;
}

void TEditFormBase::AddRow(QWidget* wide)
{
    m_inputs->addRow(wide);
    Remember(wide);
}

// A row that takes no focus itself (a panel, a rule) lends its inputs.
void TEditFormBase::Remember(QWidget* row)
{
    // A bitmask test: StrongFocus and TabFocus both include the TabFocus bit, while ClickFocus and
    // NoFocus do not.
    if (row->focusPolicy() & Qt::TabFocus) {
        m_tabOrder << row;
        return;
    }
    // Only direct children are searched, so inputs nested one level deeper are left out of the tab
    // order.
    const auto children = row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->focusPolicy() & Qt::TabFocus)
            m_tabOrder << child;
    }
}

// The buttons exist before the inputs, so the tab order is set once the
// editor is complete: inputs top to bottom, then OK and Cancel; the first
// input has the focus.
void TEditFormBase::showEvent(QShowEvent* event)
{
    // Runs only on the first show, so a dialog shown again keeps its order and does not move the
    // focus back to the first input.
    if (!m_shown) {
        m_shown = true;
        QList<QWidget*> order = m_tabOrder;
        order << btnOK << btnCancel;
        // Chains each widget to the next: for A, B, OK, Cancel it sets A to B, B to OK, and OK to
        // Cancel.
        for (qsizetype i = 1; i < order.size(); ++i)
            setTabOrder(order[i - 1], order[i]);
        if (!m_tabOrder.isEmpty())
            m_tabOrder.first()->setFocus();
    }
    QDialog::showEvent(event);
}

void TEditFormBase::LoadCaptions()
{
    SetStandardFont(this);
    btnOK->setText(tr("&OK"));
    btnCancel->setText(tr("&Cancel"));
}

void TEditFormBase::UpdateOK()
{
    btnOK->setEnabled(CanSave());
}

QLabel* AddLabelledRow(QFormLayout& form, QWidget* input, QWidget* row)
{
    auto* label = new QLabel;
    // The header gives an example; an input name of three characters or fewer gives just "lbl".
    label->setObjectName(QStringLiteral("lbl") + input->objectName().mid(3));
    label->setBuddy(input);
    form.addRow(label, row ? row : input);
    return label;
}

QWidget* NewInputRow(const QString& objectName, std::initializer_list<QWidget*> widgets, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(objectName);
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // as high as its input, its label beside it
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, widget == *widgets.begin() ? 1 : 0);
    return row;
}

TMoneyEdit* NewMoneyInput(const QString& objectName, QWidget* parent)
{
    auto* input = new TMoneyEdit(parent);
    input->setObjectName(objectName);
    input->setDecimals(2);
    input->setRange(-kMoneyLimit, kMoneyLimit);
    input->setGroupSeparatorShown(true);
    input->setButtonSymbols(QAbstractSpinBox::NoButtons);
    input->setAlignment(Qt::AlignRight);
    // Falls back to "$" when no resource manager exists yet.
    input->setPrefix(ResourceManager ? ResourceManager->GetCurrencySymbol() : QStringLiteral("$"));
    input->setMinimumWidth(120);
    return input;
}
