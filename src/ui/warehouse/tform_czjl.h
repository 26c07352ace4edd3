#pragma once

#include <QDialog>

class QDateEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;
class TForm_sp_CZ;

// "拆装纪录查询": the posted disassembly documents dated within two days (today at first).
// Enter or a double-click on one opens it read-only in a disassembly window of its own.
class TForm_czjl : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_czjl(Session &session, QWidget *parent = nullptr);

    QDateEdit *fromBox() const { return m_from; }
    QDateEdit *toBox() const { return m_to; }
    DataGrid *grid() const { return m_grid; }

    // The view of the document in `row`; null for no row.
    TForm_sp_CZ *openRecord(int row);

public slots:
    void query();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Session &m_session;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    DataGrid *m_grid = nullptr;
};

// The main window's item: one record query, not modal; an open one is closed first.
void OpenAssemblyRecords(Session &session, QWidget *parent);

} // namespace fm::ui
