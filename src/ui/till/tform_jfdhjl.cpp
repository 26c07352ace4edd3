/*
 * Shows exchange records filtered by a date range and a member text. query() passes both dates and
 * the trimmed member text to till::ExchangeRecords and puts the rows into a DataGrid; nothing is
 * queried until the user asks, so the grid starts empty. The range opens at the last kOpeningDays
 * days up to the server's today. Enter is handed to EnterRunsQuery first. OpenExchangeRecords
 * keeps a single non-modal window.
 */
#include "tform_jfdhjl.h"

#include "core/startup/session.h"
#include "core/till/members.h"
#include "memberwidgets.h"
#include "memberwindowtexts.h"
#include "ui/common/datagrid.h"
#include "ui/common/formwidgets.h"
#include "ui/documents/dialogbutton.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace text = membertext;

// The first days shown: the week up to today.
constexpr int kOpeningDays = 7;

QDateEdit *DateBox(const char *name, const QDate &day, QWidget *parent)
{
    auto *box = new QDateEdit(day, parent);
    box->setObjectName(QString::fromLatin1(name));
    // A fixed display format, whatever the locale.
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    return box;
}

QList<GridColumn> RecordColumns()
{
    // Every column is built the same way; only the field, title and width vary.
    const auto column = [](const QString &field, const QString &title, int width) {
        return GridColumn{field, title, true, width};
    };
    // The row-number column uses the same text as its field and its title.
    return {column(text::kRowNumber, text::kRowNumber, 35),
            column(QStringLiteral("操作时间"), text::kExchangeTime, 140),
            column(QStringLiteral("单号"), text::kExchangeNumber, 120),
            column(QStringLiteral("备注"), text::kMemberColumn, 100),
            column(QStringLiteral("名称"), text::kGiftName, 160),
            column(QStringLiteral("数量"), text::kExchangeQuantity, 70),
            column(QStringLiteral("单位"), QStringLiteral("单位"), 50),
            column(QStringLiteral("总积分"), text::kPointsUsed, 80),
            column(QStringLiteral("操作员"), QStringLiteral("操作员"), 80),
            column(QStringLiteral("仓库"), text::kOutWarehouse, 90)};
}

} // namespace

TForm_JFDHJL::TForm_JFDHJL(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(text::kRecordsCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    // Starts maximised; OpenExchangeRecords also shows it with showMaximized.
    setWindowState(windowState() | Qt::WindowMaximized);

    // The range is based on the server's date, not the workstation clock.
    const QDate today = session.ServerNow().date();
    // Starts seven days before today, so the first query covers the week up to today.
    m_from = DateBox("from", today.addDays(-kOpeningDays), this);
    m_to = DateBox("to", today, this);
    m_member = TextBox(QStringLiteral("member"), this);
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(text::kDate, this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(text::kUntil, this));
    filters->addWidget(m_to);
    filters->addSpacing(20);
    filters->addWidget(new QLabel(text::kMember, this));
    filters->addWidget(m_member);
    QPushButton *choose = AddDialogButton(filters, this, text::kChooseMember, "chooseMember");
    connect(choose, &QPushButton::clicked, this, &TForm_JFDHJL::chooseMember);
    QPushButton *search = AddDialogButton(filters, this, text::kQuery, "query");
    connect(search, &QPushButton::clicked, this, &TForm_JFDHJL::query);
    filters->addStretch();

    // The grid is given the prompter that is current at construction.
    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumns(RecordColumns());
    m_grid->setNumberPattern(session.settings.quantityFormat);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Heading(text::kRecordsHeading, this));
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    resize(1000, 600);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, m_member);
    setTabOrder(m_member, choose);
    setTabOrder(choose, search);
    setTabOrder(search, m_grid);
    m_from->setFocus();
}

void TForm_JFDHJL::setMember(const QString &member)
{
    m_member->setText(member);
}

void TForm_JFDHJL::query()
{
    // A failed query shows an empty grid and replaces any earlier rows.
    m_grid->setRowSet(
        till::ExchangeRecords(m_session, m_from->date(), m_to->date(), m_member->text().trimmed())
            .value_or(db::RowSet{}));
}

void TForm_JFDHJL::chooseMember()
{
    const QString member = ChooseMember(m_session, this);
    if (!member.isEmpty())
        m_member->setText(member);
    // Focus returns to the member field even when the chooser is cancelled.
    m_member->setFocus();
}

void TForm_JFDHJL::keyPressEvent(QKeyEvent *event)
{
    // When EnterRunsQuery does not take the key, the dialog's default key handling gets it.
    if (!EnterRunsQuery(this, event, {m_grid}, [this] { query(); }))
        QDialog::keyPressEvent(event);
}

void OpenExchangeRecords(Session &session, QWidget *parent)
{
    // Same single-window rule as OpenPointsExchange: non-modal instances are deleted through
    // QPointers, and modal ones stay.
    QList<QPointer<TForm_JFDHJL>> open;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<TForm_JFDHJL *>(widget);
        if (window && !window->isModal())
            open.append(window);
    }
    for (const QPointer<TForm_JFDHJL> &window : std::as_const(open))
        delete window.data();

    auto *window = new TForm_JFDHJL(session, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    window->raise();
    window->activateWindow();
}

} // namespace fm::ui
