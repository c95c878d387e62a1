#pragma once

#include <QString>

class QComboBox;
class QWidget;
class TLookupList;

// An empty first entry, then every entry's name in list order; the empty one
// is selected. The drop-down list takes no free typing.
void FillLookupCombo(QComboBox& combo, const TLookupList& list);

// Opens the list window of one lookup category (LookupServiceType, ...)
// modally. Callers reload their own lists afterwards.
void EditLookupList(int lookupId, const QString& caption, const QString& nameCaption,
                    QWidget* parent = nullptr);
