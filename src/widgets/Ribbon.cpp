/*
 * Builds a tabbed command band. Each tab page holds a horizontal row that ends in a stretch;
 * AddGroup puts a framed group and a separator just before that stretch and returns the group's
 * inner button row, which AddButton fills with tool buttons that show actions. A group's caption
 * label carries a fixed object name, so SetGroupCaption can find it later through the group's own
 * object name. AddGroup expects a page made by AddTab, whose layout is the horizontal row.
 */
#include "widgets/Ribbon.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* const kCaptionName = "lblGroupCaption";
}

TRibbon::TRibbon(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("Ribbon"));
    setDocumentMode(true);
    setUsesScrollButtons(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

int TRibbon::AddTab(const QString& objectName, const QString& caption)
{
    auto* page = new QWidget(this);
    page->setObjectName(objectName);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    // The stretch goes in first so it stays at index count() - 1 for AddGroup.
    layout->addStretch();
    return addTab(page, caption);
}

QHBoxLayout* TRibbon::AddGroup(int tab, const QString& objectName, const QString& caption)
{
    QWidget* page = widget(tab);
    // The cast holds only for pages made by AddTab.
    auto* pageLayout = static_cast<QHBoxLayout*>(page->layout());

    auto* group = new QFrame(page);
    group->setObjectName(objectName);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(4, 2, 4, 2);
    groupLayout->setSpacing(2);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    groupLayout->addLayout(buttons);
    auto* label = new QLabel(caption, group);
    label->setObjectName(QLatin1String(kCaptionName));
    label->setAlignment(Qt::AlignCenter);
    // The placeholder text role draws the caption in the dimmer colour of the style.
    label->setForegroundRole(QPalette::PlaceholderText);
    groupLayout->addWidget(label);

    auto* separator = new QFrame(page);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);

    // Groups stack from the left; the stretch stays last.
    const int end = pageLayout->count() - 1;
    pageLayout->insertWidget(end, group);
    pageLayout->insertWidget(end + 1, separator);
    return buttons;
}

QToolButton* TRibbon::AddButton(QHBoxLayout* group, QAction* action)
{
    auto* button = new QToolButton;
    QString name = action->objectName();
    // An action named "DeleteAction" gives a button named "btnDelete".
    name.remove(QStringLiteral("Action"));
    button->setObjectName(QStringLiteral("btn") + name);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // The large icon size comes from the style so the buttons follow the platform.
    const int iconSide = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    button->setIconSize(QSize(iconSide, iconSide));
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding); // never elided
    group->addWidget(button);
    return button;
}

void TRibbon::SetTabCaption(int tab, const QString& caption)
{
    setTabText(tab, caption);
}

void TRibbon::SetGroupCaption(const QString& objectName, const QString& caption)
{
    // Both searches are recursive by name; an unknown group name or a frame with no caption label
    // changes nothing.
    if (auto* group = findChild<QFrame*>(objectName)) {
        if (auto* label = group->findChild<QLabel*>(QLatin1String(kCaptionName)))
            label->setText(caption);
    }
}
