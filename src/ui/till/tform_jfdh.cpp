/*
 * Runs the points-exchange window: a member row, an ExchangeGrid of gift lines, a totals footer
 * and command buttons. Any change to the grid's line model rewrites the footer. A gift can only be
 * picked once a member is set; it is added from TForm_xzlp together with the goods' specification
 * and the warehouse chosen at that moment. Confirming hands the member and lines to
 * till::ExchangePoints; on success the window shows the points left, offers a voucher and clears
 * the grid. OpenPointsExchange keeps a single non-modal window.
 */
#include "tform_jfdh.h"

#include "core/access/operators.h"
#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/masterdata/goodslist.h"
#include "core/startup/session.h"
#include "core/till/members.h"
#include "core/till/receipt.h"
#include "core/till/tillsession.h"
#include "exchangegrid.h"
#include "exchangelines.h"
#include "memberwidgets.h"
#include "memberwindowtexts.h"
#include "receiptprinter.h"
#include "tform_jfdhjl.h"
#include "tform_xzlp.h"
#include "ui/documents/dialogbutton.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace text = membertext;

QString PointsText(double points)
{
    // Produces the same points text form that setMember expects.
    return TrimZeros(FormatNumber(points, u"0.00"));
}

// The goods' own specification (商品基本信息.规格); empty when the goods is not found.
QString GoodsSpecification(Session &session, const QString &goods)
{
    // A failed search counts as no rows, so the specification comes back empty.
    const db::RowSet rows =
        masterdata::SearchGoods(session.connections.MainConnection(), goods).value_or(db::RowSet{});
    // Only a row whose name equals the goods exactly supplies the specification; the first such
    // row is used.
    for (int row = 0; row < rows.rows.size(); ++row)
        if (rows.value(row, QStringLiteral("名称")).toString() == goods)
            return rows.value(row, QStringLiteral("规格")).toString();
    return {};
}

QLabel *HelpText(QWidget *parent)
{
    auto *help = new QLabel(QStringList{text::kHelpTitle, text::kHelpStep1, text::kHelpStep2,
                                        text::kHelpStep3, text::kHelpNote}
                                .join(u'\n'),
                            parent);
    help->setObjectName(QStringLiteral("help"));
    return help;
}

} // namespace

TForm_JFDH::TForm_JFDH(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(text::kExchangeCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    m_grid = new ExchangeGrid(session, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    connect(m_grid, &ExchangeGrid::giftWanted, this, &TForm_JFDH::pickGift);
    ExchangeLinesModel *lines = m_grid->lines();
    // Data edits, added and removed rows and resets all refresh the footer, so the totals never
    // lag behind the grid.
    connect(lines, &QAbstractItemModel::dataChanged, this, &TForm_JFDH::showTotals);
    connect(lines, &QAbstractItemModel::rowsInserted, this, &TForm_JFDH::showTotals);
    connect(lines, &QAbstractItemModel::rowsRemoved, this, &TForm_JFDH::showTotals);
    connect(lines, &QAbstractItemModel::modelReset, this, &TForm_JFDH::showTotals);
    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("footer"));

    auto *top = new QHBoxLayout;
    top->addWidget(HelpText(this));
    top->addWidget(Heading(text::kExchangeHeading, this), 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buildMemberRow());
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);
    layout->addLayout(buildButtons());
    resize(960, 620);
    // Fills the footer once for the empty grid.
    showTotals();
    // Finds the button by the object name set in buildMemberRow. Renaming it there makes findChild
    // return null here.
    findChild<QPushButton *>(QStringLiteral("chooseMember"))->setFocus();
}

TForm_JFDH::~TForm_JFDH() = default;

QLayout *TForm_JFDH::buildMemberRow()
{
    m_member = new QLineEdit(this);
    m_member->setObjectName(QStringLiteral("member"));
    // The member can only change through the chooser or setMember, never by typing.
    m_member->setReadOnly(true);
    m_member->setFocusPolicy(Qt::NoFocus);
    m_points = new QLabel(QStringLiteral("0"), this);
    m_points->setObjectName(QStringLiteral("points"));
    m_points->setMinimumWidth(80);
    m_warehouses = new QComboBox(this);
    m_warehouses->setObjectName(QStringLiteral("warehouse"));
    // WarehouseNames puts the every-warehouse choice of the operator editor first.
    m_warehouses->addItems(WarehouseNames(m_session.connections.MainConnection()).mid(1));

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(text::kMember, this));
    row->addWidget(m_member);
    QPushButton *choose = AddDialogButton(row, this, text::kChooseMember, "chooseMember");
    connect(choose, &QPushButton::clicked, this, &TForm_JFDH::chooseMember);
    row->addSpacing(20);
    row->addWidget(new QLabel(text::kPoints, this));
    row->addWidget(m_points);
    row->addSpacing(20);
    row->addWidget(new QLabel(text::kWarehouse, this));
    row->addWidget(m_warehouses);
    row->addStretch();
    // Tab order runs choose button, then warehouse, then grid; buildButtons continues the chain
    // from the grid.
    setTabOrder(choose, m_warehouses);
    setTabOrder(m_warehouses, m_grid);
    return row;
}

