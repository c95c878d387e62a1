#pragma once

#include "widgets/DialogUtils.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QVector>
#include <functional>
#include <memory>

// Answers every message box of the program while it lives: records each
// message and answers questions with Answer. Restores the previous hook.
class TMessageRecorder
{
public:
    explicit TMessageRecorder(bool answer = true) : Answer(answer)
    {
        m_previous = SetMessageHook([this](const TMessage& message) {
            Messages.append(message);
            return Answer;
        });
    }
    ~TMessageRecorder() { SetMessageHook(std::move(m_previous)); }

    TMessageRecorder(const TMessageRecorder&) = delete;
    TMessageRecorder& operator=(const TMessageRecorder&) = delete;

    QStringList Texts(EMessageKind kind) const
    {
        QStringList texts;
        for (const TMessage& message : Messages) {
            if (message.Kind == kind)
                texts << message.Text;
        }
        return texts;
    }

    bool Answer;
    QVector<TMessage> Messages;

private:
    TMessageHook m_previous;
};

// Drives the next modal dialog of the given objectName: start it before the
// action that opens the dialog. The handler runs once the dialog is the
// active modal widget; whatever the handler did (or failed to do), a dialog
// still open afterwards is rejected, so a failing test never hangs.
class TModalDriver
{
public:
    using THandler = std::function<void(QDialog&)>;

    TModalDriver(QString objectName, THandler handler)
        : m_objectName(std::move(objectName)), m_handler(std::move(handler))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    bool Ran() const { return m_ran; }

private:
    void Poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != m_objectName)
            return;
        m_timer.stop();
        m_ran = true;
        m_handler(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    }

    QString m_objectName;
    THandler m_handler;
    QTimer m_timer;
    bool m_ran = false;
};
