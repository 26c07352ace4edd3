#pragma once

#include <QTableView>

namespace fm {
struct Session;
namespace till {
struct Gift;
}
} // namespace fm

namespace fm::ui {

class ExchangeLinesModel;

// The editable grid of the points exchange under its stored layout "积分兑换" ("字段设置" in
// its context menu; a changed layout clears the grid). In the name column a letter, digit,
// blank or Enter, or a click, asks for a gift (giftWanted); Delete or Backspace there
// empties the name, which drops the row. Stock attributes are chosen from the values the
// goods' stock rows hold, so a line names a stock row that exists.
class ExchangeGrid : public QTableView
{
    Q_OBJECT

public:
    ExchangeGrid(Session &session, QWidget *parent = nullptr);

    ExchangeLinesModel *lines() const { return m_lines; }
    // The view's column of a field; -1 when the layout lacks it.
    int columnOf(const QString &field) const;

    void loadLayout();
    void openFieldSettings();
    // Puts the gift into the last row and moves the cursor to its 兑换数量.
    void addGift(const till::Gift &gift, const QString &specification, const QString &warehouse);
    // Back to one empty row, the cursor on its name.
    void clear();

signals:
    void giftWanted();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void nameClicked(const QModelIndex &index);
    bool isNameCell(const QModelIndex &index) const;

    Session &m_session;
    ExchangeLinesModel *m_lines = nullptr;
};

} // namespace fm::ui
