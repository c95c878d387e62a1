/*
 * About dialog that shows the application title, the version and a short description next to a
 * large information icon, with one OK button. Each show started by the program restarts a fade-in:
 * showEvent sets the opacity to 0 and starts m_fadeTimer. Each FadeTimerTick then raises the
 * opacity by FadeStep, and once FadeEndOpacity is reached the dialog jumps to fully opaque.
 * SetOpacity keeps m_opacity and the window opacity in step.
 */
#include "shell/AboutFrm.h"

#include "shell/Application.h"
#include "widgets/FormUtils.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kOpaque = 255;
}

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent), lblTitle(new QLabel(this)), lblVersion(new QLabel(this)), lblMaker(new QLabel(this)),
      lblSupport(new QLabel(this)), btnOK(new QPushButton(this))
{
    setObjectName(QStringLiteral("AboutForm"));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblMaker->setObjectName(QStringLiteral("lblMaker"));
    lblSupport->setObjectName(QStringLiteral("lblSupport"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    SetStandardFont(this);

    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    lblTitle->setFont(titleFont);
    lblSupport->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* picture = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_LargeIconSize) * 2;
    // The theme's icon is used when the theme has one, and the style's information icon otherwise.
    picture->setPixmap(QIcon::fromTheme(QStringLiteral("help-about"),
                                        style()->standardIcon(QStyle::SP_MessageBoxInformation))
                           .pixmap(side, side));
    picture->setAlignment(Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->addWidget(lblTitle);
    text->addWidget(lblVersion);
    text->addSpacing(fontMetrics().height());
    text->addWidget(lblMaker);
    text->addWidget(lblSupport);
    text->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(picture);
    body->addSpacing(fontMetrics().height());
    body->addLayout(text);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_fadeTimer.setInterval(FadeIntervalMs);
    connect(&m_fadeTimer, &QTimer::timeout, this, &TAboutForm::FadeTimerTick);
    LoadCaptions();
}

void TAboutForm::LoadCaptions()
{
    setWindowTitle(QStringLiteral("About Tamrix ") + ApplicationTitle());
    lblTitle->setText(ApplicationTitle());
    lblVersion->setText(tr("Version %1").arg(QCoreApplication::applicationVersion()));
    lblMaker->setText(tr("Tamrix hotel software: the reservation desk for small hotels and guest houses."));
    lblSupport->setText(tr("Support: support@tamrix.example"));
    btnOK->setText(tr("&OK"));
}

void TAboutForm::showEvent(QShowEvent* event)
{
    // Spontaneous shows come from the window system, such as restoring a minimised window; only a
    // show made by the program restarts the fade.
    if (!event->spontaneous()) {
        SetOpacity(0);
        m_fadeTimer.start();
    }
    QDialog::showEvent(event);
}

void TAboutForm::FadeTimerTick()
{
    const int next = m_opacity + FadeStep;
    // With a step of 25 the opacity goes 25, 50, ... 225 over nine ticks. On the tenth tick, 250
    // reaches FadeEndOpacity and the dialog is set to 255, about one second after showing at 100
    // ms per tick.
    if (next >= FadeEndOpacity) {
        m_fadeTimer.stop();
        SetOpacity(kOpaque);
        return;
    }
    SetOpacity(next);
}

void TAboutForm::SetOpacity(int opacity)
{
    m_opacity = opacity;
    setWindowOpacity(opacity / double(kOpaque));
}
