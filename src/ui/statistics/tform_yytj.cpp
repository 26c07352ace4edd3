/*
 * Builds the business sheet as groups of labelled figures. Each figure label is registered by
 * object name in m_figures when it is built. query asks the core for the period's figures, and
 * showFigures writes their texts into the labels by those same names. printSheet switches the
 * window to its printed look, takes a picture of it, switches back and paints the picture onto the
 * page.
 */
#include "tform_yytj.h"

#include "core/common/prompter.h"
#include "core/startup/session.h"
#include "core/statistics/messages.h"
#include "statswidgets.h"
#include "ui/common/formwidgets.h"
#include "ui/documents/dialogbutton.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = statistics::messages;

// Used for the period in the printed heading and the day in the closing line.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A titled block of caption and figure rows; `below` (a balance line) closes it.
QGroupBox *Block(const QString &title, const QList<std::pair<QString, QLabel *>> &rows,
                 QLabel *below = nullptr)
{
    auto *box = new QGroupBox(title);
    auto *grid = new QGridLayout(box);
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(new QLabel(rows[row].first), row, 0);
        grid->addWidget(rows[row].second, row, 1, Qt::AlignRight);
    }
    if (below)
        grid->addWidget(below, int(rows.size()), 0, 1, 2, Qt::AlignRight);
    return box;
}

QGroupBox *Pair(const QString &title, QGroupBox *left, QGroupBox *right)
{
    auto *box = new QGroupBox(title);
    auto *row = new QHBoxLayout(box);
    row->addWidget(left);
    row->addWidget(right);
    return box;
}

} // namespace

TForm_YYTJ::TForm_YYTJ(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kBusinessCaption);
    QLabel *title = StatsTitle(msg::kBusinessTitle, 8, this);

    auto *dates = new QHBoxLayout;
    // Both dates start at the server's today, so the first query covers one day.
    const QDate today = session.ServerNow().date();
    auto *dateLabel = new QLabel(msg::kStatisticsDate, this);
    m_from = PeriodBox(QStringLiteral("from"), today, this);
    auto *toLabel = new QLabel(msg::kDateTo, this);
    m_to = PeriodBox(QStringLiteral("to"), today, this);
    dateLabel->setBuddy(m_from);
    dates->addWidget(dateLabel);
    dates->addWidget(m_from);
    dates->addWidget(toLabel);
    dates->addWidget(m_to);
    m_query = AddDialogButton(dates, this, msg::kQuery, "query");
    connect(m_query, &QPushButton::clicked, this, &TForm_YYTJ::query);
    m_print = AddDialogButton(dates, this, msg::kPrintSheet, "print");
    connect(m_print, &QPushButton::clicked, this, &TForm_YYTJ::printReport);
    dates->addStretch();
    // These are the controls hidden while the printed picture is taken.
    m_dateControls = {dateLabel, m_from, toLabel, m_to, m_query, m_print};

    // Hidden until printing, when they take the place of the date controls.
    m_printHeader = NamedLabel(QString(), QStringLiteral("printHeader"), this);
    m_printFooter = NamedLabel(QString(), QStringLiteral("printFooter"), this);
    m_printHeader->hide();
    m_printFooter->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(dates);
    layout->addWidget(m_printHeader);
    layout->addWidget(buildSheet(), 1);
    layout->addWidget(m_printFooter);
    m_from->setFocus();
}

QLabel *TForm_YYTJ::figure(const char *name, const QString &text)
{
    // Created without a parent; the layout it is added to parents it.
    auto *label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    // The width of a sample figure keeps every figure column equally wide.
    label->setMinimumWidth(
        label->fontMetrics().horizontalAdvance(QStringLiteral("-000000000.00元")));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A second figure with the same name would replace the first in the lookup.
    m_figures.insert(label->objectName(), label);
    return label;
}

