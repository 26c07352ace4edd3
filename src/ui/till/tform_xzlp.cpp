/*
 * Shows the gift catalogue in a DataGrid and, depending on the mode given at construction, either
 * returns one gift the operator picks or lets gifts be added, changed and deleted through
 * TForm_lpinfo. The grid is filled from till::LoadGifts through GiftRows. Every action reads its
 * gift back from the current grid row through currentGift rather than from a kept list, so the
 * grid is the only state the slots share. After an add, change or delete, reload reads the
 * catalogue again and puts the cursor on the affected gift by name, else on a row number. choose
 * stores the gift in m_chosen before accepting, and chosenGift reports it afterwards.
 */
#include "tform_xzlp.h"

#include "core/common/prompter.h"
#include "core/startup/session.h"
#include "memberwidgets.h"
#include "memberwindowtexts.h"
#include "tform_lpinfo.h"
#include "ui/common/datagrid.h"
#include "ui/documents/dialogbutton.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace fm::ui {

namespace {

namespace text = membertext;

// Field names of the gift rows, used by GiftRows, the grid's columns and currentGift alike. kId is
// in the row set but not among the grid's columns, so the ID travels with each row without being
// shown.
const QString kId = QStringLiteral("ID");
const QString kName = QStringLiteral("名称");
const QString kPoints = QStringLiteral("单价");
const QString kOpen = QStringLiteral("数量");
const QString kUnit = QStringLiteral("单位");

// One row per gift, with the values appended in the same order as the column list, ID first.
db::RowSet GiftRows(const QList<till::Gift> &gifts)
{
    db::RowSet rows;
    rows.columns = {kId, kName, kPoints, kOpen, kUnit};
    for (const till::Gift &gift : gifts)
        rows.rows.append({gift.id, gift.name, gift.points, gift.open, gift.unit});
    return rows;
}

} // namespace

// The mode fixes, once, the title, the widget above the grid, the button bar and what a row
// activation does: choose in Choose mode, changeGift in Manage mode.
TForm_xzlp::TForm_xzlp(Session &session, Mode mode, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_mode(mode)
{
    const bool choosing = mode == Mode::Choose;
    setWindowTitle(choosing ? text::kChooseGiftCaption : text::kManageGiftsCaption);
    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumns({{text::kRowNumber, text::kRowNumber, true, 35},
                        {kName, text::kGiftName, true, 200},
                        {kPoints, text::kPointsNeeded, true, 80},
                        {kOpen, text::kOpenQuantity, true, 80},
                        {kUnit, kUnit, true, 60}});
    m_grid->setNumberPattern(session.settings.quantityFormat);
    connect(m_grid, &DataGrid::rowActivated, this,
            choosing ? &TForm_xzlp::choose : &TForm_xzlp::changeGift);

    auto *layout = new QVBoxLayout(this);
    if (choosing) {
        auto *hint = new QLabel(text::kChooseGiftHint, this);
        hint->setObjectName(QStringLiteral("hint"));
        layout->addWidget(hint);
    } else {
        layout->addWidget(Heading(text::kManageGiftsHeading, this));
    }
    layout->addWidget(m_grid, 1);
    layout->addWidget(choosing ? buildChooseBar() : buildManageBar());
    resize(560, 420);
    // Loads the gifts and puts the cursor on the first row when there is one.
    reload(0);
    m_grid->setFocus();
}

QWidget *TForm_xzlp::buildChooseBar()
{
    auto *bar = new QWidget(this);
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    QPushButton *ok = AddDialogButton(buttons, bar, text::kOk, "ok");
    connect(ok, &QPushButton::clicked, this, &TForm_xzlp::choose);
    connect(AddDialogButton(buttons, bar, text::kCancel, "cancel"), &QPushButton::clicked, this,
            &TForm_xzlp::reject);
    return bar;
}

QWidget *TForm_xzlp::buildManageBar()
{
    auto *bar = new QWidget(this);
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    connect(AddDialogButton(buttons, bar, text::kAddGift, "add"), &QPushButton::clicked, this,
            &TForm_xzlp::addGift);
    connect(AddDialogButton(buttons, bar, text::kChangeGift, "change"), &QPushButton::clicked, this,
            &TForm_xzlp::changeGift);
    connect(AddDialogButton(buttons, bar, text::kDeleteGift, "delete"), &QPushButton::clicked, this,
            &TForm_xzlp::deleteGift);
    buttons->addStretch();
    connect(AddDialogButton(buttons, bar, text::kExit, "exit"), &QPushButton::clicked, this,
            &TForm_xzlp::reject);
    return bar;
}

void TForm_xzlp::reload(int row, const QString &name)
{
    // A failed load (an empty optional) shows an empty grid rather than keeping the old rows.
    m_grid->setRowSet(GiftRows(till::LoadGifts(m_session).value_or(QList<till::Gift>())));
    const int count = m_grid->recordCount();
    // With a name, the last row whose name matches replaces `row`; an empty name skips the search.
    for (int i = 0; i < count && !name.isEmpty(); ++i)
        if (m_grid->value(i, kName).toString() == name)
            row = i;
    // The clamp keeps the row inside 0..count-1: after deleting the last of 5 rows, row 4 becomes
    // 3. With no rows the current record is left as it is.
    if (count > 0)
        m_grid->setCurrentRecord(std::clamp(row, 0, count - 1));
}

std::optional<till::Gift> TForm_xzlp::currentGift() const
{
    // The values come from the grid's current row, which may have been sorted, so they belong to
    // the gift the operator sees selected.
    const int row = m_grid->currentRecord();
    if (row < 0)
        return std::nullopt;
    till::Gift gift;
    gift.id = m_grid->value(row, kId);
    gift.name = m_grid->value(row, kName).toString();
    // Points and open quantity are read back as doubles; a cell that does not convert gives 0.
    gift.points = m_grid->value(row, kPoints).toDouble();
    gift.open = m_grid->value(row, kOpen).toDouble();
    gift.unit = m_grid->value(row, kUnit).toString();
    return gift;
}

void TForm_xzlp::choose()
{
    const std::optional<till::Gift> gift = currentGift();
    if (!gift)
        return;
    // A gift with no units left, or a negative count, is refused with a message and the dialog
    // stays open.
    if (gift->open <= 0) {
        m_session.prompter->info(text::kGiftShortage, text::kCancelledCaption);
        return;
    }
    // Set before accept so chosenGift already holds the gift when exec returns.
    m_chosen = gift;
    accept();
}

void TForm_xzlp::addGift()
{
    TForm_lpinfo dialog(m_session, this);
    // The argument is the count before the reload; clamped, it lands on the new last row when the
    // new gift's name is not found.
    if (dialog.exec() == QDialog::Accepted)
        reload(m_grid->recordCount(), dialog.giftName());
}

void TForm_xzlp::changeGift()
{
    const std::optional<till::Gift> gift = currentGift();
    if (!gift)
        return;
    TForm_lpinfo dialog(m_session, this);
    dialog.fill(*gift);
    // Reload keeps the current row unless the edited gift is found under its name as saved, which
    // may have changed.
    if (dialog.exec() == QDialog::Accepted)
        reload(m_grid->currentRecord(), dialog.giftName());
}

void TForm_xzlp::deleteGift()
{
    const std::optional<till::Gift> gift = currentGift();
    // Only a gift that DeleteGift reports as deleted triggers a reload; the row number then stays
    // and is clamped.
    if (gift && till::DeleteGift(m_session, *gift))
        reload(m_grid->currentRecord());
}

} // namespace fm::ui
