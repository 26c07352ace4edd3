#pragma once

#include "core/documents/documentsession.h"
#include "documentprinting.h"
#include "goodsentryrow.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace fm::ui {

class GoodsEntryRow;
class LineGrid;

// What the two entry windows share: the document session, the header fields both have,
// the goods entry row, the line grid, the footer and the commands. A command has a button
// and a key; the keys work wherever the focus is in the window, Home and End included,
// except inside a cell editor of the grid, which keeps its own keys.
class DocumentEntryWindow : public QWidget
{
    Q_OBJECT

public:
    ~DocumentEntryWindow() override;

    DocumentSession &document() { return *m_document; }
    GoodsEntryRow *entryRow() const { return m_entry; }
    LineGrid *lineGrid() const { return m_grid; }
    QLabel *footer() const { return m_footer; }
    // The working copy this window edits; two windows never edit the same one.
    const QString &workingType() const { return m_document->type().name; }

public slots:
    void chooseHandler();
    void chooseCounterpart();
    void holdDocument();
    void retrieveDocument();
    virtual void deleteLine();
    void print(PrintMode mode);
    void settleAndPost();
    void newDocument();
    void focusGoods();

protected:
    DocumentEntryWindow(Session &session, const DocumentType &type, DocumentSession::Flavor flavor,
                        GoodsEntryRow::Style style, QWidget *parent);

    // Adds a button to the command bar and binds its key (0 for none).
    QPushButton *addCommand(const QString &text, int key, const char *name,
                            std::function<void()> run);
    // The commands both windows have: Home, End, (Ins when a vehicle chooser is given),
    // F2, F3, F4 and "打印 F5", whose click prints directly and whose drop-down offers
    // direct printing (under `directPrintCaption`), the preview and the template design.
    void addEntryCommands(const QString &directPrintCaption,
                          const std::function<void()> &chooseVehicle = {});
    QHBoxLayout *commandBar() const { return m_commandBar; }
    // Lays the window out: title, the subclass's header panel, entry row, grid, footer and
    // command bar; then binds the keys.
    void arrange(QWidget *header);

    // The header fields both windows have, wired to the session.
    QDateEdit *m_date = nullptr;
    QComboBox *m_warehouse = nullptr;
    QLineEdit *m_counterpart = nullptr;
    QLineEdit *m_telephone = nullptr;
    QLineEdit *m_handler = nullptr;
    QLabel *m_title = nullptr;

    // Shows the session's header; subclasses add their own fields.
    virtual void showHeader();
    // Fills the drop-down lists of the header (warehouses, and the subclass's own).
    virtual void fillLists();
    // Shows `rows` in the chooser with `caption` and returns the chosen row's values, or
    // nothing after "关闭 Esc".
    std::optional<QVariantMap> chooseRow(const QString &caption, const db::RowSet &rows);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showDocument();
    bool runKey(QKeyEvent *event);
    void addPrintCommand(const QString &directPrintCaption);
    void bindKeys();

    std::unique_ptr<DocumentSession> m_document;
    GoodsEntryRow *m_entry = nullptr;
    LineGrid *m_grid = nullptr;
    QLabel *m_footer = nullptr;
    QHBoxLayout *m_commandBar = nullptr;
    QHash<int, std::function<void()>> m_keys;
};

// Writes `text` into a field unless the operator is typing there.
void ShowText(QLineEdit *field, const QString &text);

} // namespace fm::ui
