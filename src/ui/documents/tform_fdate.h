#pragma once

#include <QDate>
#include <QDialog>

#include <optional>

class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

// "删除历史单据": asks for the day before which the documents of a type go. "确定" takes a
// yyyy-MM-dd text only, and only after the operator confirmed the deletion once more; the
// deletion itself is left to the opener.
class TForm_fDATE : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_fDATE(Session &session, QWidget *parent = nullptr);

    // The confirmed day; nothing until "确定" was accepted.
    std::optional<QDate> date() const { return m_date; }

public slots:
    void confirm();

private:
    Session &m_session;
    QLineEdit *m_dateText = nullptr;
    std::optional<QDate> m_date;
};

// Shows the dialog modally over `parent`; the confirmed day, or nothing when cancelled.
std::optional<QDate> AskHistoryDate(Session &session, QWidget *parent);

} // namespace fm::ui
