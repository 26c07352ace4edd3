/*
 * The customer-management window: a search row of command buttons, an area tree on the left and a
 * customer grid. Every way of narrowing the list (search text, area node, member card) builds a
 * CustomerQuery and goes through showQuery, which stores it in m_query so that a later change can
 * run the same query again and put the cursor back near the same row. Commands that can add,
 * rename or remove customers or areas (new, change, delete, import) run the query again and then
 * rebuild the area tree. The member and ledger commands act on the grid's current record, which
 * they identify by its name column.
 */
#include "tform_khinfo.h"

#include "core/access/login.h"
#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/finance/accounts.h"
#include "core/finance/keys.h"
#include "core/finance/messages.h"
#include "core/masterdata/keys.h"
#include "core/masterdata/messages.h"
#include "core/plugins/pluginhost.h"
#include "core/startup/session.h"
#include "core/till/members.h"
#include "tform_dx_edit.h"
#include "tform_xzhylx.h"
#include "ui/common/datagrid.h"
#include "ui/common/gridexport.h"
#include "ui/documents/dialogbutton.h"
#include "ui/finance/tform_crzhang.h"
#include "ui/till/memberwindowtexts.h"
#include "ui/till/tform_jfdh.h"
#include "ui/till/tform_jfdhjl.h"
#include "ui/till/tform_setxfmm.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = masterdata::messages;
namespace keys = masterdata::keys;

// The name column is the only key the commands pass on: deletion, passwords, points and ledger
// entries all go by this text, and a new customer is found again by it.
const QString kName = QStringLiteral("名称");
const QString kBirthday = QStringLiteral("生日");
// The first rows the window shows on opening; a large member list opens without delay.
constexpr int kOpeningRows = 50;

// The title defaults to the field, so Column(kName, 150) is titled 名称, while Column(kBirthday, 90,
// "会员生日") reads field 生日 under the title 会员生日.
GridColumn Column(const QString &field, int width, const QString &title = {})
{
    return {field, title.isEmpty() ? field : title, true, width};
}

// The default columns handed to the grid's loadLayout together with the customer grid's layout
// key.
QList<GridColumn> CustomerDesign()
{
    return {
        Column(QStringLiteral("所属区域"), 80), Column(kName, 150),
        Column(QStringLiteral("联系人"), 75),   Column(QStringLiteral("电话"), 110),
        Column(QStringLiteral("地址"), 200),    Column(QStringLiteral("会员类型"), 80),
        Column(QStringLiteral("会员号"), 100),  Column(kBirthday, 90, QStringLiteral("会员生日")),
        Column(QStringLiteral("帐户结余"), 80), Column(QStringLiteral("积分"), 70),
    };
}

// Birthdays come back as date-times from a server and as text from a file database.
QString BirthdayText(const QVariant &value)
{
    // A missing birthday gives empty text, so the editor gets an empty field rather than the text
    // of a null value.
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Text is kept to its first ten characters only when they form a valid yyyy-MM-dd date:
    // "1990-05-07 00:00:00" gives "1990-05-07", while "07/05/1990" is returned whole, trimmed.
    const QString text = value.toString().trimmed();
    const QString day = text.left(10);
    return QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid() ? day : text;
}

// With separate member storage the caption names the database parsed from the member address
// setting; an address that does not parse passes an empty database name.
QString WindowCaption(Session &session)
{
    if (!session.connections.separateMember)
        return msg::kCustomersCaption;
    const auto address = ParseMemberAddress(session.settings.memberAddress);
    return msg::SharedMembersCaption(address ? address->database : QString());
}

} // namespace

