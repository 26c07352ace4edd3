#include "dialogprompter.h"

#include "tform_flase.h"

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
    ShowMessage(m_parent, QMessageBox::Information, text, caption, QMessageBox::Ok);
}

bool DialogPrompter::ask(const QString &text, const QString &caption)
{
    return ShowMessage(m_parent, QMessageBox::Question, text, caption,
                       QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool DialogPrompter::confirm(const QString &text, const QString &caption)
{
    return ShowMessage(m_parent, QMessageBox::Question, text, caption,
                       QMessageBox::Ok | QMessageBox::Cancel)
           == QMessageBox::Ok;
}

std::optional<QString> DialogPrompter::input(const QString &caption, const QString &prompt,
                                             const QString &initial)
{
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(m_parent, caption, prompt, QLineEdit::Normal, initial, &accepted);
    if (!accepted)
        return std::nullopt;
    return answer;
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
