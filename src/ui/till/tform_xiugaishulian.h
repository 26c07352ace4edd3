#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;

namespace fm::ui {

// The texts of one sale line as the line edit dialog shows them: the quantity in the
// quantity format and the unit price in the money format, both without trailing zeros.
struct LineEditValues
{
    QString name;
    QString batch;
    QString quantity;
    QString unit;
    QString price;

    bool operator==(const LineEditValues &) const = default;
};

// "信息修改": one line of the sale with exactly one field open to change, the quantity,
// the unit (chosen from the goods' units, no typing) or the unit price.
class TForm_xiugaishulian : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Quantity, Unit, Price };

    TForm_xiugaishulian(Mode mode, const LineEditValues &values, const QStringList &units,
                        QWidget *parent = nullptr);

    // "有修改": confirmed with the open field changed.
    bool modified() const { return m_modified; }
    LineEditValues values() const;

    QLineEdit *quantityField() const { return m_quantity; }
    QComboBox *unitBox() const { return m_unit; }
    QLineEdit *priceField() const { return m_price; }

    void accept() override;

private:
    QLineEdit *shownField(const char *name, const QString &text, bool open);

    LineEditValues m_initial;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_batch = nullptr;
    QLineEdit *m_quantity = nullptr;
    QComboBox *m_unit = nullptr;
    QLineEdit *m_price = nullptr;
    bool m_modified = false;
};

} // namespace fm::ui
