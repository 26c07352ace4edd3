/*
 * Builds and drives the record query dialog of one document type. The filter boxes feed a
 * RecordFilter to QueryRecords, whose rows fill the header grid, and the header under the cursor
 * fills the line grid through LoadRecordLines. Each action on a posted document (void, reopen,
 * delete history, repayment) calls into the core and, when the call succeeds, calls requery with
 * the old cursor row, so the view refreshes near where it was. m_filling mutes the header grid's
 * cursor signal while rows are replaced, so the lines are read once per refresh. OpenRecordQuery
 * deletes every top-level record query window before it opens a new one.
 */
#include "tform_db_cx.h"

#include "core/access/operators.h"
#include "core/common/messages.h"
#include "core/common/prompter.h"
#include "core/documents/chooser.h"
#include "core/documents/messages.h"
#include "core/documents/reversal.h"
#include "core/finance/accounts.h"
#include "core/finance/cashbook.h"
#include "core/startup/session.h"
#include "dialogbutton.h"
#include "tform_fdate.h"
#include "tform_find.h"
#include "tform_qtsx.h"
#include "ui/common/datagrid.h"
#include "ui/common/formwidgets.h"
#include "ui/common/gridexport.h"
#include "ui/finance/tform_crzhang.h"
#include "ui/printing/reportoutput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace fm::ui {

namespace {

namespace msg = documents::messages;

using Filters = RecordQueryKind::Filters;

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// Header row columns that the handlers read by name: the number identifies the document to the
// core, the counterpart goes to LoadRecordLines and the repayment, and the unpaid sum decides
// whether repay has anything to do.
const QString kNumberField = QStringLiteral("单据号");
const QString kCounterpartField = QStringLiteral("对象");
const QString kUnpaidField = QStringLiteral("欠款金额");
const QString kName = QStringLiteral("名称");
// Garment size columns carry this prefix, which SizeColumns strips for the title, so "尺码|38" is
// titled "38".
const QString kSizePrefix = QStringLiteral("尺码|");
// Pixels; a size column holds a quantity of a few digits.
constexpr int kSizeWidth = 35;
// The default period: the last week up to today.
constexpr int kDefaultDays = 7;
// The unpaid rest below which a document counts as paid, as the "欠款" filter has it.
constexpr double kPaidThreshold = 0.0001;

// Only these header columns get the money pattern; every other number in the header grid keeps the
// quantity pattern, which is set before them.
const QStringList kHeaderMoneyFields{QStringLiteral("应结金额"), QStringLiteral("优惠金额"),
                                     QStringLiteral("折后金额"), QStringLiteral("已结金额"),
                                     kUnpaidField};

// A filter box that a kind does without is never built, so its pointer stays null and reads as an
// empty string here and in LineText.
QString ComboText(const QComboBox *box)
{
    return box ? box->currentText() : QString();
}

QString LineText(const QLineEdit *edit)
{
    // Trimmed, so surrounding spaces never reach the filter.
    return edit ? edit->text().trimmed() : QString();
}

QStringList WarehouseNames(Session &session)
{
    QStringList names;
    // A failed load leaves the list empty, which gives a warehouse box with no names rather than
    // an error here.
    const std::optional<db::RowSet> rows =
        LoadChooserRows(TypedListSource(session, ListTable::CommonObjects, QStringLiteral("仓库")));
    if (rows)
        for (int row = 0; row < rows->rows.size(); ++row)
            names.append(rows->value(row, kName).toString());
    return names;
}

// The size columns of a garment document that the stored layout does not place itself,
// in the order the rows bring them, titled by the size alone.
QList<GridColumn> SizeColumns(const db::RowSet &rows, const QList<GridColumn> &layout)
{
    QList<GridColumn> sizes;
    for (const QString &field : rows.columns) {
        if (!field.startsWith(kSizePrefix))
            continue;
        // The match ignores case, so a layout that already holds "尺码|s" also places "尺码|S".
        const bool placed = std::any_of(layout.begin(), layout.end(), [&](const GridColumn &c) {
            return c.field.compare(field, Qt::CaseInsensitive) == 0;
        });
        if (!placed)
            sizes.append({field, field.mid(kSizePrefix.size()), true, kSizeWidth, true});
    }
    return sizes;
}

// The ledger side of a document's counterparty: suppliers for purchases, customers for
// sales.
QString RepaymentCounterpartKind(const QString &type)
{
    // Any type whose name contains 采购 takes the supplier side; every other type falls to 顾客.
    return type.contains(QStringLiteral("采购")) ? QStringLiteral("供应商")
                                                 : QStringLiteral("顾客");
}

} // namespace