// Every figure reads "0" until the first query.
QWidget *TForm_YYTJ::buildSheet()
{
    const QString zero = msg::kNoFigure;
    auto *sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("sheet"));
    auto *column = new QVBoxLayout(sheet);
    column->addWidget(
        Pair(msg::kTradeBlock,
             Block(msg::kPurchaseBlock, {{msg::kPurchaseIn, figure("purchases", zero)},
                                         {msg::kPurchaseReturn, figure("purchaseReturns", zero)}}),
             Block(msg::kSalesBlock, {{msg::kSalesOut, figure("sales", zero)},
                                      {msg::kSalesReturn, figure("salesReturns", zero)}})));
    column->addWidget(Block(msg::kProfitBlock, {{msg::kNetSales, figure("netSales", zero)},
                                                {msg::kNetCost, figure("netCost", zero)},
                                                {msg::kProfit, figure("profit", zero)}}));
    column->addWidget(Pair(msg::kFinanceBlock,
                           Block(msg::kCashBlock,
                                 {{msg::kIncome, figure("cashIncome", zero)},
                                  {msg::kExpense, figure("cashExpense", zero)}},
                                 figure("cashBalance", zero)),
                           Block(msg::kNonCashBlock,
                                 {{msg::kIncome, figure("nonCashIncome", zero)},
                                  {msg::kExpense, figure("nonCashExpense", zero)}},
                                 figure("nonCashBalance", zero))));
    column->addStretch();
    return sheet;
}

QString TForm_YYTJ::figureText(const QString &name) const
{
    const QLabel *label = m_figures.value(name);
    // An unknown name gives an empty string.
    return label ? label->text() : QString();
}

void TForm_YYTJ::query()
{
    const std::optional<statistics::BusinessFigures> figures =
        statistics::ReadBusinessFigures(m_session, m_from->date(), m_to->date());
    // When the read gives no figures, the sheet keeps its old texts.
    if (figures)
        showFigures(statistics::SheetTexts(*figures, m_session.settings.quantityFormat));
}

void TForm_YYTJ::showFigures(const statistics::BusinessSheetTexts &t)
{
    // Each name here must match one made in buildSheet, since the lookup below is used without a
    // null check; a new figure needs an entry in both places. The pairs refer to t's members,
    // which outlive the loop.
    const std::pair<const char *, const QString &> texts[] = {
        {"purchases", t.purchases},
        {"purchaseReturns", t.purchaseReturns},
        {"sales", t.sales},
        {"salesReturns", t.salesReturns},
        {"netSales", t.netSales},
        {"netCost", t.netCost},
        {"profit", t.profit},
        {"cashIncome", t.cashIncome},
        {"cashExpense", t.cashExpense},
        {"cashBalance", t.cashBalance},
        {"nonCashIncome", t.nonCashIncome},
        {"nonCashExpense", t.nonCashExpense},
        {"nonCashBalance", t.nonCashBalance}};
    for (const auto &[name, text] : texts)
        m_figures.value(QString::fromLatin1(name))->setText(text);
}

void TForm_YYTJ::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // A cancelled print dialog prints nothing; only a failed paint shows the hint.
    if (dialog.exec() == QDialog::Accepted && !printSheet(printer))
        m_session.prompter->info(msg::kPrintFailed, msg::kHint);
}

void TForm_YYTJ::showPrintedForm(bool printed)
{
    // The heading uses the dates in the editors, not necessarily those of the last query.
    const QString from = m_from->date().toString(kDateFormat);
    const QString to = m_to->date().toString(kDateFormat);
    const QString &name = m_session.user.userName;
    m_printHeader->setText(msg::PrintHeader(from, to, name));
    m_printFooter->setText(
        msg::PrintFooter(m_session.ServerNow().date().toString(kDateFormat), name));
    for (QWidget *control : std::as_const(m_dateControls))
        control->setVisible(!printed);
    m_printHeader->setVisible(printed);
    m_printFooter->setVisible(printed);
    // Applies the visibility changes to the geometry now, so the picture taken next shows the new
    // look.
    layout()->activate();
}

// The window's picture is scaled to the page's width, or its height when that is shorter.
bool TForm_YYTJ::printSheet(QPagedPaintDevice &device)
{
    showPrintedForm(true);
    // Grabbed between the two switches, so the window is back as it was even if painting cannot
    // start.
    const QPixmap form = grab();
    showPrintedForm(false);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect page = painter.viewport();
    // Keeps the aspect ratio. A 1000×800 form on a 4000×5000 page becomes 4000×3200, limited by
    // width; on a 4000×2000 page it becomes 2500×2000, limited by height.
    const QSize fitted = form.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), fitted), form);
    return painter.end();
}

void TForm_YYTJ::keyPressEvent(QKeyEvent *event)
{
    // No widget is exempted here, unlike the statistics window's grid.
    if (!EnterRunsQuery(this, event, {}, [this] { query(); }))
        QDialog::keyPressEvent(event);
}

void OpenBusinessStatistics(Session &session, QWidget *parent)
{
    ShowAlone(new TForm_YYTJ(session, parent), false);
}

} // namespace fm::ui
