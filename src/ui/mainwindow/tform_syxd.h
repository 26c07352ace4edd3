#pragma once

#include <QDialog>

class QFormLayout;
class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

// The usage wizard: the company's name, telephone and address printed on every document.
// "完成" stores them in 系统设置 and the session and closes; a failed write is told and the
// dialog stays open with the typed values.
class TForm_syxd : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_syxd(Session &session, QWidget *parent = nullptr);

private:
    QLineEdit *addField(QFormLayout *form, const QString &label, const QString &hint,
                        const QString &value, const char *name);
    void finish();

    Session &m_session;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_address = nullptr;
};

} // namespace fm::ui
