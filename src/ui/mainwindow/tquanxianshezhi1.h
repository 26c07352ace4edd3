#pragma once

#include "core/startup/session.h"

#include <QDialog>
#include <QPointer>

class QTableWidget;

namespace fm::ui {

class TForm_QXfp;

// The operator list with the commands that add, change and delete operators, open the role
// editor and grant areas. A double click or Enter on a row changes that operator.
class Tquanxianshezhi1 : public QDialog
{
    Q_OBJECT

public:
    explicit Tquanxianshezhi1(Session &session, QWidget *parent = nullptr);

    // Reads the list again; a failed read keeps the rows shown.
    void reload();

private:
    QWidget *buildButtons();
    QString selectedLogin() const;
    void addOperator();
    void changeOperator();
    void deleteOperator();
    void openRoleEditor();
    void grantAreas();

    Session &m_session;
    QTableWidget *m_table = nullptr;
    QPointer<TForm_QXfp> m_roleEditor;
};

} // namespace fm::ui
