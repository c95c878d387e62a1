/*
 * Dialog that adds or edits one lookup entry. InitDialog binds it to the entry and fills the
 * inputs, each name edit re-evaluates the OK state, and OK refuses a name the list already has
 * before copying the inputs into the entry and saving it.
 */
#include "widgets/TypeEditFrm.h"

#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TTypeEditForm::TTypeEditForm(QWidget* parent)
    : TEditFormBase(QStringLiteral("TypeEditForm"), parent), edtName(new QLineEdit(this)),
      edtCode(new QLineEdit(this)), edtDescription(new QPlainTextEdit(this))
{
    edtName->setObjectName(QStringLiteral("edtName"));
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    edtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the description instead of typing a tab character into it.
    edtDescription->setTabChangesFocus(true);
    edtDescription->setFixedHeight(80);
    lblName = AddInput(edtName);
    lblCode = AddInput(edtCode);
    lblDescription = AddInput(edtDescription);
    LoadCaptions();
    connect(edtName, &QLineEdit::textChanged, this, &TTypeEditForm::UpdateOK);
}

void TTypeEditForm::LoadCaptions()
{
    TEditFormBase::LoadCaptions();
    lblName->setText(tr("&Name"));
    lblCode->setText(tr("Co&de"));
    lblDescription->setText(tr("De&scription"));
}

void TTypeEditForm::InitDialog(TLookup& entry, const QString& caption)
{
    m_entry = &entry;
    m_caption = caption;
    // An entry with an empty ID is new: the inputs stay empty and the title says Add.
    if (entry.ID().isEmpty()) {
        setWindowTitle(tr("Add %1").arg(caption));
    } else {
        setWindowTitle(tr("Edit %1").arg(caption));
        edtName->setText(entry.Name());
        edtCode->setText(entry.Code());
        edtDescription->setPlainText(entry.Description());
    }
    // Needed for a new entry, where no text is set above and so no textChanged fires.
    UpdateOK();
}

bool TTypeEditForm::CanSave() const
{
    // Only the name is required; code and description may stay empty.
    return !edtName->text().isEmpty();
}

void TTypeEditForm::btnOKClick()
{
    // The check runs before the entry is touched, so a refused name leaves the entry unchanged and
    // the dialog open with the user's text.
    if (FrameManager->LookupExists(m_entry->ID(), m_entry->LookupID(), edtName->text())) {
        ShowInfoFor(this, tr("This %1 exists").arg(m_caption));
        return;
    }
    m_entry->SetName(edtName->text());
    m_entry->SetCode(edtCode->text());
    m_entry->SetDescription(edtDescription->toPlainText());
    // The entry is saved only after all three fields are copied into it.
    FrameManager->SaveLookup(*m_entry);
    accept();
}
