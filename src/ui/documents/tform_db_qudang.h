#pragma once

#include "core/db/rowset.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// "取单": the held documents of one type (only the operator's own without the right to
// see others'). Choosing hands back the number; "删除 F4" deletes a held document after a
// question. Sales documents can be narrowed to 未配货 or 已配货.
class TForm_DB_QuDang : public QDialog
{
    Q_OBJECT

public:
    // With `ownOnly` the operator's own held documents are listed even with the right to
    // see others'.
    TForm_DB_QuDang(Session &session, const QString &type, QWidget *parent = nullptr,
                    bool ownOnly = false);

    // The number chosen; empty when the window was closed without a choice.
    QString chosenNumber() const { return m_chosen; }
    DataGrid *grid() const { return m_grid; }

    // Opens the window modally over `parent` and returns the chosen number.
    static QString Choose(Session &session, const QString &type, QWidget *parent,
                          bool ownOnly = false);

public slots:
    void choose();
    void deleteCurrent();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reload();
    void applyStatusFilter();

    Session &m_session;
    QString m_type;
    bool m_ownOnly = false;
    DataGrid *m_grid = nullptr;
    QGroupBox *m_statusBox = nullptr;
    QButtonGroup *m_status = nullptr;
    db::RowSet m_all;
    QString m_chosen;
};

} // namespace fm::ui
