#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

// "收入记帐" / "支出记帐": one daily income or expense of the cash book, written by
// finance::SaveDailyEntry. A refusal keeps the inputs with the focus on the field it is
// about; a saved entry closes the window.
class TForm_IN_SZ : public QDialog
{
    Q_OBJECT

public:
    // `kind`: 日常收入 or 日常支出.
    TForm_IN_SZ(Session &session, const QString &kind, QWidget *parent = nullptr);

    const QString &kind() const { return m_kind; }
    bool saved() const { return m_saved; }

public slots:
    void confirm();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Session &m_session;
    QString m_kind;
    QLineEdit *m_summary = nullptr;
    QLineEdit *m_amount = nullptr;
    QComboBox *m_method = nullptr;
    QLineEdit *m_remark = nullptr;
    bool m_saved = false;
};

// The main window's 日常收入 and 日常支出: non-modal, one window per kind; an open one is
// raised instead of opening another.
void OpenDailyEntry(Session &session, QWidget *parent, const QString &kind);

// Modal over `parent` (the fund query's buttons); true when an entry was saved.
bool EnterDailyEntry(Session &session, QWidget *parent, const QString &kind);

} // namespace fm::ui
