#pragma once

#include "core/access/operators.h"

#include <QDialog>

class QComboBox;
class QFormLayout;
class QLineEdit;

namespace fm::ui {

// The operator editor: adds an operator, or changes one with the login name locked and the
// password left alone unless "修改密码" opens the password box. Modal; isSaved() tells the
// opener whether to reload.
class TForm_czygl : public QDialog
{
    Q_OBJECT

public:
    TForm_czygl(Session &session, OperatorEditMode mode, const OperatorRow &row = {},
                QWidget *parent = nullptr);

    bool isSaved() const { return m_saved; }

private:
    void buildForm();
    void fill(const OperatorRow &row);
    void showPasswordBox();
    void save();

    Session &m_session;
    OperatorEditMode m_mode;
    bool m_saved = false;
    QFormLayout *m_form = nullptr;
    QLineEdit *m_login = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_fullName = nullptr;
    QComboBox *m_role = nullptr;
    QComboBox *m_warehouse = nullptr;
};

} // namespace fm::ui
