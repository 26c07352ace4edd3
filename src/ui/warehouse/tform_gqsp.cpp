/*
 * Lists stock batches that are already expired, or that expire within a given number of days,
 * optionally narrowed by a goods name. query records which choice and day count it used, so the
 * export is named after what the grid actually holds. The day box and its label are visible only
 * while "即将过期" is checked. The "<<" button fills the name from a goods chooser but does not run a
 * query.
 */
#include "tform_gqsp.h"

#include "core/masterdata/goodslist.h"
#include "core/startup/session.h"
#include "core/warehouse/stockalerts.h"
#include "stockquerymessages.h"
#include "ui/common/datagrid.h"
#include "ui/common/gridexport.h"
#include "ui/documents/dialogbutton.h"
#include "ui/documents/tform_spinfo.h"
#include "ui/statistics/statswidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = stockquery;

// The days of "即将过期" when the day box holds no whole number.
constexpr int kDefaultDays = 30;

// The field key can differ from the shown title; for example, the field "保质期" is headed "有效日期". A
// row-number column comes first.
QList<GridColumn> ExpiredColumns()
{
    QList<GridColumn> columns{{QStringLiteral("序号"), QStringLiteral("序号"), true, 35, true}};
    const std::tuple<const char *, const char *, int> shown[] = {
        {"仓库", "存放仓库", 100},    {"名称", "商品名称", 200},  {"规格", "规格", 90},
        {"批号", "批号", 90},         {"尺码", "尺码", 90},       {"颜色", "颜色", 50},
        {"生产日期", "生产日期", 75}, {"保质期", "有效日期", 80}, {"库存数量", "数量", 50},
        {"单位", "单位", 35}};
    for (const auto &[field, title, width] : shown)
        columns.append({QString::fromUtf8(field), QString::fromUtf8(title), true, width, false});
    return columns;
}

} // namespace

TForm_GQSP::TForm_GQSP(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kExpiredCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    auto *row = new QHBoxLayout;
    m_expired = new QRadioButton(msg::kExpired, this);
    m_expired->setObjectName(QStringLiteral("expired"));
    m_expired->setChecked(true);
    m_expiring = new QRadioButton(msg::kExpiring, this);
    m_expiring->setObjectName(QStringLiteral("expiring"));
    m_days = new QLineEdit(msg::kDefaultDays, this);
    m_days->setObjectName(QStringLiteral("days"));
    m_days->setMaximumWidth(50);
    m_daysLabel = new QLabel(msg::kDaysLabel, this);
    row->addWidget(m_expired);
    row->addWidget(m_expiring);
    row->addWidget(m_days);
    row->addWidget(m_daysLabel);
    // Only one radio button is connected. The two share a parent and so toggle each other, which
    // means either choice fires this signal.
    connect(m_expiring, &QRadioButton::toggled, this, &TForm_GQSP::choiceChanged);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setMinimumWidth(180);
    auto *nameLabel = new QLabel(msg::kNameLabel, this);
    nameLabel->setBuddy(m_name);
    row->addWidget(nameLabel);
    row->addWidget(m_name);
    // Enter in the name box runs the query directly.
    connect(m_name, &QLineEdit::returnPressed, this, &TForm_GQSP::query);
    connect(AddDialogButton(row, this, msg::kChooser, "chooseGoods"), &QPushButton::clicked, this,
            &TForm_GQSP::chooseGoods);
    connect(AddDialogButton(row, this, msg::kQuery, "query"), &QPushButton::clicked, this,
            &TForm_GQSP::query);
    connect(AddDialogButton(row, this, msg::kExportExcel, "export"), &QPushButton::clicked, this,
            &TForm_GQSP::exportRows);
    row->addStretch();
    connect(AddDialogButton(row, this, msg::kClose, "close"), &QPushButton::clicked, this,
            &TForm_GQSP::reject);

    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->loadLayout(msg::kExpiredCaption, ExpiredColumns());
    m_grid->setNumberPattern(session.settings.quantityFormat);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_grid, 1);
    resize(1100, 600);
    // Hides the day box and label at start, because "已经过期" is checked.
    choiceChanged();
    m_expired->setFocus();
}

void TForm_GQSP::choiceChanged()
{
    const bool expiring = m_expiring->isChecked();
    m_days->setVisible(expiring);
    m_daysLabel->setVisible(expiring);
}

int TForm_GQSP::days() const
{
    bool ok = false;
    const int n = m_days->text().trimmed().toInt(&ok);
    // Text that is not a whole number, or is negative, falls back to 30. So "-5" gives 30, " 12 "
    // gives 12 and "0" gives 0.
    return ok && n >= 0 ? n : kDefaultDays;
}

// A failed read shows an empty grid, as a query without rows does.
void TForm_GQSP::query()
{
    // The choice and day count are stored so that exportRows names the file by this query, even if
    // the boxes change afterwards.
    m_readExpiring = m_expiring->isChecked();
    m_readDays = days();
    // -1 asks for goods already expired; otherwise the day count is passed. The reference day is
    // the server's date.
    const auto rows =
        warehouse::ExpiringStock(m_session, m_session.ServerNow().date(),
                                 m_readExpiring ? m_readDays : -1, m_name->text().trimmed());
    m_grid->setRowSet(rows.value_or(db::RowSet{}));
}

// An empty grid is told by the export itself ("请先查询到可用信息后，再使用本导出功能！").
void TForm_GQSP::exportRows()
{
    const QString name = m_readExpiring ? msg::ExpiringExportName(QString::number(m_readDays))
                                        : msg::kExpiredExportName;
    ExportGrid(m_session, *m_grid, this, {}, name);
}

void TForm_GQSP::chooseGoods()
{
    db::Connection &main = m_session.connections.MainConnection();
    // Search failures are shown as an empty list. The lambda holds the main connection by
    // reference.
    const auto search = [&main](const QString &text) {
        return masterdata::SearchGoods(main, text).value_or(db::RowSet{});
    };
    // The chooser opens with the result of an empty search and can search again through the same
    // lambda.
    TForm_SPinfo chooser(m_session, search(QString()), search, this);
    if (chooser.exec() != QDialog::Accepted || chooser.chosenRow() < 0)
        return;
    // Takes the chosen row's "名称" value from the chooser's own rows and sets it in the name box
    // without running a query.
    m_name->setText(chooser.rows().value(chooser.chosenRow(), QStringLiteral("名称")).toString());
}

void OpenExpiredGoods(Session &session, QWidget *parent)
{
    // Passes true, as the low-stock window does.
    ShowAlone(new TForm_GQSP(session, parent), true);
}

} // namespace fm::ui
