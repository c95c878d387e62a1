#include "widgets/SectionBaseFrm.h"

TSectionBaseForm::TSectionBaseForm(QWidget* parent) : QWidget(parent)
{
    // No border of its own; the host's layout makes it fill the client panel.
    setWindowFlags(Qt::Widget);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_AlwaysShowToolTips);
}
