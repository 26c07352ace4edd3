#include "tform_flase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>

namespace fm::ui {

TForm_flase::TForm_flase()
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating); // the operator's window keeps the focus
    setFixedSize(300, 80);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setStyleSheet(QStringLiteral(
        "QLabel { background: #2f6f9f; color: white; font-weight: bold; padding: 8px; }"));
}

void TForm_flase::showStatus(const QString &text)
{
    setText(text);
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    move(screen.center() - rect().center());
    show();
    // The work that follows runs on this thread: 50 ms of events let the window paint.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 50)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace fm::ui
