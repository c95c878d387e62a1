#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;

// A rounded hint with a grey border and a callout at its top left that points
// at a screen position. It never takes the focus, so the user types on.
class TBalloonHint : public QWidget
{
    Q_OBJECT

public:
    explicit TBalloonHint(QWidget* owner);

    // Shows the text ("\r" breaks the line) with the callout's tip at the
    // given screen point.
    void ShowAt(const QPoint& screenTip, const QString& text);

    QString Text() const { return m_text; }
    // The callout's tip, in screen coordinates.
    QPoint TipPosition() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPainterPath Outline() const;
    int CalloutHeight() const;
    int CalloutInset() const;

    QLabel* m_label;
    QString m_text;
};