QLayout *TForm_JFDH::buildButtons()
{
    auto *bar = new QHBoxLayout;
    // The three command buttons, laid out and tab-chained in this order.
    const struct
    {
        const QString &text;
        const char *name;
        void (TForm_JFDH::*slot)();
    } commands[] = {
        {text::kConfirmExchange, "confirm", &TForm_JFDH::confirmExchange},
        {text::kShowRecords, "records", &TForm_JFDH::showRecords},
        {text::kGiftSettings, "gifts", &TForm_JFDH::manageGifts},
    };
    // The tab chain runs from the grid through each command to the exit button.
    QWidget *previous = m_grid;
    for (const auto &command : commands) {
        QPushButton *button = AddDialogButton(bar, this, command.text, command.name);
        connect(button, &QPushButton::clicked, this, command.slot);
        setTabOrder(previous, button);
        previous = button;
    }
    bar->addStretch();
    QPushButton *exit = AddDialogButton(bar, this, text::kExit, "exit");
    connect(exit, &QPushButton::clicked, this, &TForm_JFDH::reject);
    setTabOrder(previous, exit);
    return bar;
}

void TForm_JFDH::setMember(const QString &member, const QString &points)
{
    m_member->setText(member);
    m_points->setText(points);
}

QString TForm_JFDH::member() const
{
    return m_member->text();
}

void TForm_JFDH::setVoucherPrinter(till::TextPrinter *printer)
{
    m_printer = printer;
}

void TForm_JFDH::chooseMember()
{
    const QString member = ChooseMember(m_session, this);
    // A cancelled chooser returns empty text and leaves the current member. The points shown come
    // from the member's stored info.
    if (!member.isEmpty())
        setMember(member, till::LoadMemberInfo(m_session, member).points);
}

void TForm_JFDH::pickGift()
{
    // Checked before the gift list opens, so no line reaches the grid without a member.
    if (member().isEmpty()) {
        m_session.prompter->info(text::kChooseMemberFirst, text::kPromptCaption);
        return;
    }
    TForm_xzlp list(m_session, TForm_xzlp::Mode::Choose, this);
    // A cancelled list and an accepted list with no gift chosen both add nothing.
    if (list.exec() != QDialog::Accepted || !list.chosenGift())
        return;
    const till::Gift &gift = *list.chosenGift();
    // The warehouse is read now, so changing the combo later does not move lines already added.
    m_grid->addGift(gift, GoodsSpecification(m_session, gift.name), m_warehouses->currentText());
}

void TForm_JFDH::showTotals()
{
    const ExchangeLinesModel *lines = m_grid->lines();
    // Both totals use the quantity format setting.
    const QString &format = m_session.settings.quantityFormat;
    m_footer->setText(text::FooterText(QuantityText(lines->totalQuantity(), format),
                                       QuantityText(lines->totalPoints(), format)));
}

// The core refuses (and tells) an exchange without a member or with a fraction of a gift.
void TForm_JFDH::confirmExchange()
{
    const QString member = this->member();
    // A copy of the lines, so the voucher still has them to print before the grid is cleared.
    const QList<till::ExchangeLine> lines = m_grid->lines()->lines();
    const till::ExchangeResult result = till::ExchangePoints(m_session, member, lines);
    // On refusal the grid and points stay as they are, so the lines can be corrected and confirmed
    // again.
    if (!result.ok)
        return;
    m_points->setText(PointsText(result.points));
    if (m_session.prompter->ask(text::kAskPrintVoucher, text::kPromptCaption))
        printVoucher(member, lines, result.points);
    // The grid is cleared whether or not a voucher was printed.
    m_grid->clear();
}

void TForm_JFDH::printVoucher(const QString &member, const QList<till::ExchangeLine> &lines,
                              double pointsLeft)
{
    // The own printer is created only on first need, when no printer was set, and is then reused
    // for the life of the window.
    if (!m_printer && !m_ownPrinter)
        m_ownPrinter = std::make_unique<QtReceiptPrinter>();
    // A printer set through setVoucherPrinter takes precedence even when an own printer already
    // exists.
    till::TextPrinter &printer = m_printer ? *m_printer : *m_ownPrinter;
    if (!till::PrintExchangeVoucher(printer, m_session, member, lines, pointsLeft))
        m_session.prompter->info(text::kVoucherNotPrinted, text::kPromptCaption);
}

void TForm_JFDH::showRecords()
{
    // Without the right, the records window does not open.
    if (!RequirePermission(m_session, text::kRecordsRight))
        return;
    TForm_JFDHJL records(m_session, this);
    // Replaces the title that the records window's constructor set.
    records.setWindowTitle(text::kGiftRecordsCaption);
    records.exec();
}

void TForm_JFDH::manageGifts()
{
    TForm_xzlp gifts(m_session, TForm_xzlp::Mode::Manage, this);
    gifts.exec();
}

void OpenPointsExchange(Session &session, QWidget *parent)
{
    // QPointer turns into null if one window's deletion already removed another, and deleting null
    // does nothing.
    QList<QPointer<TForm_JFDH>> open;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<TForm_JFDH *>(widget);
        // Modal instances, such as one run with exec, are left open.
        if (window && !window->isModal())
            open.append(window);
    }
    for (const QPointer<TForm_JFDH> &window : std::as_const(open))
        delete window.data();

    auto *window = new TForm_JFDH(session, parent);
    // With WA_DeleteOnClose the window is deleted when it closes, so nothing holds on to it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace fm::ui
