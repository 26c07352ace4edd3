#pragma once

#include "core/db/rowset.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTableWidget;

namespace fm {
struct Session;
struct SettingsCategory;
} // namespace fm

namespace fm::ui {

// "基础信息设置": the typed lists behind the category labels (warehouses, payment methods,
// areas, ...). A category opens with its right; its rows show read-only until 增加 or 修改
// makes the cells editable, and 保存 writes the new and changed rows in one go. Edits not
// saved are dropped when another category is chosen, the list is read again or the window
// closes.
class TForm_jichuset : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_jichuset(Session &session, QWidget *parent = nullptr);

    QListWidget *categoryList() const { return m_categories; }
    QTableWidget *table() const { return m_table; }
    bool isEditing() const { return m_editing; }

public slots:
    // The index into SettingsCategories(); refused without the category's right.
    void chooseCategory(int index);
    void addRow();
    void changeRows();
    void saveRows();
    void deleteRow();
    void findRows();
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool categoryChosen();
    QStringList fields() const;
    // Reads the category's rows and shows those passing the filter read-only, `row` current
    // (-1: the last row).
    void load(int row);
    void populate(int row);
    void setEditing(bool editing);

    Session &m_session;
    QListWidget *m_categories = nullptr;
    QLabel *m_note = nullptr;
    QTableWidget *m_table = nullptr;
    const SettingsCategory *m_category = nullptr;
    db::RowSet m_loaded;
    QString m_filter; // 名称 must contain it; kept until another category is chosen
    bool m_editing = false;
};

// The main window's 基础信息设置: non-modal; an open one is brought to the front instead.
void OpenBasicSettings(Session &session, QWidget *parent);

} // namespace fm::ui
