#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QValidator;

namespace fm {
struct Session;
}

namespace fm::ui {

// What an opener of the account entry dialog fixes before it is shown.
struct AccountEntryRequest
{
    QString counterpartKind; // 对象类型: 顾客, 供应商
    QString counterpart;     // 名称
    QStringList kinds;       // the payment kinds offered, in order
    QString preselectedKind; // empty: none chosen yet
    bool kindLocked = false; // the kind cannot be changed (a document's repayment)
    QString documentNumber;  // empty: the account as a whole
    QString title;           // the big line on top
    QString caption;         // the window caption; empty: "出入帐"
};

// "出入帐": books one payment, refund or balance adjustment of a counterparty through
// finance::BookAccountEntry, which tells every refusal and the success itself. A refusal
// keeps the dialog open with the focus on the input it is about.
class TForm_CRzhang : public QDialog
{
    Q_OBJECT

public:
    TForm_CRzhang(Session &session, const AccountEntryRequest &request, QWidget *parent = nullptr);

    // The counterparty's balance after the booking; nothing until one was booked.
    std::optional<double> bookedBalance() const { return m_balance; }

public slots:
    void confirm();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildHeader();
    void kindChanged();
    void focusFirstField();

    Session &m_session;
    AccountEntryRequest m_request;
    QStringList m_methods;
    QComboBox *m_kind = nullptr;
    QComboBox *m_method = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_remark = nullptr;
    QValidator *m_plainAmount = nullptr;
    QValidator *m_signedAmount = nullptr;
    std::optional<double> m_balance;
};

// Shows the dialog modally over `parent`; the new balance when an entry was booked.
std::optional<double> OpenAccountEntry(Session &session, QWidget *parent,
                                       const AccountEntryRequest &request);

} // namespace fm::ui
