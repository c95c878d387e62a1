/*
 * Login dialog: a picture band with the application title above a user-name list and a password
 * input. Each show made by the program refills the names from the frame manager's Users() and
 * resets the failure count. btnOKClick accepts when Login returns the chosen user's ID. Otherwise
 * it shows a balloon hint by the inputs, or after MaxFailedAttempts failures rejects the dialog.
 * The hint hides when either input gains focus or the dialog moves.
 */
#include "shell/LoginFrm.h"

#include "data/FrameManager.h"
#include "shell/Application.h"
#include "widgets/BalloonHint.h"
#include "widgets/DialogUtils.h"
#include "widgets/FormUtils.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kFailureHint =
    QStringLiteral("Incorrect password. Please, try again.\rAll user have an empty default password.");
// Where the hint's callout points, from the dialog's top-left corner.
const QPoint kHintOffset(96, 160);

// The picture band across the top of the dialog: the program's name on a
// gradient, as tall as two lines of the title font.
class TPictureBand : public QWidget
{
public:
    explicit TPictureBand(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pnlPicture"));
        QFont titleFont = font();
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
        titleFont.setBold(true);
        m_titleFont = titleFont;
        const QFontMetrics metrics(m_titleFont);
        setMinimumHeight(metrics.height() * 3);
        // Room for the picture, the title and a margin on either side.
        setMinimumWidth(metrics.height() * 4 + metrics.horizontalAdvance(ApplicationTitle()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(rect().topLeft(), rect().topRight());
        gradient.setColorAt(0, QColor(31, 78, 121));
        gradient.setColorAt(1, QColor(86, 148, 196));
        painter.fillRect(rect(), gradient);
        // For a band 60 pixels tall, the icon is 40 pixels square at (10, 10), and the title
        // starts 10 pixels right of the icon's right edge.
        const int side = height() * 2 / 3;
        const QRect iconRect(side / 4, (height() - side) / 2, side, side);
        // When the theme has no such icon, nothing is painted in iconRect and the title keeps its
        // place.
        QIcon::fromTheme(QStringLiteral("system-users")).paint(&painter, iconRect);
        painter.setPen(Qt::white);
        painter.setFont(m_titleFont);
        painter.drawText(rect().adjusted(iconRect.right() + side / 4, 0, 0, 0),
                         Qt::AlignVCenter | Qt::AlignLeft, ApplicationTitle());
    }

private:
    QFont m_titleFont;
};

} // namespace

TLoginForm::TLoginForm(TFrameManager& frameManager, QWidget* parent)
    : QDialog(parent), m_frameManager(frameManager), m_inputPanel(new QWidget(this)),
      cbbUserName(new QComboBox(m_inputPanel)), edtPassword(new QLineEdit(m_inputPanel)),
      btnOK(new QPushButton(this)), lblUserName(new QLabel(m_inputPanel)),
      lblPassword(new QLabel(m_inputPanel)), m_hint(new TBalloonHint(this))
{
    setObjectName(QStringLiteral("LoginForm"));
    m_inputPanel->setObjectName(QStringLiteral("pnlInput"));
    cbbUserName->setObjectName(QStringLiteral("cbbUserName"));
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblUserName->setBuddy(cbbUserName);
    lblPassword->setBuddy(edtPassword);

    // A fixed list makes the chosen index also the index into Users(), which btnOKClick relies on.
    cbbUserName->setEditable(false);
    edtPassword->setEchoMode(QLineEdit::Password);
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);

    auto* inputs = new QFormLayout(m_inputPanel);
    inputs->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    inputs->addRow(lblUserName, cbbUserName);
    inputs->addRow(lblPassword, edtPassword);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    connect(btnOK, &QPushButton::clicked, this, &TLoginForm::btnOKClick);

    auto* body = new QVBoxLayout;
    body->addWidget(m_inputPanel);
    body->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TPictureBand(this));
    layout->addLayout(body);
    body->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin), 0,
                             style()->pixelMetric(QStyle::PM_LayoutRightMargin),
                             style()->pixelMetric(QStyle::PM_LayoutBottomMargin));
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed-size dialog, sized by its contents

    // Entering the inputs again hides the hint.
    cbbUserName->installEventFilter(this);
    edtPassword->installEventFilter(this);
    LoadCaptions();
    cbbUserName->setMinimumWidth(fontMetrics().averageCharWidth() * 30); // in the standard font
}

void TLoginForm::LoadCaptions()
{
    SetStandardFont(this);
    setWindowTitle(ApplicationTitle());
    btnOK->setText(tr("&OK"));
    lblUserName->setText(tr("&Username"));
    lblPassword->setText(tr("&Password"));
}

void TLoginForm::InitDialog()
{
    SetEditMaxLength(m_inputPanel);
    // Each showing starts with a fresh allowance of failed attempts.
    m_failedAttempts = 0;
    cbbUserName->clear();
    const TSysUserList& users = m_frameManager.Users();
    for (int i = 0; i < users.Count(); ++i)
        cbbUserName->addItem(users.Items(i)->Name());
    // With no users the selection stays empty, and btnOKClick then counts any try as a failure.
    cbbUserName->setCurrentIndex(cbbUserName->count() > 0 ? 0 : -1);
    btnOK->setEnabled(true);
}

void TLoginForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        InitDialog();
    QDialog::showEvent(event);
    // The password gets the focus after every show, spontaneous or not, with the first name
    // already chosen.
    edtPassword->setFocus();
}

void TLoginForm::moveEvent(QMoveEvent* event)
{
    // The hint is placed at a fixed offset from the dialog's corner, so after a move it would no
    // longer point at the inputs.
    m_hint->hide();
    QDialog::moveEvent(event);
}

bool TLoginForm::eventFilter(QObject* watched, QEvent* event)
{
    // Focus entering cbbUserName or edtPassword hides the hint; the event itself is passed on
    // unchanged.
    if (event->type() == QEvent::FocusIn)
        m_hint->hide();
    return QDialog::eventFilter(watched, event);
}

void TLoginForm::btnOKClick()
{
    if (btnOK->focusPolicy() != Qt::NoFocus && btnOK->isVisible())
        btnOK->setFocus(); // hands over an input still being edited
    const QString password = edtPassword->text();
    const int position = cbbUserName->currentIndex();
    // The range check keeps the index inside the list, whether the list is empty or has changed
    // since InitDialog filled the names.
    if (position >= 0 && position < m_frameManager.Users().Count()) {
        const QString id = m_frameManager.Users().Items(position)->ID();
        // A login counts only when Login returns the same ID it was given; an empty ID is refused
        // before Login is called.
        if (!id.isEmpty() && m_frameManager.Login(id, password) == id) {
            m_hint->hide();
            accept();
            return;
        }
    }
    ++m_failedAttempts;
    // Failures before the limit only show the hint; the MaxFailedAttempts-th failure closes the
    // dialog as rejected.
    if (m_failedAttempts >= MaxFailedAttempts) {
        m_hint->hide();
        // The program ends with the dialog: say why first.
        ShowInfoFor(this, tr("Too many failed attempts; the program will close"));
        reject();
        return;
    }
    ShowFailureHint();
}

void TLoginForm::ShowFailureHint()
{
    // Back to the password, selected, so the next try is typed at once; the
    // focus is there before the hint shows, so it does not hide the hint.
    edtPassword->setFocus();
    edtPassword->selectAll();
    // The hint is placed from frameGeometry, the same corner that moveEvent guards, so any move
    // hides a hint that would no longer line up.
    m_hint->ShowAt(frameGeometry().topLeft() + kHintOffset, kFailureHint);
}
