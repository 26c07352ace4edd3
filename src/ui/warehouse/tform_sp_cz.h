#pragma once

#include "core/warehouse/assembly.h"

#include <QTimer>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fm {
struct Session;
}

namespace fm::ui {

class AssemblyGrid;
class AssemblySearchPanel;

// "商品拆装": one document takes the goods of the outgoing grid off their stock rows and adds
// those of the incoming grid to theirs. Goods are entered by typing in a name cell: once
// the typing has paused for 500 ms the goods found are listed under the cell; choosing one
// fills the row and moves on to its quantity. Documents can be saved as templates and
// copied from a template or an earlier document. The record query shows a posted
// document read-only: nothing can be edited or posted there.
class TForm_sp_CZ : public QWidget
{
    Q_OBJECT

public:
    enum class Mode { Entry, View };

    TForm_sp_CZ(Session &session, Mode mode, QWidget *parent = nullptr);
    ~TForm_sp_CZ() override;

    QLineEdit *numberBox() const { return m_number; }
    QDateEdit *dateBox() const { return m_date; }
    QComboBox *outgoingWarehouse() const { return m_outWarehouse; }
    QComboBox *incomingWarehouse() const { return m_inWarehouse; }
    AssemblyGrid *outgoingGrid() const { return m_outgoing; }
    AssemblyGrid *incomingGrid() const { return m_incoming; }
    AssemblySearchPanel *searchPanel() const { return m_panel; }
    QLabel *outgoingTotals() const { return m_outTotals; }
    QLabel *incomingTotals() const { return m_inTotals; }
    // The grid the goods search writes into: the one last entered.
    AssemblyGrid *activeGrid() const { return m_active; }
    // The document as the grids hold it.
    warehouse::AssemblyDocument document() const;

public slots:
    void newDocument();
    void confirm();
    void saveTemplate();
    void useTemplate();
    // "调用单据": the document numbered as the number box says, with its number and date.
    void loadDocument();
    void deleteLine();
    // "查找商品": the list under the active grid's current name cell.
    void findGoods();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildSide(AssemblyGrid *grid);
    QWidget *buildButtons();
    void buildPanel();
    void connectGrid(AssemblyGrid *grid);
    void showDocument(const warehouse::AssemblyDocument &loaded);
    void showTotals();
    QString headerWarehouse(const AssemblyGrid *grid) const;

    // The goods search.
    void typed(AssemblyGrid *grid, const QString &name);
    void typingPaused();
    bool nameKey(AssemblyGrid *grid, int key);
    void nameEntered(AssemblyGrid *grid);
    db::RowSet search(const QString &what) const;
    void offer(const db::RowSet &rows);
    void placePanel();
    void take(int row);
    void closePanel();

    Session &m_session;
    Mode m_mode;
    QLineEdit *m_number = nullptr;
    QDateEdit *m_date = nullptr;
    QComboBox *m_outWarehouse = nullptr;
    QComboBox *m_inWarehouse = nullptr;
    AssemblyGrid *m_outgoing = nullptr;
    AssemblyGrid *m_incoming = nullptr;
    AssemblyGrid *m_active = nullptr;
    QLabel *m_outTotals = nullptr;
    QLabel *m_inTotals = nullptr;
    AssemblySearchPanel *m_panel = nullptr;
    QList<QWidget *> m_entryOnly; // hidden in the view of a posted document
    QTimer m_typing;
    QString m_typed; // the name cell's text when typing paused
};

// The main window's item: one disassembly window, not modal; an open one is closed first.
void OpenAssembly(Session &session, QWidget *parent);

} // namespace fm::ui