TForm_DB_CX::TForm_DB_CX(Session &session, const RecordQueryKind &kind, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_kind(kind)
{
    setWindowTitle(kind.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    QLabel *title = NamedLabel(kind.title, QStringLiteral("title"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);

    // Built first because it creates m_number, which the constructor focuses at the end, and
    // because it fills m_otherFilters and m_period, which numberChanged hides and shows.
    QLayout *filters = buildFilters();

    const GridEnvironment environment = SessionGridEnvironment(session);
    m_headers = new DataGrid(environment, *session.prompter, this);
    m_headers->setObjectName(QStringLiteral("headers"));
    // Stored under the record type plus "_汇总", so the header layout of each type is kept apart
    // from its lines layout.
    m_headers->loadLayout(kind.recordType + QStringLiteral("_汇总"), RecordHeaderColumns(kind));
    m_headers->setNumberPattern(session.settings.quantityFormat);
    for (const QString &field : kHeaderMoneyFields)
        m_headers->setColumnNumberPattern(field, session.settings.moneyFormat);
    // Each cursor move in the header grid reads that header's lines, except while showRows
    // replaces the rows; showRows then reads them once itself.
    connect(m_headers, &DataGrid::currentRecordChanged, this, [this](int row) {
        if (!m_filling)
            showLines(row);
    });
    m_sumLine = NamedLabel(QString(), QStringLiteral("sumLine"), this);
    // Stays hidden until a query returns a non-empty sum line.
    m_sumLine->hide();

    m_customerLine = NamedLabel(QString(), QStringLiteral("customerLine"), this);
    m_customerLine->hide();
    m_lineCaption = NamedLabel(QString(), QStringLiteral("lineCaption"), this);
    // Kept open when empty: its double-click starts the cost repair.
    m_lineCaption->setMinimumHeight(m_lineCaption->fontMetrics().height() + 4);
    m_lineCaption->installEventFilter(this);

    const bool garment = session.settings.garmentEdition;
    m_lines = new DataGrid(environment, *session.prompter, this);
    m_lines->setObjectName(QStringLiteral("lines"));
    // The garment edition keeps its own stored lines layout, whose size columns are added in
    // showLines from the size table.
    m_lines->loadLayout(kind.recordType
                            + (garment ? QStringLiteral("_明细横向显示") : QStringLiteral("_明细")),
                        RecordLineColumns(kind, garment));
    m_lines->setNumberPattern(session.settings.quantityFormat);
    m_lines->setColumnNumberPattern(QStringLiteral("金额"), session.settings.moneyFormat);

    QLayout *buttons = buildButtons();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(filters);
    // The stretch factors 3 and 2 give the header grid three fifths of the spare height and the
    // line grid two fifths.
    layout->addWidget(m_headers, 3);
    layout->addWidget(m_sumLine);
    layout->addWidget(m_customerLine);
    layout->addWidget(m_lineCaption);
    layout->addWidget(m_lines, 2);
    layout->addLayout(buttons);
    resize(1200, 640);
    // Focus starts in the number box, the first stop in the Tab order.
    m_number->setFocus();
}

// Two lines of filters; the boxes a kind does without are not built at all. Built in the
// order the Tab key visits them.
QLayout *TForm_DB_CX::buildFilters()
{
    // Three filter sets: All builds every box, NumberAndDates builds only the number and the
    // period, and any other value adds the counterpart box and its chooser to those.
    const bool all = m_kind.filters == Filters::All;
    const bool withCounterpart = m_kind.filters != Filters::NumberAndDates;
    // Binds the label to its field as buddy, and the pair joins `group` when one is given, so
    // numberChanged hides label and field together.
    const auto labelled = [this](QHBoxLayout *row, const QString &text, QWidget *field,
                                 QList<QWidget *> *group) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        row->addWidget(label);
        row->addWidget(field);
        if (group)
            group->append({label, field});
    };
    // The query button goes at the end of the last line that has boxes for the kind: the first
    // line when there is no counterpart box, otherwise the second.
    const auto addQuery = [this](QHBoxLayout *row) {
        m_query = new QPushButton(msg::kQuery, this);
        m_query->setObjectName(QStringLiteral("query"));
        m_query->setAutoDefault(false);
        connect(m_query, &QPushButton::clicked, this, &TForm_DB_CX::query);
        row->addWidget(m_query);
    };

    auto *first = new QHBoxLayout;
    m_number = TextBox(QStringLiteral("number"), this);
    // The number box joins no group, so it stays visible during a number search and can be cleared
    // to bring the other filters back.
    labelled(first, msg::kNumberLabel, m_number, nullptr);
    connect(m_number, &QLineEdit::textChanged, this, &TForm_DB_CX::numberChanged);
    if (withCounterpart) {
        m_counterpart = TextBox(QStringLiteral("counterpart"), this);
        labelled(first, msg::FilterLabel(m_kind.counterpartLabel), m_counterpart, &m_otherFilters);
        QPushButton *choose = chooserButton("chooseCounterpart");
        connect(choose, &QPushButton::clicked, this, &TForm_DB_CX::chooseCounterpart);
        first->addWidget(choose);
    }
    if (all) {
        m_salesman = TextBox(QStringLiteral("salesman"), this);
        labelled(first, msg::FilterLabel(m_kind.secondLabel), m_salesman, &m_otherFilters);
        QPushButton *choose = chooserButton("chooseSalesman");
        connect(choose, &QPushButton::clicked, this, &TForm_DB_CX::chooseSalesman);
        first->addWidget(choose);
        m_operator = ChoiceBox(QStringLiteral("operator"), OperatorNames(m_session), this);
        labelled(first, msg::kOperatorFilter, m_operator, &m_otherFilters);
    }
    if (!withCounterpart)
        addQuery(first);
    first->addStretch();

    auto *second = new QHBoxLayout;
    // The period defaults from the server clock rather than the local one: a server date of day 10
    // gives day 3 to day 10.
    const QDate today = m_session.ServerNow().date();
    const auto dateEdit = [this](const QString &name, const QDate &date) {
        auto *edit = new QDateEdit(date, this);
        edit->setObjectName(name);
        edit->setDisplayFormat(kDateFormat);
        edit->setCalendarPopup(true);
        return edit;
    };
    m_from = dateEdit(QStringLiteral("from"), today.addDays(-kDefaultDays));
    labelled(second, msg::kPeriodFilter, m_from, &m_period);
    m_to = dateEdit(QStringLiteral("to"), today);
    labelled(second, msg::kPeriodTo, m_to, &m_period);
    if (all) {
        m_method = ChoiceBox(QStringLiteral("method"), finance::PaymentMethods(m_session), this);
        labelled(second, msg::kMethodLabel, m_method, &m_otherFilters);
        m_warehouse = ChoiceBox(QStringLiteral("warehouse"), WarehouseNames(m_session), this);
        labelled(second, msg::kWarehouseFilter, m_warehouse, &m_otherFilters);
        // The unpaid check box carries its own text, so it needs no separate label and joins
        // m_otherFilters directly.
        m_unpaid = new QCheckBox(msg::kUnpaidFilter, this);
        m_unpaid->setObjectName(QStringLiteral("unpaid"));
        second->addWidget(m_unpaid);
        m_otherFilters.append(m_unpaid);
    }
    if (withCounterpart)
        addQuery(second);
    second->addStretch();

    auto *rows = new QVBoxLayout;
    rows->addLayout(first);
    rows->addLayout(second);
    return rows;
}

QPushButton *TForm_DB_CX::chooserButton(const char *name)
{
    // Every chooser button is added to m_otherFilters, so it hides with the boxes during a number
    // search, and auto-default is off so Enter is left to keyPressEvent.
    auto *button = new QPushButton(msg::kChooserButton, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    // Fits the caption plus 16 pixels of padding.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(msg::kChooserButton) + 16);
    m_otherFilters.append(button);
    return button;
}

QLayout *TForm_DB_CX::buildButtons()
{
    auto *bar = new QHBoxLayout;
    QPushButton *print = AddDialogButton(bar, this, msg::kPrintDocument, "print");
    // The print button carries no click handler of its own; preview and design are reached only
    // through its menu.
    auto *printMenu = new QMenu(print);
    QAction *preview = printMenu->addAction(msg::kPrintPreview);
    preview->setObjectName(QStringLiteral("printPreview"));
    connect(preview, &QAction::triggered, this, &TForm_DB_CX::printPreview);
    QAction *design = printMenu->addAction(msg::kPrintDesign);
    design->setObjectName(QStringLiteral("printDesign"));
    connect(design, &QAction::triggered, this, &TForm_DB_CX::printDesign);
    print->setMenu(printMenu);

    connect(AddDialogButton(bar, this, msg::kVoidDocument, "void"), &QPushButton::clicked, this,
            &TForm_DB_CX::voidDocument);
    connect(AddDialogButton(bar, this, msg::kReopenDocument, "reopen"), &QPushButton::clicked, this,
            &TForm_DB_CX::reopenDocument);
    connect(AddDialogButton(bar, this, msg::kDeleteHistory, "deleteHistory"), &QPushButton::clicked,
            this, &TForm_DB_CX::deleteHistory);
    connect(AddDialogButton(bar, this, msg::kViewAttributes, "attributes"), &QPushButton::clicked,
            this, &TForm_DB_CX::viewAttributes);
    // Only kinds flagged for repayment get this button.
    if (m_kind.repayment)
        connect(AddDialogButton(bar, this, msg::kRepayDocument, "repay"), &QPushButton::clicked,
                this, &TForm_DB_CX::repay);
    connect(AddDialogButton(bar, this, msg::kExportExcel, "export"), &QPushButton::clicked, this,
            &TForm_DB_CX::exportRows);
    bar->addStretch();
    connect(AddDialogButton(bar, this, msg::kCloseWindow, "close"), &QPushButton::clicked, this,
            &TForm_DB_CX::reject);
    return bar;
}

void TForm_DB_CX::chooseCounterpart()
{
    // Modal chooser on the stack: the box is filled only when the user accepts and the result
    // carries a name, and focus returns to the box either way.
    TForm_find chooser(m_session, this);
    chooser.setWindowTitle(fm::messages::kChooseCaption + m_kind.counterpartLabel);
    chooser.setColumns({{kName, kName, true, 140},
                        {QStringLiteral("联系人"), QStringLiteral("联系人"), true, 80},
                        {QStringLiteral("电话"), QStringLiteral("电话"), true, 110},
                        {QStringLiteral("地址"), QStringLiteral("地址"), true, 200}});
    chooser.setSource(CounterpartChooserSource(m_session, m_kind.counterpartLabel));
    if (chooser.exec() == QDialog::Accepted && chooser.result().name)
        m_counterpart->setText(*chooser.result().name);
    m_counterpart->setFocus();
}

void TForm_DB_CX::chooseSalesman()
{
    TForm_find chooser(m_session, this);
    chooser.setWindowTitle(fm::messages::kChooseCaption + m_kind.secondLabel);
    chooser.setColumns({{kName, kName, true, 140},
                        {QStringLiteral("电话"), QStringLiteral("电话"), true, 110},
                        {QStringLiteral("地址"), QStringLiteral("地址"), true, 200}});
    // Salesmen are listed from the Objects table under the counterpart label joined with the
    // second label.
    chooser.setSource(TypedListSource(m_session, ListTable::Objects,
                                      m_kind.counterpartLabel + m_kind.secondLabel));
    if (chooser.exec() == QDialog::Accepted && chooser.result().name)
        m_salesman->setText(*chooser.result().name);
    m_salesman->setFocus();
}

// A number searches every period and ignores the other boxes, so they step aside while
// one is typed.
void TForm_DB_CX::numberChanged(const QString &text)
{
    // Whitespace alone does not count as a number, in line with the trimmed number that LineText
    // passes to the filter.
    const bool byNumber = !text.trimmed().isEmpty();
    for (QWidget *widget : std::as_const(m_otherFilters))
        widget->setVisible(!byNumber);
    for (QWidget *widget : std::as_const(m_period))
        widget->setVisible(!byNumber);
}

void TForm_DB_CX::query()
{
    // A negative row makes requery put the cursor on the last row.
    requery(-1);
}

// A failed read is told by the core and leaves the lists empty.
void TForm_DB_CX::requery(int row)
{
    // Hidden boxes still pass their values, while boxes that were never built pass empty text and
    // leave unpaidOnly false.
    RecordFilter filter;
    filter.from = m_from->date();
    filter.to = m_to->date();
    filter.number = LineText(m_number);
    filter.counterpart = LineText(m_counterpart);
    filter.salesman = LineText(m_salesman);
    filter.operatorName = ComboText(m_operator);
    filter.method = ComboText(m_method);
    filter.warehouse = ComboText(m_warehouse);
    filter.unpaidOnly = m_unpaid && m_unpaid->isChecked();
    // A failed query becomes an empty RecordList, so the grids clear and the sum line hides.
    const RecordList list = QueryRecords(m_session, m_kind, filter).value_or(RecordList{});
    m_sumLine->setText(list.sumLine);
    m_sumLine->setVisible(!list.sumLine.isEmpty());
    // A negative row picks the last row, so 5 rows and row -1 give 4; with no rows this gives -1,
    // which showRows leaves unused.
    showRows(list.rows, row < 0 ? int(list.rows.rows.size()) - 1 : row);
}

// The cursor lands on `row` or the nearest row there is; the lines follow it once.
void TForm_DB_CX::showRows(const db::RowSet &rows, int row)
{
    // While the flag is set, the currentRecordChanged handler skips reading lines for the rows the
    // cursor passes as the rows are set and moved.
    m_filling = true;
    m_headers->setRowSet(rows);
    const int count = m_headers->recordCount();
    if (count > 0)
        m_headers->setCurrentRecord(std::clamp(row, 0, count - 1));
    m_filling = false;
    // Read once, after the flag drops; a negative row here clears the lines.
    showLines(m_headers->currentRecord());
}

void TForm_DB_CX::showLines(int row)
{
    if (row < 0) {
        clearLines();
        return;
    }
    const QString number = m_headers->value(row, kNumberField).toString();
    // The lines are found by the number together with the counterpart of the header row.
    const std::optional<RecordLines> lines = LoadRecordLines(
        m_session, m_kind, number, m_headers->value(row, kCounterpartField).toString());
    if (!lines) {
        clearLines();
        return;
    }
    // In the garment edition the grid shows the size table of the number instead of lines->rows.
    // The lines must still load, because a failed load clears the grid, and their caption is used
    // either way. Size columns missing from the stored layout are added before the rows are set.
    if (m_session.settings.garmentEdition) {
        db::RowSet sizes = SizeTable(m_session, number);
        m_lines->setExtraColumns(SizeColumns(sizes, m_lines->columns()));
        m_lines->setRowSet(std::move(sizes));
    } else {
        m_lines->setRowSet(lines->rows);
    }
    m_lineCaption->setText(lines->caption);
    m_customerLine->setText(lines->customerLine);
    m_customerLine->setVisible(!lines->customerLine.isEmpty());
}

void TForm_DB_CX::clearLines()
{
    // Extra columns are dropped too, so the size columns of the previous document do not linger.
    m_lines->setExtraColumns({});
    m_lines->setRowSet({});
    m_lineCaption->clear();
    m_customerLine->clear();
    m_customerLine->hide();
}

QString TForm_DB_CX::currentNumber() const
{
    const int row = m_headers->currentRecord();
    return row < 0 ? QString() : m_headers->value(row, kNumberField).toString();
}

// A document gone since the query prints nothing either.
void TForm_DB_CX::printPreview()
{
    const QString number = currentNumber();
    std::optional<printing::ReportData> report;
    // Both an empty number (no row under the cursor) and a failed report lead to the same hint.
    if (!number.isEmpty())
        report = PostedDocumentReport(m_session, m_kind, number);
    if (!report) {
        m_session.prompter->info(msg::kQueryBeforePrinting, msg::kHint);
        return;
    }
    PreviewReport(m_session, this, m_kind.printTitle, std::move(*report));
}

void TForm_DB_CX::printDesign()
{
    DesignReport(m_session, this, m_kind.printTitle);
}

// Without a selection the core refuses with its own text, after the right was checked.
void TForm_DB_CX::voidDocument()
{
    // The row is read before the call, so after the refresh the cursor returns near its old place.
    const int row = m_headers->currentRecord();
    if (!VoidDocument(m_session, currentNumber()))
        return;
    requery(row);
    // Runs after requery, which has already shown the cursor row's lines, so after a void the line
    // grid stays empty until the cursor moves.
    clearLines();
}

void TForm_DB_CX::reopenDocument()
{
    const int row = m_headers->currentRecord();
    if (!ReopenDocument(m_session, currentNumber()))
        return;
    requery(row);
    // The same as after a void: the line grid stays empty until the cursor moves.
    clearLines();
}

void TForm_DB_CX::deleteHistory()
{
    const std::optional<QDate> before = AskHistoryDate(m_session, this);
    // Nothing happens when the date dialog is cancelled or the deletion fails; on success the
    // cursor row is kept across the refresh.
    if (before && DeleteHistory(m_session, m_kind.recordType, *before))
        requery(m_headers->currentRecord());
}

void TForm_DB_CX::viewAttributes()
{
    const QString number = currentNumber();
    if (number.isEmpty()) {
        m_session.prompter->info(msg::kChooseDocumentToView, msg::kHint);
        return;
    }
    // The attributes window is keyed by the record type plus "属性" and the number plus "属性".
    TForm_qtsx window(m_session, m_kind.recordType + QStringLiteral("属性"),
                      number + QStringLiteral("属性"), true, this);
    window.setTitle(msg::DocumentAttributesTitle(number));
    window.exec();
}

void TForm_DB_CX::repay()
{
    const int row = m_headers->currentRecord();
    if (row < 0) {
        m_session.prompter->info(msg::kChooseDocumentToRepay, msg::kHint);
        return;
    }
    // A rest of kPaidThreshold or less counts as paid, so a rounding leftover such as 0.00001
    // offers no repayment.
    if (m_headers->value(row, kUnpaidField).toDouble() <= kPaidThreshold) {
        m_session.prompter->info(msg::kNoDebt, msg::kHint);
        return;
    }
    // The repayment kind and title come from the record type, and the kind is the only one
    // offered, preselected and locked.
    const finance::DocumentRepayment repayment = finance::RepaymentFor(m_kind.recordType);
    AccountEntryRequest request;
    request.caption = msg::kRepaymentCaption;
    request.counterpartKind = RepaymentCounterpartKind(m_kind.recordType);
    request.counterpart = m_headers->value(row, kCounterpartField).toString();
    request.documentNumber = m_headers->value(row, kNumberField).toString();
    request.kinds = {repayment.kind};
    request.preselectedKind = repayment.kind;
    request.kindLocked = true;
    request.title = repayment.title;
    // The query runs again only when the entry window reports success, so the unpaid sum shown is
    // refreshed.
    if (OpenAccountEntry(m_session, this, request))
        requery(row);
}

void TForm_DB_CX::exportRows()
{
    // Exports the header grid only; the lines are not part of the export.
    ExportGrid(m_session, *m_headers, this);
}

// Enter in a filter runs the query; on a button it presses the button.
void TForm_DB_CX::keyPressEvent(QKeyEvent *event)
{
    // The two grids and the query go to EnterRunsQuery; when it does not take the key, the
    // dialog's own handling runs.
    if (!EnterRunsQuery(this, event, {m_headers, m_lines}, [this] { query(); }))
        QDialog::keyPressEvent(event);
}

// A double-click on the line caption repairs the line costs; the caption's profit then
// changes, so the lines are read again.
bool TForm_DB_CX::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineCaption && event->type() == QEvent::MouseButtonDblClick) {
        // The event is consumed whether or not the repair succeeds, so the label never sees the
        // double-click; events of other objects pass on.
        if (RepairLineCosts(m_session))
            showLines(m_headers->currentRecord());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void OpenRecordQuery(Session &session, QWidget *parent, const QString &recordType, bool goodsWindow)
{
    const RecordQueryKind *kind = FindRecordQueryKind(recordType, goodsWindow);
    if (!kind)
        return;
    // Windows are collected first and deleted after the loop, so the widget list is not walked
    // while windows are destroyed; QPointer turns a window that is already gone into null, and
    // deleting null does nothing.
    QList<QPointer<TForm_DB_CX>> open;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<TForm_DB_CX *>(widget))
            open.append(window);
    for (const QPointer<TForm_DB_CX> &window : std::as_const(open))
        delete window.data();

    auto *window = new TForm_DB_CX(session, *kind, parent);
    // Deleted when closed even though it has a parent, and shown with showMaximized rather than
    // exec, so the window is non-modal.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    window->raise();
    window->activateWindow();
}

} // namespace fm::ui