TForm_KHinfo::TForm_KHinfo(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(WindowCaption(session));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchText"));
    m_search->setMinimumWidth(200);
    connect(m_search, &QLineEdit::returnPressed, this, &TForm_KHinfo::search);
    auto *top = new QHBoxLayout;
    top->addWidget(m_search);
    // Each entry gives the button text, its object name and its slot; the order of the entries is
    // both the button order and the tab order.
    const struct
    {
        const QString &text;
        const char *name;
        void (TForm_KHinfo::*slot)();
    } commands[] = {
        {msg::kSearchCommand, "search", &TForm_KHinfo::search},
        {msg::kNewCustomerCaption, "create", &TForm_KHinfo::createCustomer},
        {msg::kChangeCustomerCaption, "change", &TForm_KHinfo::changeCustomer},
        {msg::kDeleteCustomerCommand, "delete", &TForm_KHinfo::deleteCustomer},
        {msg::kExportExcelCommand, "export", &TForm_KHinfo::exportRows},
    };
    // The tab chain runs from the search box through the buttons to the area tree and the grid; it
    // is linked pairwise further down.
    QList<QWidget *> order = {m_search};
    for (const auto &command : commands) {
        QPushButton *button = AddDialogButton(top, this, command.text, command.name);
        connect(button, &QPushButton::clicked, this, command.slot);
        order.append(button);
    }
    top->addStretch();

    m_areas = new QTreeWidget(this);
    m_areas->setObjectName(QStringLiteral("areaTree"));
    m_areas->setHeaderHidden(true);
    m_areas->setFixedWidth(170);
    // The filter lets Return or Enter on the tree choose an area just as a click does (see
    // eventFilter).
    m_areas->installEventFilter(this);
    connect(m_areas, &QTreeWidget::itemClicked, this, &TForm_KHinfo::areaChosen);

    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->loadLayout(masterdata::keys::kCustomerGrid, CustomerDesign());
    m_grid->setNumberPattern(session.settings.quantityFormat);
    // Activating a row opens the change editor for it.
    connect(m_grid, &DataGrid::rowActivated, this, &TForm_KHinfo::changeCustomer);
    buildContextMenu();
    order << m_areas << m_grid;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // F5 anywhere in the window reads a member card and searches for it.
    auto *card = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(card, &QShortcut::activated, this, &TForm_KHinfo::readMemberCard);

    auto *body = new QHBoxLayout;
    body->addWidget(m_areas);
    body->addWidget(m_grid, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    resize(1200, 640);

    // The tree is built before the first query. The opening query carries the row limit, and
    // because it is stored in m_query, a change made before any search or area choice runs the
    // limited query again; search and areaChosen build new queries that set no limit.
    rebuildAreaTree();
    masterdata::CustomerQuery opening;
    opening.limit = kOpeningRows;
    showQuery(opening);
    m_search->setFocus();
}

void TForm_KHinfo::buildContextMenu()
{
    // The commands are added below the grid's own context menu: the ledger entry, the four member
    // commands, then the import.
    QMenu *menu = m_grid->contextMenu();
    menu->addSeparator();
    connect(menu->addAction(msg::kAddLedgerEntryCommand), &QAction::triggered, this,
            &TForm_KHinfo::addLedgerEntry);
    const struct
    {
        const QString &text;
        void (TForm_KHinfo::*slot)();
    } memberCommands[] = {
        {msg::kSetMemberPasswordCommand, &TForm_KHinfo::setMemberPassword},
        {msg::kClearMemberPasswordCommand, &TForm_KHinfo::clearMemberPassword},
        {msg::kPointsExchangeCommand, &TForm_KHinfo::exchangePoints},
        {msg::kPointsRecordsCommand, &TForm_KHinfo::showExchangeRecords},
    };
    for (const auto &command : memberCommands)
        connect(menu->addAction(command.text), &QAction::triggered, this, command.slot);
    menu->addSeparator();
    connect(menu->addAction(msg::kImportCustomersCommand), &QAction::triggered, this,
            &TForm_KHinfo::importCustomers);
}

// A load that fails shows an empty grid with no message. The wanted row is clamped: after deleting
// the last of ten customers, row 9 is asked for with nine records left and row 8 becomes current.
// An empty result leaves no current record.
void TForm_KHinfo::showQuery(const masterdata::CustomerQuery &query, int row)
{
    m_query = query;
    m_grid->setRowSet(masterdata::LoadCustomers(m_session, query).value_or(db::RowSet{}));
    const int count = m_grid->recordCount();
    if (count > 0)
        m_grid->setCurrentRecord(std::clamp(row, 0, count - 1));
}

// The root node stands for all areas and holds one child per area the core returns; it is made
// current so that Enter on the tree right after a rebuild lists everything.
void TForm_KHinfo::rebuildAreaTree()
{
    m_areas->clear();
    auto *root = new QTreeWidgetItem(m_areas, {msg::kAllAreas});
    for (const QString &area : masterdata::CustomerAreaNodes(m_session))
        new QTreeWidgetItem(root, {area});
    m_areas->expandAll();
    m_areas->setCurrentItem(root);
}

// The root has no parent, so it leaves the query at its defaults and lists all customers. The
// no-area child asks for customers without an area. A named area refused by MayOpenArea returns
// early, and the list keeps showing what it showed.
void TForm_KHinfo::areaChosen(QTreeWidgetItem *item)
{
    if (!item)
        return;
    masterdata::CustomerQuery query;
    if (item->parent()) {
        const QString area = item->text(0);
        if (area == keys::kNoArea) {
            query.area = masterdata::CustomerQuery::Area::Unassigned;
        } else {
            if (!masterdata::MayOpenArea(m_session, area))
                return;
            query.area = masterdata::CustomerQuery::Area::Named;
            query.areaName = area;
        }
    }
    showQuery(query);
}

// A new query carrying only the text: any chosen area and the opening row limit are dropped.
void TForm_KHinfo::search()
{
    masterdata::CustomerQuery query;
    query.text = m_search->text().trimmed();
    showQuery(query);
}

// An empty card number changes nothing; otherwise the number goes into the search box and is
// searched as ordinary text.
void TForm_KHinfo::readMemberCard()
{
    const QString card = ReadMemberCard(m_session, this, true);
    if (card.isEmpty())
        return;
    m_search->setText(card);
    search();
}

// The new customer is shown among all customers, selected, whatever the list showed before.
void TForm_KHinfo::createCustomer()
{
    // Cancelling the editor leaves the list and the tree as they were.
    TForm_DX_edit editor(m_session, this);
    editor.setWindowTitle(msg::kNewCustomerCaption);
    if (editor.exec() != QDialog::Accepted)
        return;
    showQuery(masterdata::CustomerQuery{});
    // The first row whose trimmed name equals the saved name becomes current; with no match the
    // cursor stays on row 0, where showQuery left it.
    const QString name = editor.savedName().trimmed();
    for (int row = 0; row < m_grid->recordCount(); ++row) {
        if (m_grid->value(row, kName).toString().trimmed() == name) {
            m_grid->setCurrentRecord(row);
            break;
        }
    }
    // The tree is rebuilt because the new customer may bring an area that was not there.
    rebuildAreaTree();
}

void TForm_KHinfo::changeCustomer()
{
    // With no current record the command only tells the user to choose one.
    const int row = m_grid->currentRecord();
    if (row < 0) {
        m_session.prompter->info(msg::kChooseCustomerToChange, msg::kSystemHint);
        return;
    }
    // The editor is filled from the grid's values as shown, not read again from the database.
    const auto text = [&](const QString &field) { return m_grid->value(row, field).toString(); };
    masterdata::CustomerRecord record;
    record.name = text(kName);
    record.contact = text(QStringLiteral("联系人"));
    record.telephone = text(QStringLiteral("电话"));
    record.address = text(QStringLiteral("地址"));
    record.area = text(QStringLiteral("所属区域"));
    record.memberType = text(QStringLiteral("会员类型"));
    record.memberNumber = text(QStringLiteral("会员号"));
    // Points are formatted with the pattern "0.00" (12.5 becomes "12.50") and then passed through
    // TrimZeros.
    record.pointsText =
        TrimZeros(FormatNumber(m_grid->value(row, QStringLiteral("积分")).toDouble(), u"0.00"));
    record.birthday = BirthdayText(m_grid->value(row, kBirthday));

    TForm_DX_edit editor(m_session, this);
    editor.setWindowTitle(msg::kChangeCustomerCaption);
    editor.fill(record);
    if (editor.exec() != QDialog::Accepted)
        return;
    // The same query runs with the same row index, so the cursor keeps its position, which is not
    // always the same customer if the edit changed the order.
    showQuery(m_query, row);
    rebuildAreaTree();
}

void TForm_KHinfo::deleteCustomer()
{
    const int row = m_grid->currentRecord();
    if (row < 0) {
        m_session.prompter->info(msg::kChooseCustomerToDelete, msg::kSystemHint);
        return;
    }
    // Deletion goes by name; when the core returns false the list and the tree are not touched.
    if (!masterdata::DeleteCustomer(m_session, m_grid->value(row, kName).toString()))
        return;
    showQuery(m_query, row);
    rebuildAreaTree();
}

void TForm_KHinfo::exportRows()
{
    ExportGrid(m_session, *m_grid, this);
}

void TForm_KHinfo::addLedgerEntry()
{
    // The permission is checked before the current row, so a user without the right gets no
    // choose-a-customer prompt.
    if (!RequirePermission(m_session, finance::keys::kAddLedgerEntry))
        return;
    const int row = m_grid->currentRecord();
    if (row < 0) {
        m_session.prompter->info(finance::messages::kChooseObjectToBook, msg::kHint);
        return;
    }
    AccountEntryRequest request;
    request.counterpartKind = keys::kCustomerKind;
    request.counterpart = m_grid->value(row, kName).toString();
    request.kinds = finance::CounterpartWindowKinds();
    request.title = finance::messages::kAddLedgerEntryTitle;
    request.caption = finance::messages::kAddLedgerEntryTitle;
    // The list is read again only when the booking dialog reports true, keeping the balance column
    // current.
    if (OpenAccountEntry(m_session, this, request))
        showQuery(m_query, row);
}

// The core shows its progress in the status window and tells the count at the end.
void TForm_KHinfo::importCustomers()
{
    // The hint comes before the file dialog; cancelling the file dialog or the type chooser stops
    // the import with nothing changed.
    m_session.prompter->info(msg::kImportIntro, msg::kHint);
    const QString path =
        QFileDialog::getOpenFileName(this, QString(), QString(), msg::kImportFileFilter);
    if (path.isEmpty())
        return;
    TForm_xzhylx chooser(m_session, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    // The chosen member type is applied to the imported customers; the query then runs with row 0
    // as current.
    masterdata::ImportCustomers(m_session, path, chooser.chosenType());
    showQuery(m_query);
    rebuildAreaTree();
}

// The member commands act on the current customer; without one there is nothing to do.
void TForm_KHinfo::setMemberPassword()
{
    // The grid shows no password column, so neither password command runs the query again.
    const int row = m_grid->currentRecord();
    if (row >= 0)
        till::SetConsumptionPassword(m_session, m_grid->value(row, kName).toString(),
                                     TForm_setxfmm::Asker(this));
}

void TForm_KHinfo::clearMemberPassword()
{
    const int row = m_grid->currentRecord();
    if (row >= 0)
        till::ClearConsumptionPassword(m_session, m_grid->value(row, kName).toString());
}

// The list shows the points, so it is read again after the exchange window closes.
void TForm_KHinfo::exchangePoints()
{
    if (!RequirePermission(m_session, membertext::kExchangeRight))
        return;
    // The exchange window opens even with no current customer, then without a member. In that case
    // row is -1, and showQuery clamps it to the first row.
    TForm_JFDH window(m_session, this);
    const int row = m_grid->currentRecord();
    if (row >= 0)
        window.setMember(m_grid->value(row, kName).toString(),
                         TrimZeros(FormatNumber(
                             m_grid->value(row, QStringLiteral("积分")).toDouble(), u"0.00")));
    window.exec();
    showQuery(m_query, row);
}

void TForm_KHinfo::showExchangeRecords()
{
    if (!RequirePermission(m_session, membertext::kRecordsRight))
        return;
    TForm_JFDHJL records(m_session, this);
    records.setWindowTitle(membertext::kGiftRecordsCaption);
    const int row = m_grid->currentRecord();
    if (row >= 0)
        records.setMember(m_grid->value(row, kName).toString());
    // The records are queried before the window is shown, so it opens already filled, for all
    // members when no customer is current.
    records.query();
    records.exec();
}

bool TForm_KHinfo::eventFilter(QObject *watched, QEvent *event)
{
    // Return or Enter on the tree is consumed and handled as a click on the current item; every
    // other event goes on to QDialog.
    if (watched == m_areas && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            areaChosen(m_areas->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OpenCustomerWindow(Session &session, QWidget *parent)
{
    // Open windows are gathered into guarded pointers before any deletion; a pointer already
    // cleared by an earlier deletion yields null, and deleting null does nothing.
    QList<QPointer<TForm_KHinfo>> open;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<TForm_KHinfo *>(widget))
            open.append(window);
    for (const QPointer<TForm_KHinfo> &window : std::as_const(open))
        delete window.data();

    auto *window = new TForm_KHinfo(session, parent);
    // The window frees itself when closed, since nothing keeps a pointer to it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    window->raise();
    window->activateWindow();
}

} // namespace fm::ui
