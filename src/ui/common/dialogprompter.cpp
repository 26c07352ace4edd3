#include "dialogprompter.h"

#include "tform_flase.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace fm::ui {

DialogPrompter::DialogPrompter(QWidget *parent)
    : m_parent(parent)
{}

DialogPrompter::~DialogPrompter()
{
    delete m_statusWindow;
}

namespace {

// The window a message belongs to: the one it was made for, else the dialog or window the
// operator is working in, so that the box stays in front of it and, once closed, gives the
// focus back to it rather than to the main window.
QWidget *Owner(QWidget *given)
{
    if (given)
        return given;
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *active = QApplication::activeWindow();
    // Not the status window of long work, which is hidden when the work ends.
    return active && active->windowType() != Qt::SplashScreen ? active : nullptr;
}

// Texts are shown as plain text: some come from outside (a server's or relay's message),
// and a message box would otherwise render anything that looks like markup, links and
// pictures included.
int ShowMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                const QString &caption, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

void DialogPrompter::info(const QString &text, const QString &caption)
{
    ShowMessage(Owner(m_parent), QMessageBox::Information, text, caption, QMessageBox::Ok);
}

bool DialogPrompter::ask(const QString &text, const QString &caption)
{
    return ShowMessage(Owner(m_parent), QMessageBox::Question, text, caption,
                       QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool DialogPrompter::confirm(const QString &text, const QString &caption)
{
    return ShowMessage(Owner(m_parent), QMessageBox::Question, text, caption,
                       QMessageBox::Ok | QMessageBox::Cancel)
           == QMessageBox::Ok;
}

namespace {

std::optional<QString> AskText(QWidget *owner, const QString &caption, const QString &prompt,
                               QLineEdit::EchoMode echo, const QString &initial)
{
    bool accepted = false;
    const QString answer = QInputDialog::getText(owner, caption, prompt, echo, initial, &accepted);
    if (!accepted)
        return std::nullopt;
    return answer;
}

} // namespace

std::optional<QString> DialogPrompter::input(const QString &caption, const QString &prompt,
                                             const QString &initial)
{
    return AskText(Owner(m_parent), caption, prompt, QLineEdit::Normal, initial);
}

std::optional<QString> DialogPrompter::inputSecret(const QString &caption, const QString &prompt)
{
    return AskText(Owner(m_parent), caption, prompt, QLineEdit::Password, {});
}

void DialogPrompter::status(const QString &text)
{
    if (text.isEmpty()) {
        if (m_statusWindow)
            m_statusWindow->hide();
        return;
    }
    if (!m_statusWindow)
        m_statusWindow = new TForm_flase;
    m_statusWindow->showStatus(text);
}

} // namespace fm::ui
