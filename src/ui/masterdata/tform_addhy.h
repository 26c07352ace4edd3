#pragma once

#include <QDialog>

class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

// "新建会员类型": a member type name and the discount factor its members get. 确定 hands both
// to the core, which tells every refusal; the dialog closes only once the type is stored.
class TForm_ADDhy : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_ADDhy(Session &session, QWidget *parent = nullptr);

    // The stored type's name, trimmed as stored; empty until 确定 succeeded.
    const QString &addedName() const { return m_added; }

public slots:
    void confirm();

private:
    Session &m_session;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_rate = nullptr;
    QString m_added;
};

} // namespace fm::ui
