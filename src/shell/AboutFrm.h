#pragma once

#include <QDialog>
#include <QTimer>

// The about dialog. It fades in: fully transparent at first, a little more
// opaque on each tick, fully opaque at the end.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int FadeIntervalMs = 100;
    static constexpr int FadeStep = 25;        // of 255
    static constexpr int FadeEndOpacity = 250; // reached: stop and show fully

    explicit TAboutForm(QWidget* parent = nullptr);

    // 0 (transparent) to 255 (opaque).
    int Opacity() const { return m_opacity; }
    bool IsFading() const { return m_fadeTimer.isActive(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadCaptions();
    void FadeTimerTick();
    void SetOpacity(int opacity);

    QTimer m_fadeTimer;
    int m_opacity = 0;
    class QLabel* lblTitle;
    class QLabel* lblVersion;
    class QLabel* lblMaker;
    class QLabel* lblSupport;
    class QPushButton* btnOK;
};
