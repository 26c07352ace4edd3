/*
 * Implements the goods entry row above the line grid. The operator types a goods code or name, a
 * search finds matches, and a single match becomes the session's current goods; its unit, price
 * and list price then fill the row, and Enter in the price field adds the line. With
 * Style::InlineList every edit restarts a 500 ms single-shot search and several matches show in
 * the embedded list; with Style::Chooser the search runs on Enter and several matches open a
 * chooser dialog. No match on Enter offers to create the goods. One event filter on the goods
 * field, the list and the quantity field routes the keys.
 */
#include "goodsentryrow.h"

#include "coloursizeentry.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/documents/documentsession.h"
#include "core/documents/messages.h"
#include "core/startup/session.h"
#include "tform_spinfo.h"
#include "ui/common/datagrid.h"
#include "ui/common/numberfield.h"
#include "ui/masterdata/tform_sp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = documents::messages;

namespace {

constexpr int kSearchDelayMs = 500; // after the last key stroke in the goods field

GridColumn Column(const char *field, int width)
{
    const QString name = QString::fromUtf8(field);
    // The field name doubles as the caption.
    return {name, name, true, width};
}

// The goods columns and the stock columns of the search rows.
QList<GridColumn> SearchColumns()
{
    return {Column("编码", 100),    Column("名称", 160),  Column("规格", 60),
            Column("单位", 40),     Column("销售价", 60), Column("仓库", 70),
            Column("库存规格", 60), Column("批号", 80),   Column("有效日期", 80),
            Column("颜色", 50),     Column("尺码", 50),   Column("库存日期", 80),
            Column("库存", 60)};
}

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

GoodsEntryRow::GoodsEntryRow(DocumentSession &session, Style style, const QString &priceCaption,
                             QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_style(style)
{
    Session &shop = session.session();
    const GridEnvironment environment = SessionGridEnvironment(shop);
    m_list = new DataGrid(environment, *shop.prompter, this);
    m_list->setObjectName(QStringLiteral("searchList"));
    m_list->setNumberPattern(shop.settings.quantityFormat);
    m_list->setColumns(SearchColumns());
    m_list->setMaximumHeight(200);
    // The list stays hidden until a search finds several matches in the inline style.
    m_list->hide();
    m_list->installEventFilter(this);
    connect(m_list, &DataGrid::rowActivated, this, &GoodsEntryRow::chooseFromList);

    m_timer.setSingleShot(true);
    m_timer.setInterval(kSearchDelayMs);
    // A search fired by typing passes false, so an empty result never asks to create goods.
    connect(&m_timer, &QTimer::timeout, this, [this] { search(false); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildFields(priceCaption));
    layout->addWidget(m_list);
}

QWidget *GoodsEntryRow::buildFields(const QString &priceCaption)
{
    auto *fields = new QWidget(this);
    auto *row = new QHBoxLayout(fields);
    row->setContentsMargins(0, 0, 0, 0);
    const auto label = [&](const QString &text) { row->addWidget(new QLabel(text, fields)); };

    m_goods = new QLineEdit(fields);
    m_goods->setObjectName(QStringLiteral("goods"));
    m_goods->setPlaceholderText(msg::kEnterGoodsName);
    m_goods->installEventFilter(this);
    if (m_style == Style::InlineList)
        connect(m_goods, &QLineEdit::textEdited, &m_timer, qOverload<>(&QTimer::start));
    m_goodsName = new QLabel(fields);
    m_goodsName->setObjectName(QStringLiteral("goodsName"));
    m_goodsName->setMinimumWidth(120);

    m_quantity = new QLineEdit(fields);
    m_quantity->setObjectName(QStringLiteral("quantity"));
    m_quantity->setMaximumWidth(80);
    // Digits and decimal points only; a text with two points is refused when the line is
    // added.
    MakeNumberField(m_quantity);
    m_quantity->installEventFilter(this);

    m_unit = new QComboBox(fields);
    m_unit->setObjectName(QStringLiteral("unit"));
    m_unit->setMinimumWidth(60);
    connect(m_unit, &QComboBox::activated, this, &GoodsEntryRow::unitChosen);

    m_price = new QComboBox(fields);
    m_price->setObjectName(QStringLiteral("price"));
    m_price->setEditable(true);
    // A typed price is never added to the drop-down's choices.
    m_price->setInsertPolicy(QComboBox::NoInsert);
    m_price->setMinimumWidth(90);
    MakeNumberField(m_price->lineEdit());
    connect(m_price->lineEdit(), &QLineEdit::returnPressed, this, &GoodsEntryRow::addLine);

    m_listPrice = new QLabel(fields);
    m_listPrice->setObjectName(QStringLiteral("listPrice"));
    m_listPrice->setMinimumWidth(60);

    m_quickEntry = new QCheckBox(msg::kQuickEntry, fields);
    m_quickEntry->setObjectName(QStringLiteral("quickEntry"));
    // NoFocus keeps a mouse toggle from taking the focus; the handler gives it back to the goods
    // field.
    m_quickEntry->setFocusPolicy(Qt::NoFocus);
    connect(m_quickEntry, &QCheckBox::toggled, this, [this](bool on) {
        m_session.setQuickEntry(on);
        focusGoods();
    });
    // Quick entry is offered only in the inline style.
    m_quickEntry->setVisible(m_style == Style::InlineList);

    label(msg::kGoodsLabel);
    row->addWidget(m_goods, 2);
    row->addWidget(m_goodsName, 1);
    label(msg::kQuantityLabel);
    row->addWidget(m_quantity);
    label(msg::kUnitLabel);
    row->addWidget(m_unit);
    label(priceCaption);
    row->addWidget(m_price);
    label(msg::kListPriceLabel);
    row->addWidget(m_listPrice);
    row->addWidget(m_quickEntry);
    return fields;
}

void GoodsEntryRow::focusGoods()
{
    m_goods->setFocus();
    // Everything is selected so the next typing replaces the previous text.
    m_goods->selectAll();
}

void GoodsEntryRow::clearEntry()
{
    // The pending search is stopped so it cannot reopen the list after the row was cleared.
    m_timer.stop();
    m_list->hide();
    m_goods->clear();
    m_goodsName->clear();
    m_quantity->clear();
    m_unit->clear();
    m_price->clear();
    m_listPrice->clear();
}

void GoodsEntryRow::search(bool entered)
{
    m_timer.stop();
    const QString text = m_goods->text().trimmed();
    if (text.isEmpty()) {
        m_list->hide();
        return;
    }
    offerRows(m_session.searchGoods(text), entered);
}

void GoodsEntryRow::offerRows(const db::RowSet &rows, bool entered)
{
    const int count = int(rows.rows.size());
    // Only the chooser style reports the number of matches.
    if (m_style == Style::Chooser)
        emit statusText(msg::GoodsMatched(count));
    if (count == 0) {
        m_list->hide();
        // Only a search run by Enter offers to create the goods; one run by the timer just hides
        // the list.
        if (entered)
            offerNewGoods(m_goods->text().trimmed());
        return;
    }
    if (count == 1) {
        // A single match is taken at once, with no list and no dialog.
        take(rows, 0);
        return;
    }
    if (m_style == Style::InlineList) {
        m_list->setRowSet(rows);
        // The first row is made current, so Down followed by Enter takes it.
        m_list->setCurrentRecord(0);
        m_list->show();
        return;
    }
    TForm_SPinfo chooser(
        m_session.session(), rows,
        [this](const QString &text) { return m_session.searchGoods(text); }, window());
    if (chooser.exec() == QDialog::Accepted && chooser.chosenRow() >= 0)
        take(chooser.rows(), chooser.chosenRow());
    else
        m_goods->clear();
}

void GoodsEntryRow::chooseFromList()
{
    const int row = m_list->currentRecord();
    if (row >= 0)
        take(m_list->rowSet(), row);
}

void GoodsEntryRow::take(const db::RowSet &rows, int row)
{
    m_list->hide();
    // When the session refuses the goods, focus goes back to the goods field and nothing else is
    // filled.
    if (!m_session.takeGoods(rows, row)) {
        focusGoods();
        return;
    }
    // In quick entry nothing more is asked here: the row is cleared for the next goods.
    if (m_session.quickEntry()) {
        clearEntry();
        focusGoods();
        return;
    }
    // Goods entered by colour and size go through the grid dialog, then the row starts over.
    if (m_session.needsColourSizeEntry()) {
        EnterColourSizes(m_session, window());
        clearEntry();
        focusGoods();
        return;
    }
    // A new goods starts from an empty quantity: what a refused line left must not be
    // typed onto.
    m_quantity->clear();
    showCurrent();
    m_quantity->setFocus();
}

void GoodsEntryRow::showCurrent()
{
    const std::optional<CurrentGoods> &current = m_session.current();
    if (!current)
        return;
    // The quantity format pattern is used for the prices as well.
    const QString &pattern = m_session.session().settings.quantityFormat;
    m_goodsName->setText(current->line.name);
    m_unit->clear();
    m_unit->addItems(current->units);
    m_unit->setCurrentText(current->line.unit);
    m_price->clear();
    m_price->addItems(current->priceChoices);
    m_price->setCurrentText(QuantityText(current->line.price, pattern));
    // The price field becomes read-only when the session forbids editing the price.
    m_price->lineEdit()->setReadOnly(!m_session.priceEditable());
    m_listPrice->setText(QuantityText(current->line.listPrice, pattern));
}

// The document window prefills a whole number above 0 as the code, anything else as the
// name; the sales entry window always as the name.
void GoodsEntryRow::offerNewGoods(const QString &text)
{
    Session &shop = m_session.session();
    if (!shop.prompter->ask(msg::kCreateGoodsQuestion, msg::kChooseCaption)) {
        m_goods->clear();
        return;
    }
    TForm_SP editor(shop, window());
    bool number = false;
    const qlonglong value = text.toLongLong(&number);
    // Example: "123" in the inline style prefills code 123 with an empty name, while "0", "-5" or
    // "abc" prefill the name; in the chooser style the text is always the name.
    const bool asCode = m_style == Style::InlineList && number && value > 0;
    editor.presetNew(asCode ? text : QString(), asCode ? QString() : text);
    editor.exec();
    if (!editor.isSaved()) {
        focusGoods();
        return;
    }
    // The saved goods is searched for again with the same text; offerRows gets false, so an empty
    // result does not ask again.
    const db::RowSet rows = m_session.searchGoods(text);
    if (!rows.rows.isEmpty())
        offerRows(rows, false);
}

void GoodsEntryRow::openUnitList()
{
    const std::optional<CurrentGoods> &current = m_session.current();
    // The unit list opens only when the type lets the operator choose a unit and the goods has at
    // least two units.
    if (!current || !m_session.type().choosesUnit || current->units.size() < 2)
        return;
    m_unit->setFocus();
    m_unit->showPopup();
}

void GoodsEntryRow::unitChosen(int index)
{
    if (!m_session.current())
        return;
    m_session.chooseUnit(m_unit->itemText(index));
    // A new goods starts from an empty quantity: what a refused line left must not be
    // typed onto.
    m_quantity->clear();
    showCurrent();
    m_quantity->setFocus();
}

void GoodsEntryRow::addLine()
{
    // The raw texts go to the session, which checks them; on failure the fields are kept for
    // correcting.
    if (m_session.addCurrentLine(m_quantity->text(), m_price->currentText())) {
        clearEntry();
        focusGoods();
        return;
    }
    if (!m_session.current())
        focusGoods();
}

// In the list: arrows, paging and Enter belong to the list, any other key goes back to
// the goods field and is typed there.
bool GoodsEntryRow::listKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // False lets the list handle its own navigation.
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        chooseFromList();
        return true;
    default:
        // Keys without text, such as F-keys, stay with the list, except Backspace and Escape.
        if (event->text().isEmpty() && event->key() != Qt::Key_Backspace
            && event->key() != Qt::Key_Escape)
            return false;
        m_goods->setFocus();
        // Escape only returns the focus; any other key is re-sent to the goods field, so a letter
        // typed in the list lands there.
        if (event->key() != Qt::Key_Escape)
            QCoreApplication::sendEvent(m_goods, event);
        return true;
    }
}

bool GoodsEntryRow::quantityKey(QKeyEvent *event)
{
    if (IsEnter(event)) {
        if (!NumberFromText(m_quantity->text())) {
            // "1.2.3" passes the key filter but is no quantity.
            m_session.session().prompter->info(msg::kEnterValidQuantity,
                                               fm::messages::kSystemPromptCaption);
            m_quantity->selectAll();
            return true;
        }
        // A valid quantity moves on to the price, selected so that typing replaces it.
        m_price->setFocus();
        m_price->lineEdit()->selectAll();
        return true;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Up and Down in the quantity field open the unit list instead of moving the focus.
        openUnitList();
        return true;
    }
    return false;
}

bool GoodsEntryRow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_goods) {
        if (IsEnter(key)) {
            // Enter searches at once with entered set, so no match offers to create the goods.
            search(true);
            return true;
        }
        // Down moves into the list only while the list is shown.
        if (key->key() == Qt::Key_Down && m_list->isVisible()) {
            m_list->setFocus();
            return true;
        }
        // Other keys are typed normally, and each edit restarts the search timer in the inline
        // style.
        return false;
    }
    if (watched == m_list)
        return listKey(key);
    if (watched == m_quantity)
        return quantityKey(key);
    return QWidget::eventFilter(watched, event);
}

} // namespace fm::ui
