#include "dialogprompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

namespace fm::ui {

namespace {

QLabel *CreateStatusWindow()
{
    auto *label = new QLabel;
    label->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    label->setFixedSize(300, 80);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral(
        "QLabel { background: #2f6f9f; color: white; font-weight: bold; padding: 8px; }"));
    return label;
}

void CentreOnScreen(QWidget *window)
{
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    window->move(screen.center() - window->rect().center());
}

// Lets the status window paint before the long work continues on this thread.
void PumpEvents(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, milliseconds);
}

} // namespace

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
        m_statusWindow = CreateStatusWindow();
    m_statusWindow->setText(text);
    CentreOnScreen(m_statusWindow);
    m_statusWindow->show();
    PumpEvents(50);
}

} // namespace fm::ui
