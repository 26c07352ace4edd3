#include "tform_intaobao.h"

#include "core/documents/messages.h"
#include "core/documents/orderimport.h"
#include "core/startup/session.h"
#include "dialogbutton.h"
#include "ui/common/datagrid.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace fm::ui {

namespace {

namespace msg = documents::messages;

const QString kConfirmedColumn = QStringLiteral("确认订单个数");
const QString kRowNumberTitle = QStringLiteral("序号");
constexpr int kRowNumberWidth = 35;
constexpr double kTitleScale = 1.6;

// The stored layout of the order grid (the design is stored on first use), visible columns
// only; the import puts the row number into the first column, so one is placed there when
// the layout has none first.
QList<GridColumn> OrderColumns(Session &session)
{
    const GridEnvironment environment = SessionGridEnvironment(session);
    QList<GridColumn> layout = OrderImportColumns();
    if (environment.settings)
        LoadGridSettings(*environment.settings, kOrderImportGrid, layout, environment.context);
    QList<GridColumn> shown;
    std::copy_if(layout.begin(), layout.end(), std::back_inserter(shown),
                 [](const GridColumn &column) { return column.visible; });
    if (shown.isEmpty() || !IsRowNumberColumn(shown.constFirst()))
        shown.prepend({kRowNumberTitle, kRowNumberTitle, true, kRowNumberWidth, true});
    return shown;
}

} // namespace

TForm_inTaobao::TForm_inTaobao(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_columns(OrderColumns(session))
{
    setWindowTitle(msg::kOrderImportCaption);

    auto *title = new QLabel(msg::kOrderImportTitle, this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * kTitleScale);
    title->setFont(font);

    // The buttons stand above the grid, so the window opens on 导入文件 and Tab runs from
    // the top down.
    auto *bar = new QHBoxLayout;
    QPushButton *import = AddDialogButton(bar, this, msg::kImportFile, "import");
    connect(import, &QPushButton::clicked, this, &TForm_inTaobao::chooseFile);
    connect(AddDialogButton(bar, this, msg::kQuit, "quit"), &QPushButton::clicked, this,
            &TForm_inTaobao::reject);
    bar->addStretch();

    m_grid = new QTableWidget(0, int(m_columns.size()), this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    for (int column = 0; column < m_columns.size(); ++column) {
        m_grid->setHorizontalHeaderItem(column, new QTableWidgetItem(m_columns[column].title));
        m_grid->setColumnWidth(column, m_columns[column].width);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    // The default columns are about 1200 pixels wide; this fits a 1366x768 screen.
    resize(1260, 640);
    import->setFocus();
}

void TForm_inTaobao::chooseFile()
{
    const QString path =
        QFileDialog::getOpenFileName(this, msg::kImportFile, QString(), msg::kOrderFileFilter);
    if (!path.isEmpty())
        importFile(path);
}

void TForm_inTaobao::importFile(const QString &path)
{
    const std::optional<db::RowSet> rows = ImportShopOrders(m_session, path, m_columns);
    if (!rows)
        return;
    m_grid->clearContents();
    m_grid->setRowCount(int(rows->rows.size()));
    for (int row = 0; row < rows->rows.size(); ++row) {
        for (int column = 0; column < m_columns.size(); ++column) {
            const GridColumn &design = m_columns[column];
            const QVariant value = rows->value(row, design.title);
            auto *item = new QTableWidgetItem(value.toString());
            if (design.readOnly || column == 0) {
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                item->setTextAlignment(Qt::AlignCenter);
            }
            if (design.title == kConfirmedColumn && value.toString().toDouble() < 0)
                item->setForeground(Qt::red);
            m_grid->setItem(row, column, item);
        }
    }
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 1 < m_grid->columnCount() ? 1 : 0);
}

// Enter on a focused button presses it; the buttons are not default buttons, so Enter in
// the grid never starts an import.
void TForm_inTaobao::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget())) {
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void OpenOrderImport(Session &session, QWidget *parent)
{
    TForm_inTaobao window(session, parent);
    window.exec();
}

} // namespace fm::ui
