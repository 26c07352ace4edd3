/*
 * Builds and fills the till window's value labels in three groups, the customer bar, the totals
 * panel and the status row, which the window then places itself. The constructor builds all three
 * and wires each LabelChooser's chosen callback to warehouseChosen or salesmanChosen, which are
 * assigned later. show copies every value from a TillSession, while showTime and showShop each
 * update one label. LabelChooser is a two-page stack with the label on page 0 and a combo box on
 * page 1; showValue refreshes the list only while page 0 shows, so a refresh during a choice
 * leaves the operator's list alone.
 */
#include "tilllabels.h"

#include "core/startup/session.h"
#include "core/till/messages.h"
#include "core/till/tillsession.h"
#include "tillwindowtexts.h"

#include <QComboBox>
#include <QDateTime>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

constexpr int kTotalPointGrowth = 10;
// Both choosers take this fixed width, so switching between label and box keeps the status row's
// width.
constexpr int kChooserWidth = 110;

} // namespace

// A value label that turns into a drop-down list when clicked (only while the list is
// enabled) and back into the label when a name is chosen or the list is left.
class LabelChooser : public QStackedWidget
{
public:
    LabelChooser(const QString &name, bool editable, QWidget *parent)
        : QStackedWidget(parent)
        , m_label(new QLabel(this))
        , m_box(new QComboBox(this))
    {
        m_label->setObjectName(name);
        m_box->setObjectName(name + QStringLiteral("Box"));
        // The salesman chooser is built editable, the warehouse one not; NoInsert keeps typed text
        // out of the list.
        m_box->setEditable(editable);
        m_box->setInsertPolicy(QComboBox::NoInsert);
        addWidget(m_label);
        addWidget(m_box);
        setFixedWidth(kChooserWidth);
        m_label->installEventFilter(this);
        m_box->installEventFilter(this);
        // An editable box has a line edit that takes the focus, so it needs the filter too for its
        // FocusOut to close the chooser.
        if (m_box->lineEdit())
            m_box->lineEdit()->installEventFilter(this);
        // activated fires when the operator picks an item, even the current one, so every pick
        // closes the box.
        connect(m_box, &QComboBox::activated, this, [this] { finish(); });
    }

    QComboBox *box() const { return m_box; }

    void showValue(const QStringList &items, const QString &current, bool enabled)
    {
        // The label takes the new value even while the box is open.
        m_label->setText(current);
        if (currentIndex() != 0)
            return; // the operator is choosing
        m_box->clear();
        m_box->addItems(items);
        m_box->setCurrentText(current);
        m_box->setEnabled(enabled);
    }

    std::function<void(const QString &)> chosen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::MouseButtonPress) {
            open();
            return true;
        }
        // Focus lost to the box's own popup is ignored, or opening the list would close it at
        // once; any other focus loss of the box or its line edit returns to the label and passes
        // on the current text.
        if (watched != m_label && event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
            && currentIndex() == 1)
            finish();
        return QStackedWidget::eventFilter(watched, event);
    }

private:
    void open()
    {
        // A disabled box, as for a fixed warehouse, leaves the label showing.
        if (!m_box->isEnabled())
            return;
        setCurrentIndex(1);
        m_box->setFocus();
        m_box->showPopup();
    }

    void finish()
    {
        // The label page comes back before the callback, so a showValue called from it refreshes
        // the list.
        setCurrentIndex(0);
        if (chosen)
            chosen(m_box->currentText());
    }

    QLabel *m_label;
    QComboBox *m_box;
};

TillLabels::TillLabels(const Session &session, const till::TillWindowSettings &settings,
                       QWidget *window)
    : QObject(window)
    , m_window(window)
{
    buildCustomerBar(settings.onlyContact);
    buildTotals();
    buildStatus(session, settings);
    // The lambdas read the member callbacks at each call, so ones assigned after construction
    // still run, and an unset one is skipped.
    m_warehouse->chosen = [this](const QString &name) {
        if (warehouseChosen)
            warehouseChosen(name);
    };
    m_salesman->chosen = [this](const QString &name) {
        if (salesmanChosen)
            salesmanChosen(name);
    };
}

QComboBox *TillLabels::warehouseBox() const
{
    return m_warehouse->box();
}

QComboBox *TillLabels::salesmanBox() const
{
    return m_salesman->box();
}

