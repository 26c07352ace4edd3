#pragma once

#include <QDialog>
#include <QVariant>

class QComboBox;
class QLineEdit;

namespace fm {
struct Session;
namespace till {
struct Gift;
}
} // namespace fm

namespace fm::ui {

// "礼品信息": a gift of the catalogue. The name is a goods chosen with "选择商品", the unit one
// of that goods' units; points and open quantity take digits only. "确认" hands the values
// to the core, which tells every refusal; the dialog closes once the gift is stored.
class TForm_lpinfo : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_lpinfo(Session &session, QWidget *parent = nullptr);

    // "修改礼品": the dialog shows the gift and stores the changes in its row.
    void fill(const till::Gift &gift);
    QString giftName() const;

    QLineEdit *nameField() const { return m_name; }
    QComboBox *unitBox() const { return m_unit; }
    QLineEdit *pointsField() const { return m_points; }
    QLineEdit *openField() const { return m_open; }

public slots:
    void chooseGoods();
    void confirm();

private:
    void showUnits(const QString &goods, const QString &unit);

    Session &m_session;
    QVariant m_id; // null for a new gift
    QLineEdit *m_name = nullptr;
    QComboBox *m_unit = nullptr;
    QLineEdit *m_points = nullptr;
    QLineEdit *m_open = nullptr;
};

} // namespace fm::ui
