/*
 * Builds the small widgets the statistics windows share: a bold, centred heading enlarged from the
 * label's default font, and a named date picker that shows year-month-day and has a calendar
 * popup.
 */
#include "statswidgets.h"

#include <QDateEdit>
#include <QLabel>

namespace fm::ui {

QLabel *StatsTitle(const QString &text, int extraPoints, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + extraPoints);
    big.setBold(true);
    title->setFont(big);
    return title;
}

QDateEdit *PeriodBox(const QString &name, const QDate &date, QWidget *parent)
{
    auto *edit = new QDateEdit(date, parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace fm::ui
