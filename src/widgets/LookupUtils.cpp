/*
 * Fills combo boxes from lookup lists and opens a category's list window modally; the window lives
 * on the stack and is destroyed when exec returns.
 */
#include "widgets/LookupUtils.h"

#include "records/LookupDSClasses.h"
#include "widgets/LookupEditFrm.h"

#include <QComboBox>

void FillLookupCombo(QComboBox& combo, const TLookupList& list)
{
    combo.setEditable(false);
    combo.clear();
    combo.addItem(QString());
    for (int i = 0; i < list.Count(); ++i)
        combo.addItem(list.Items(i)->Name());
    combo.setCurrentIndex(0);
}

void EditLookupList(int lookupId, const QString& caption, const QString& nameCaption, QWidget* parent)
{
    TLookupEditForm window(parent);
    window.InitDialog(lookupId, caption, nameCaption);
    window.exec();
}
