/*
 * Runs attendance in two tabs. The clock page shows the server time and a button labelled with the
 * next clock event. The query page lists one operator's clock times, day by day, for a chosen
 * month. The button's own text is handed to backup::ClockEvent, so the label decides which event
 * is recorded, and a success closes the dialog. A QTimer member refreshes the shown time from
 * Session::ServerNow. On the clock page Enter goes to the default key handling; on the query page
 * it runs the query.
 */
#include "tform_kaoqing.h"

#include "core/access/operators.h"
#include "core/backup/attendance.h"
#include "core/backup/messages.h"
#include "core/startup/session.h"
#include "ui/common/formwidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = backup::messages;

// With a 500 ms refresh, the seconds shown trail the server clock by at most about half a second.
constexpr int kTimeMs = 500;
constexpr int kClockTab = 0;
// Columns 0 and 1 hold the day and the weekday, and the clock times fill columns from 2 in order.
// So times[0] lands under the first clock-in header and times[3] in column 5.
constexpr int kFirstTimeColumn = 2;
// Weekdays are matched as exact text against day.weekday. Any other spelling gets no colour.
const QString kSunday = QStringLiteral("星期日");
const QString kSaturday = QStringLiteral("星期六");
// The platform's clGreen: a light green would not read on white.
const QColor kSaturdayColour(0, 128, 0);

} // namespace

