#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class TBalloonHint;
class TFrameManager;

// The login dialog: pick a user, type the password. Five wrong attempts show
// a hint; the sixth closes the dialog with nobody logged in. Closing the
// window cancels.
class TLoginForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxFailedAttempts = 6;

    explicit TLoginForm(TFrameManager& frameManager, QWidget* parent = nullptr);

    int FailedAttempts() const { return m_failedAttempts; }

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadCaptions();
    void InitDialog();
    void btnOKClick();
    void ShowFailureHint();

    TFrameManager& m_frameManager;
    int m_failedAttempts = 0;
    QWidget* m_inputPanel;
    QComboBox* cbbUserName;
    QLineEdit* edtPassword;
    QPushButton* btnOK;
    class QLabel* lblUserName;
    class QLabel* lblPassword;
    TBalloonHint* m_hint;
};
