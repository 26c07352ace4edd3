#pragma once

#include "core/documents/chooser.h"
#include "core/layout/gridlayout.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// The chooser and typed-list window. As a chooser it lists the rows of a statement given
// by its opener and hands back the chosen name, phone and balance; in list mode it edits
// one list type of 常用对象 or 对象管理 and hands back nothing. Find (F3) and the member
// card (F5) narrow the loaded rows in memory; the statement itself never changes.
class TForm_find : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_find(Session &session, QWidget *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    // The stored column layout of `key` over the design, with "字段设置" offered.
    void loadLayout(const QString &key, const QList<GridColumn> &design);
    // Reads the rows; a statement that fails shows an empty list.
    void setSource(const ChooserSource &source);
    // Shows rows the opener has read itself; there is no statement to read again.
    void setRows(const db::RowSet &rows);
    // Shows the list toolbar and the list type; the window then chooses nothing.
    void setListMode(ListTable table, const QString &type);
    // The attribute editor's use: list mode without "选择 Enter" and "关闭 Esc".
    void setChooseButtonsVisible(bool visible);

    // Valid after the window closed. The name is empty after "关闭 Esc"; a field the rows
    // lack stays unset so the opener keeps its own value.
    const ChooserResult &result() const { return m_result; }
    DataGrid *grid() const { return m_grid; }

public slots:
    void choose();
    void find();
    void readMemberCard();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    QWidget *buildChooseBar();
    QWidget *buildListBar();
    void reload(int row);
    void showRows(const db::RowSet &rows);
    void beginEdit(bool newRow);
    void saveEdit();
    void deleteCurrent();
    QStringList editableFields() const;

    Session &m_session;
    DataGrid *m_grid = nullptr;
    QLabel *m_typeLabel = nullptr;
    QWidget *m_chooseBar = nullptr;
    QWidget *m_listBar = nullptr;
    QWidget *m_editPanel = nullptr;
    QList<QLineEdit *> m_editors;
    ChooserSource m_source;
    db::RowSet m_loaded;
    ChooserResult m_result;
    bool m_listMode = false;
    ListTable m_table = ListTable::CommonObjects;
    QString m_type;
    QVariant m_editId;
    QString m_editOriginalName;
};

// The main window's typed-list editors (供应商, 部门, 部门经手人, 颜色编码, 尺码编码),
// shown modally. An unknown type opens nothing.
void OpenTypedListEditor(Session &session, QWidget *parent, const QString &type);

} // namespace fm::ui
