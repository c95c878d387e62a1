/*
 * Draws a hint balloon as a frameless tool-tip window whose sizes follow the font. The constructor
 * reserves a callout band above the label, and ShowAt sizes the window to the text and places the
 * callout's tip. Outline gives the one shape that resizeEvent uses as the window mask and
 * paintEvent as border and fill.
 */
#include "widgets/BalloonHint.h"

#include "widgets/DialogUtils.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

TBalloonHint::TBalloonHint(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("BalloonHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    m_label->setObjectName(QStringLiteral("lblBalloonText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setForegroundRole(QPalette::ToolTipText);

    // Sizes follow the font, so the balloon scales with the screen.
    const int margin = fontMetrics().height() / 2;
    auto* layout = new QVBoxLayout(this);
    // With a font 16 pixels high: margin 8, so left and right 10, top 24 (callout band 16 plus 8),
    // bottom 8.
    layout->setContentsMargins(margin + 2, CalloutHeight() + margin, margin + 2, margin);
    layout->addWidget(m_label);
}

int TBalloonHint::CalloutHeight() const
{
    return fontMetrics().height();
}

int TBalloonHint::CalloutInset() const
{
    return fontMetrics().height();
}

void TBalloonHint::ShowAt(const QPoint& screenTip, const QString& text)
{
    m_text = text;
    m_label->setText(WithLineBreaks(text));
    adjustSize();
    // adjustSize runs first, so the window already has the new text's size. The left edge then
    // lies CalloutInset left of the tip: a tip at (500, 300) with inset 16 puts the window at
    // (484, 300).
    move(screenTip - QPoint(CalloutInset(), 0));
    show();
    raise();
}

QPoint TBalloonHint::TipPosition() const
{
    return pos() + QPoint(CalloutInset(), 0);
}

QPainterPath TBalloonHint::Outline() const
{
    // Half-pixel offsets put the 1-pixel border on pixel centres; the body starts below the
    // callout band.
    const QRectF body = QRectF(rect()).adjusted(0.5, CalloutHeight() + 0.5, -0.5, -0.5);
    const qreal radius = fontMetrics().height() / 2.0;
    const qreal inset = CalloutInset();

    QPainterPath balloon;
    balloon.addRoundedRect(body, radius, radius);
    QPainterPath callout;
    callout.moveTo(inset, 0.5);
    callout.lineTo(inset, body.top() + radius);
    callout.lineTo(inset + CalloutHeight(), body.top() + radius);
    callout.closeSubpath();
    return balloon.united(callout);
}

void TBalloonHint::resizeEvent(QResizeEvent* event)
{
    // Shaped by a mask rather than a translucent background, which needs a
    // compositor to look right.
    setMask(QRegion(Outline().toFillPolygon().toPolygon()));
    QWidget::resizeEvent(event);
}

void TBalloonHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath balloon = Outline();
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    painter.drawPath(balloon);
}
