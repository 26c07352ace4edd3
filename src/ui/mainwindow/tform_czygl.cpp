/*
 * Adds or changes one operator in a modal form. The constructor builds the fields, with role and
 * warehouse choices read from the main connection, and in Change mode fills them from the given
 * row. In that mode the login is read-only and the password row is hidden until showPasswordBox
 * shows it, though its text, empty unless typed, still goes into the input. save() passes all
 * field texts to SaveOperator and closes the dialog only on success, otherwise moving focus to the
 * field to correct.
 */
#include "tform_czygl.h"

#include "core/mainwindow/messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = mainwindow::messages;

TForm_czygl::TForm_czygl(Session &session, OperatorEditMode mode, const OperatorRow &row,
                         QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_mode(mode)
{
    // The mode picks the caption here and decides below whether the form is filled.
    setWindowTitle(mode == OperatorEditMode::Add ? msg::kAddOperator : msg::kChangeOperator);
    setModal(true);
    buildForm();
    if (mode == OperatorEditMode::Change)
        fill(row);
}

void TForm_czygl::buildForm()
{
    // Role names and warehouse names are both read from the main connection when the form is
    // built.
    db::Connection &main = m_session.connections.MainConnection();
    m_login = new QLineEdit;
    m_password = new QLineEdit;
    m_password->setEchoMode(QLineEdit::Password);
    m_fullName = new QLineEdit;
    m_role = new QComboBox;
    m_role->addItems(EditorRoleNames(main));
    m_warehouse = new QComboBox;
    m_warehouse->addItems(WarehouseNames(main));
    const struct
    {
        const QString &label;
        QWidget *field;
        const char *name; // for tests and style sheets
    } fields[] = {{msg::kLoginLabel, m_login, "login"},
                  {msg::kPasswordLabel, m_password, "password"},
                  {msg::kFullNameLabel, m_fullName, "fullName"},
                  {msg::kRoleLabel, m_role, "role"},
                  {msg::kWarehouseLabel, m_warehouse, "warehouse"}};
    // The form layout is kept as a member so that fill and showPasswordBox can hide and show the
    // password row.
    m_form = new QFormLayout;
    for (const auto &row : fields) {
        row.field->setObjectName(QString::fromLatin1(row.name));
        m_form->addRow(row.label, row.field);
    }

    auto *changePassword = new QPushButton(msg::kChangePassword);
    changePassword->setFlat(true);
    // Without autoDefault, Enter triggers the default Save button rather than this flat button.
    changePassword->setAutoDefault(false);
    connect(changePassword, &QPushButton::clicked, this, &TForm_czygl::showPasswordBox);
    auto *buttons = new QDialogButtonBox;
    auto *saveButton = buttons->addButton(msg::kSave, QDialogButtonBox::AcceptRole);
    buttons->addButton(msg::kCancel, QDialogButtonBox::RejectRole);
    saveButton->setDefault(true);
    // Save is wired to the button's click, not to the box's accepted signal, so the dialog stays
    // open unless save() itself calls accept().
    connect(saveButton, &QPushButton::clicked, this, &TForm_czygl::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(changePassword, 0, Qt::AlignRight);
    layout->addWidget(buttons);
    setFixedWidth(360);
}

void TForm_czygl::fill(const OperatorRow &row)
{
    m_login->setText(row.login);
    // The login cannot be edited in Change mode.
    m_login->setReadOnly(true);
    m_form->setRowVisible(m_password, false);
    m_fullName->setText(row.fullName);
    // A role missing from the list gives index -1 and an empty current text, which save() then
    // reports as EmptyRole.
    m_role->setCurrentIndex(m_role->findText(row.role));
    m_warehouse->setCurrentIndex(m_warehouse->findText(row.warehouse));
    m_fullName->setFocus();
}

void TForm_czygl::showPasswordBox()
{
    m_form->setRowVisible(m_password, true);
    m_password->setFocus();
}

void TForm_czygl::save()
{
    // The field order here must match the member order of OperatorInput.
    const OperatorInput input{m_login->text(), m_password->text(), m_fullName->text(),
                              m_role->currentText(), m_warehouse->currentText()};
    switch (SaveOperator(m_session, m_mode, input)) {
    case OperatorSaveResult::Saved:
        m_saved = true;
        accept();
        break;
    // For an empty or already-used login the dialog stays open with focus on the login box.
    case OperatorSaveResult::EmptyLogin:
    case OperatorSaveResult::LoginTaken:
        m_login->setFocus();
        break;
    case OperatorSaveResult::EmptyRole:
        m_role->setFocus();
        break;
    case OperatorSaveResult::EmptyWarehouse:
        m_warehouse->setFocus();
        break;
    // On failure the dialog stays open with focus where it was.
    case OperatorSaveResult::Failed:
        break;
    }
}

} // namespace fm::ui
