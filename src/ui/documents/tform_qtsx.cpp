/*
 * Builds the attribute window: a two-column table of names and values that load fills from
 * LoadAttributes, with the names fixed and only the values editable. save collects each row's name
 * and value text, writes them under the values key with SaveAttributes and accepts only when that
 * succeeds. editNames opens TForm_find in list mode over the names key, then reloads the table. In
 * view-only mode the table takes no edits and neither the add nor the confirm button is created.
 */
#include "tform_qtsx.h"

#include "core/common/prompter.h"
#include "core/documents/attributes.h"
#include "core/documents/messages.h"
#include "core/startup/session.h"
#include "tform_find.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = documents::messages;

constexpr int kItemWidth = 100;
// Widths in pixels; kContentWidth also sizes the single column of the names list in editNames.
constexpr int kContentWidth = 300;

} // namespace

TForm_qtsx::TForm_qtsx(Session &session, QString namesKey, QString valuesKey, bool viewOnly,
                       QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_namesKey(std::move(namesKey))
    , m_valuesKey(std::move(valuesKey))
    , m_viewOnly(viewOnly)
{
    setWindowTitle(msg::kAttributes);
    m_title = new QLabel(msg::kAttributesTitle, this);
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("attributes"));
    m_table->setHorizontalHeaderLabels({msg::kItem, msg::kContent});
    m_table->setColumnWidth(0, kItemWidth);
    m_table->setColumnWidth(1, kContentWidth);
    // The content takes whatever width the window has beyond the item names.
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Both column widths plus 40, so 440 pixels at the least.
    m_table->setMinimumWidth(kItemWidth + kContentWidth + 40);
    m_table->verticalHeader()->hide();
    // Blocks every edit trigger, the value column included; save also returns early in this mode.
    if (viewOnly)
        m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *buttons = new QHBoxLayout;
    if (!viewOnly) {
        auto *addItem = new QPushButton(msg::kAddItem, this);
        addItem->setObjectName(QStringLiteral("addItem"));
        connect(addItem, &QPushButton::clicked, this, &TForm_qtsx::editNames);
        auto *confirm = new QPushButton(msg::kConfirm, this);
        confirm->setObjectName(QStringLiteral("confirm"));
        connect(confirm, &QPushButton::clicked, this, &TForm_qtsx::save);
        buttons->addWidget(addItem);
        buttons->addWidget(confirm);
    }
    auto *back = new QPushButton(msg::kBack, this);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QPushButton::clicked, this, &TForm_qtsx::reject);
    buttons->addWidget(back);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    // Runs last, once m_table exists.
    load();
}

void TForm_qtsx::setTitle(const QString &title)
{
    m_title->setText(title);
}

void TForm_qtsx::load()
{
    const QList<Attribute> attributes = LoadAttributes(m_session, m_namesKey, m_valuesKey);
    // Setting the count to the loaded size drops rows left from an earlier load, and each
    // remaining row's items are replaced below.
    m_table->setRowCount(int(attributes.size()));
    for (int row = 0; row < attributes.size(); ++row) {
        auto *name = new QTableWidgetItem(attributes[row].name);
        // Only the value column is editable; names change only through editNames.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(row, 0, name);
        m_table->setItem(row, 1, new QTableWidgetItem(attributes[row].value));
    }
}

// A failed save keeps the window open with the operator's values.
void TForm_qtsx::save()
{
    // The slot is public, so it is guarded here as well as by the missing button.
    if (m_viewOnly)
        return;
    QList<Attribute> attributes;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *value = m_table->item(row, 1);
        // A value cell without an item is saved as an empty string.
        attributes.append({m_table->item(row, 0)->text(), value ? value->text() : QString()});
    }
    // On failure the prompt is shown and the window stays open with the typed values.
    if (!SaveAttributes(m_session, m_valuesKey, attributes)) {
        m_session.prompter->info(msg::kDatabaseError, msg::kHintInfo);
        return;
    }
    accept();
}

void TForm_qtsx::editNames()
{
    TForm_find names(m_session, this);
    names.setWindowTitle(msg::ListManagement(m_namesKey));
    GridColumn column;
    column.field = QStringLiteral("名称");
    column.title = msg::kAttributeType;
    column.width = kContentWidth;
    names.setColumns({column});
    names.setListMode(ListTable::CommonObjects, m_namesKey);
    // The list only edits names here, so the choose and close buttons are hidden.
    names.setChooseButtonsVisible(false);
    names.setSource(TypedListSource(m_session, ListTable::CommonObjects, m_namesKey));
    names.exec();
    // Reloads so added or renamed names appear; a value typed but not saved before this is
    // replaced by the stored one.
    load();
}

} // namespace fm::ui
