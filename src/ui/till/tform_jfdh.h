#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fm {
struct Session;
namespace till {
class TextPrinter;
struct ExchangeLine;
} // namespace till
} // namespace fm

namespace fm::ui {

class ExchangeGrid;

// "积分兑换": a member spends points on gifts. The member comes from the member chooser (or
// is preset by the customer window), gifts from the gift list into the grid, each leaving
// the warehouse chosen when it was added. "确认兑换" hands the lines to the core, which
// refuses (and tells) an exchange the points, gifts or stock do not cover; after success
// the voucher is offered and the grid starts again.
class TForm_JFDH : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_JFDH(Session &session, QWidget *parent = nullptr);
    ~TForm_JFDH() override;

    // The member and his points as a text ("0.00" without trailing zeros).
    void setMember(const QString &member, const QString &points);
    QString member() const;
    ExchangeGrid *grid() const { return m_grid; }
    // Where the voucher goes; null: the receipt printer of the workstation.
    void setVoucherPrinter(till::TextPrinter *printer);

public slots:
    void chooseMember();
    void pickGift();
    void confirmExchange();
    void showRecords();
    void manageGifts();

private:
    QLayout *buildMemberRow();
    QLayout *buildButtons();
    void showTotals();
    void printVoucher(const QString &member, const QList<till::ExchangeLine> &lines,
                      double pointsLeft);

    Session &m_session;
    QLineEdit *m_member = nullptr;
    QLabel *m_points = nullptr;
    QComboBox *m_warehouses = nullptr;
    ExchangeGrid *m_grid = nullptr;
    QLabel *m_footer = nullptr;
    std::unique_ptr<till::TextPrinter> m_ownPrinter;
    till::TextPrinter *m_printer = nullptr;
};

// The main window's item: one exchange window, non-modal; an open one is closed first.
void OpenPointsExchange(Session &session, QWidget *parent);

} // namespace fm::ui