QLabel *TillLabels::value(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

void TillLabels::addPair(QHBoxLayout *row, const QString &caption, QWidget *value)
{
    // The caption shares the value's parent, so both live in the same widget.
    row->addWidget(new QLabel(caption, value->parentWidget()));
    row->addWidget(value);
    row->addSpacing(12);
}

// With 前台销售只显示联系人 the contact takes the customer name's place.
void TillLabels::buildCustomerBar(bool onlyContact)
{
    m_customerBar = new QWidget(m_window);
    auto *row = new QHBoxLayout(m_customerBar);
    row->setContentsMargins(0, 0, 0, 0);
    m_number = value("number", m_customerBar);
    m_customer = value("customer", m_customerBar);
    m_contact = value("contact", m_customerBar);
    m_memberNumber = value("memberNumber", m_customerBar);
    m_memberType = value("memberType", m_customerBar);
    m_discount = value("discount", m_customerBar);
    m_points = value("points", m_customerBar);
    m_balance = value("balance", m_customerBar);
    addPair(row, tilltext::kNumber, m_number);
    // With onlyContact the contact label sits under the customer caption and gets no pair of its
    // own; the customer label is hidden but show still fills it.
    addPair(row, tilltext::kCustomer, onlyContact ? m_contact : m_customer);
    m_customer->setVisible(!onlyContact);
    if (!onlyContact)
        addPair(row, tilltext::kContact, m_contact);
    addPair(row, tilltext::kMemberNumber, m_memberNumber);
    addPair(row, tilltext::kMemberType, m_memberType);
    addPair(row, tilltext::kDiscount, m_discount);
    // count() - 1 points at the spacing addPair just added, so 折 goes right after the discount
    // value and before the gap.
    row->insertWidget(row->count() - 1, new QLabel(tilltext::kDiscountUnit, m_customerBar));
    addPair(row, tilltext::kPoints, m_points);
    addPair(row, tilltext::kBalance, m_balance);
    row->addStretch();
}

void TillLabels::buildTotals()
{
    m_totalsPanel = new QWidget(m_window);
    auto *column = new QVBoxLayout(m_totalsPanel);
    column->setContentsMargins(0, 0, 0, 0);
    m_listTotal = value("listTotal", m_totalsPanel);
    m_dueTotal = value("dueTotal", m_totalsPanel);
    // Both totals get the same enlarged bold font; the value stretches and is right-aligned after
    // its caption.
    for (auto [caption, label] : {std::pair{tilltext::kListTotal, m_listTotal},
                                  std::pair{tilltext::kDueTotal, m_dueTotal}}) {
        QFont large = label->font();
        large.setPointSize(large.pointSize() + kTotalPointGrowth);
        large.setBold(true);
        label->setFont(large);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(caption, m_totalsPanel));
        row->addWidget(label, 1, Qt::AlignRight);
        column->addLayout(row);
    }
    // Red whatever colours the operator chose for the rest of the window.
    m_dueTotal->setStyleSheet(QStringLiteral("color: red;"));
}

void TillLabels::buildStatus(const Session &session, const till::TillWindowSettings &settings)
{
    // The row is a layout with no parent, to be added by the window, and its widgets are parented
    // to the window itself.
    m_statusRow = new QHBoxLayout;
    m_warehouse = new LabelChooser(QStringLiteral("warehouse"), false, m_window);
    m_salesman = new LabelChooser(QStringLiteral("salesman"), true, m_window);
    m_preparer = value("preparer", m_window);
    m_terminal = value("terminal", m_window);
    m_clock = value("clock", m_window);
    // Cashier and mode are set once here and kept in no member, so show never changes them.
    auto *cashier = value("cashier", m_window);
    // User name followed by the full name in brackets, as in abc[xyz].
    cashier->setText(session.user.userName + u'[' + session.user.fullName + u']');
    m_shop = value("shopName", m_window);
    m_shop->setText(settings.shopName);
    auto *mode = value("mode", m_window);
    mode->setText(session.edition.isNetwork() ? till::msg::kOnlineMode : till::msg::kOfflineMode);
    addPair(m_statusRow, tilltext::kWarehouse, m_warehouse);
    addPair(m_statusRow, tilltext::kSalesman, m_salesman);
    addPair(m_statusRow, tilltext::kPreparer, m_preparer);
    addPair(m_statusRow, tilltext::kCashier, cashier);
    addPair(m_statusRow, tilltext::kTerminal, m_terminal);
    addPair(m_statusRow, tilltext::kShop, m_shop);
    // The mode label has no caption, so it is added bare with the same 12-pixel gap addPair
    // leaves.
    m_statusRow->addWidget(mode);
    m_statusRow->addSpacing(12);
    addPair(m_statusRow, tilltext::kTime, m_clock);
    m_statusRow->addStretch();
}

void TillLabels::show(const till::TillSession &till)
{
    const till::MemberInfo &member = till.member();
    m_number->setText(till.number());
    m_customer->setText(till.customer());
    m_contact->setText(member.contact);
    m_memberNumber->setText(member.memberNumber);
    m_memberType->setText(member.memberType);
    m_discount->setText(till.discount());
    m_points->setText(member.points);
    m_balance->setText(member.balance);
    m_listTotal->setText(till.listTotal());
    m_dueTotal->setText(till.dueTotal());
    m_preparer->setText(till.preparer());
    m_terminal->setText(till.terminalNumber());
    // The warehouse list is disabled when the session fixes the warehouse; the salesman list is
    // always enabled.
    m_warehouse->showValue(till.warehouses(), till.warehouse(), !till.warehouseFixed());
    m_salesman->showValue(till.salesmen(), till.salesman(), true);
}

void TillLabels::showShop(const QString &name)
{
    m_shop->setText(name);
}

void TillLabels::showTime(const QDateTime &now)
{
    // The hh format gives 24-hour time, 00 to 23.
    m_clock->setText(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

} // namespace fm::ui
