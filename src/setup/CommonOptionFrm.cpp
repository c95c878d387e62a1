/*
 * Builds the "Common" settings page, which holds one field, the currency symbol. The page reads
 * and writes through the TResourceManager it was given. LoadOptions sets the captions and shows
 * the stored symbol. IsModified compares the edit with the stored value, and SaveOptions writes
 * the edit back. The group title warns that a restart is needed.
 */
#include "setup/CommonOptionFrm.h"

#include "widgets/ResourceManagerClasses.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TCommonOptionFrame::TCommonOptionFrame(TResourceManager& resources, QWidget* parent)
    : TOptionBaseFrame(parent), m_resources(resources), grpCurrency(new QGroupBox(this)),
      lblCurrencySymbol(new QLabel(grpCurrency)), edtCurrencySymbol(new QLineEdit(grpCurrency))
{
    setObjectName(QStringLiteral("CommonOptionFrame"));
    grpCurrency->setObjectName(QStringLiteral("grpCurrency"));
    lblCurrencySymbol->setObjectName(QStringLiteral("lblCurrencySymbol"));
    edtCurrencySymbol->setObjectName(QStringLiteral("edtCurrencySymbol"));
    lblCurrencySymbol->setBuddy(edtCurrencySymbol);

    auto* form = new QFormLayout(grpCurrency);
    form->addRow(lblCurrencySymbol, edtCurrencySymbol);
    auto* layout = new QVBoxLayout(this);
    // Zero margins let the page line up with the frame that hosts it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grpCurrency);
    // The stretch keeps the group at the top of a taller page.
    layout->addStretch();
}

void TCommonOptionFrame::LoadCaptions()
{
    grpCurrency->setTitle(tr("Currency (Need Restart *)"));
    lblCurrencySymbol->setText(tr("Currency &Symbol"));
}

void TCommonOptionFrame::LoadOptions()
{
    // Captions are set on every load, not in the constructor.
    LoadCaptions();
    edtCurrencySymbol->setText(m_resources.GetCurrencySymbol());
}

void TCommonOptionFrame::FocusFirstInput()
{
    // Focus is set only when the edit can really take it in this window.
    if (edtCurrencySymbol->isVisibleTo(window()) && edtCurrencySymbol->isEnabled())
        edtCurrencySymbol->setFocus();
}

bool TCommonOptionFrame::IsModified() const
{
    // Blanks typed around the symbol alone are no change.
    return edtCurrencySymbol->text().trimmed() != m_resources.GetCurrencySymbol();
}

void TCommonOptionFrame::SaveOptions()
{
    // Writes the text as typed into the shared resource manager.
    m_resources.SetCurrencySymbol(edtCurrencySymbol->text());
}

QString TCommonOptionFrame::PageCaption() const
{
    return tr("Common");
}