TForm_kaoqing::TForm_kaoqing(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_timer(this)
{
    setWindowTitle(msg::kAttendanceCaption);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pages"));
    m_tabs->addTab(buildClockPage(), msg::kClockPage);
    m_tabs->addTab(buildQueryPage(), msg::kAttendanceQueryPage);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    resize(620, 520);

    // Filling the label once before the timer starts keeps it from being blank for the first
    // interval.
    showTime();
    m_timer.setInterval(kTimeMs);
    connect(&m_timer, &QTimer::timeout, this, &TForm_kaoqing::showTime);
    m_timer.start();
    m_clockButton->setFocus();
}

QWidget *TForm_kaoqing::buildClockPage()
{
    auto *page = new QWidget;
    // The text from NextClockEvent is passed back to ClockEvent unchanged when clicked, so it is
    // the button text that names the event.
    m_clockButton = new QPushButton(backup::NextClockEvent(m_session), page);
    m_clockButton->setObjectName(QStringLiteral("clock"));
    // Enter clocks: the one thing this page is for.
    m_clockButton->setDefault(true);
    m_clockButton->setMinimumSize(160, 60);
    QFont big = m_clockButton->font();
    // The font is 1.5 times the button's own size, so 9 pt becomes 13.5 pt. The time label uses
    // the same font.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_clockButton->setFont(big);
    connect(m_clockButton, &QPushButton::clicked, this, &TForm_kaoqing::clock);
    m_time = NamedLabel(QString(), QStringLiteral("time"), page);
    m_time->setFont(big);
    auto *operatorLabel = NamedLabel(msg::kCurrentOperatorLabel + m_session.user.userName,
                                     QStringLiteral("operator"), page);

    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(m_time, 0, Qt::AlignCenter);
    layout->addSpacing(16);
    layout->addWidget(m_clockButton, 0, Qt::AlignCenter);
    layout->addSpacing(16);
    layout->addWidget(operatorLabel, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

QWidget *TForm_kaoqing::buildQueryPage()
{
    auto *page = new QWidget;
    // Year and month default to the server's date rather than the local clock, the same clock the
    // times are shown from.
    const QDate today = m_session.ServerNow().date();
    m_year = new QLineEdit(QString::number(today.year()), page);
    m_year->setObjectName(QStringLiteral("year"));
    // Only digits forming 1 to 9999 are accepted as final input. The text itself, not a number, is
    // passed to AttendanceMonth.
    m_year->setValidator(new QIntValidator(1, 9999, m_year));
    m_year->setMaximumWidth(60);
    m_month = new QComboBox(page);
    m_month->setObjectName(QStringLiteral("month"));
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    m_month->setCurrentIndex(today.month() - 1);
    m_operator = new QComboBox(page);
    m_operator->setObjectName(QStringLiteral("operatorChoice"));
    m_operator->addItems(OperatorNames(m_session));
    // findText gives −1 when the logged-in user is not among the names. max then falls back to
    // index 0, the first name listed.
    m_operator->setCurrentIndex(std::max(0, m_operator->findText(m_session.user.userName)));
    m_operator->setMinimumContentsLength(8);
    auto *run = new QPushButton(msg::kQuery, page);
    run->setObjectName(QStringLiteral("query"));
    run->setAutoDefault(false);
    connect(run, &QPushButton::clicked, this, &TForm_kaoqing::query);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(msg::kQueryMonthLabel, page));
    filters->addWidget(m_year);
    filters->addWidget(new QLabel(msg::kYear, page));
    filters->addWidget(m_month);
    filters->addWidget(new QLabel(msg::kMonth, page));
    filters->addWidget(m_operator);
    filters->addWidget(run);
    filters->addStretch();

    m_days = new QTreeWidget(page);
    m_days->setObjectName(QStringLiteral("days"));
    m_days->setRootIsDecorated(false);
    m_days->setHeaderLabels({msg::kDayHeader, msg::kWeekdayHeader, msg::kClockIn1Header,
                             msg::kClockOut1Header, msg::kClockIn2Header, msg::kClockOut2Header});
    // There is one width per header column, six in all. Header centring applies from the first
    // time column on.
    const int widths[] = {40, 60, 75, 75, 75, 75};
    for (int column = 0; column < int(std::size(widths)); ++column) {
        m_days->setColumnWidth(column, widths[column]);
        if (column >= kFirstTimeColumn)
            m_days->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    }

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(m_days, 1);
    setTabOrder(m_year, m_month);
    setTabOrder(m_month, m_operator);
    setTabOrder(m_operator, run);
    setTabOrder(run, m_days);
    return page;
}

void TForm_kaoqing::showTime()
{
    m_time->setText(m_session.ServerNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void TForm_kaoqing::clock()
{
    // On failure the window stays open and the button keeps its label.
    if (backup::ClockEvent(m_session, m_clockButton->text()))
        accept();
}

// A failed read is told by the core and leaves the list as it was.
void TForm_kaoqing::query()
{
    const std::optional<QList<backup::AttendanceDay>> days = backup::AttendanceMonth(
        m_session, m_operator->currentText(), m_year->text(), m_month->currentText());
    if (!days)
        return;
    m_days->clear();
    for (const backup::AttendanceDay &day : *days) {
        auto *item = new QTreeWidgetItem(m_days, {day.day, day.weekday});
        // Time i goes to column 2 + i. A day with fewer times leaves its later columns empty.
        for (qsizetype i = 0; i < day.times.size(); ++i)
            item->setText(kFirstTimeColumn + int(i), day.times[i]);
        for (int column = kFirstTimeColumn; column < m_days->columnCount(); ++column)
            item->setTextAlignment(column, Qt::AlignCenter);
        // Sunday rows are red in every column and Saturday rows dark green; other days keep the
        // default colour.
        if (day.weekday == kSunday || day.weekday == kSaturday) {
            const QColor colour = day.weekday == kSunday ? QColor(Qt::red) : kSaturdayColour;
            for (int column = 0; column < m_days->columnCount(); ++column)
                item->setForeground(column, colour);
        }
    }
}

void TForm_kaoqing::keyPressEvent(QKeyEvent *event)
{
    // On the clock page every key goes to QDialog, so Enter presses the default clock button. On
    // the query page EnterRunsQuery gets the list widget and the query action, and any key it does
    // not handle (false) is passed on.
    if (m_tabs->currentIndex() == kClockTab
        || !EnterRunsQuery(this, event, {m_days}, [this] { query(); }))
        QDialog::keyPressEvent(event);
}

void OpenAttendance(Session &session, QWidget *parent)
{
    // The window lives on the stack and exec blocks until it closes.
    TForm_kaoqing window(session, parent);
    window.exec();
}

} // namespace fm::ui
