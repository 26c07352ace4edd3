#pragma once

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QWidget>

class QDateEdit;
class QLabel;

namespace fm::ui {

// The large centred heading of a statistics window; `extraPoints` over the default size.
QLabel *StatsTitle(const QString &text, int extraPoints, QWidget *parent);

// A day picker of the statistics' periods, year-month-day with a calendar.
QDateEdit *PeriodBox(const QString &name, const QDate &date, QWidget *parent);

// Shows `window` (deleted when closed) in place of every open window of its class, which
// the statistics keep single: maximised when asked, raised and active.
template<typename Window> void ShowAlone(Window *window, bool maximised)
{
    QList<QPointer<Window>> open;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *other = qobject_cast<Window *>(widget); other && other != window)
            open.append(other);
    for (const QPointer<Window> &other : std::as_const(open))
        delete other.data();
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (maximised)
        window->showMaximized();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

} // namespace fm::ui
