/*
 * Small helpers applied to forms once their widgets exist: the standard font, a length cap on
 * direct line edits, and a background that marks read-only inputs.
 */
#include "widgets/FormUtils.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace {
constexpr int kStandardPointSize = 8;
constexpr int kEditMaxLength = 255;
} // namespace

void SetStandardFont(QWidget* form)
{
    QFont font = form->font();
    // Families in order of preference: the old look first, then the system's.
    font.setFamilies({QStringLiteral("Tahoma"), QApplication::font().family()});
    font.setPointSize(kStandardPointSize);
    form->setFont(font);
}

void SetEditMaxLength(QWidget* panel)
{
    const auto edits = panel->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    for (QLineEdit* edit : edits)
        edit->setMaxLength(kEditMaxLength);
}

void SetReadOnlyLook(QWidget* input, bool readOnly)
{
    input->setProperty("readOnly", readOnly);
    QPalette palette = input->palette();
    // The application palette for this widget's class, so switching back restores the standard
    // input colour rather than one set earlier on the widget.
    const QPalette standard = QApplication::palette(input);
    palette.setColor(QPalette::Base,
                     readOnly ? standard.color(QPalette::Button) : standard.color(QPalette::Base));
    input->setPalette(palette);
}
