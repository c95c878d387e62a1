#pragma once

#include "widgets/EditFormBase.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TLookup;

// Adds or edits one entry of a lookup list; the caption is the list window's
// ("Service types"), used in the title and the duplicate message.
class TTypeEditForm : public TEditFormBase
{
    Q_OBJECT

public:
    explicit TTypeEditForm(QWidget* parent = nullptr);

    void InitDialog(TLookup& entry, const QString& caption);

protected:
    void LoadCaptions() override;
    bool CanSave() const override;
    void btnOKClick() override;

private:
    TLookup* m_entry = nullptr;
    QString m_caption;
    QLineEdit* edtName;
    QLineEdit* edtCode;
    QPlainTextEdit* edtDescription;
    QLabel* lblName;
    QLabel* lblCode;
    QLabel* lblDescription;
};
