#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace fm::ui {

// "属性修改": the colour and size of a sale line, each chosen from the values the goods'
// stock rows hold (no typing), the last of each list preselected.
class TForm_EditShuxin : public QDialog
{
    Q_OBJECT

public:
    TForm_EditShuxin(const QStringList &colours, const QStringList &sizes,
                     QWidget *parent = nullptr);

    QString colour() const;
    QString size() const;
    QComboBox *colourBox() const { return m_colour; }
    QComboBox *sizeBox() const { return m_size; }

private:
    QComboBox *choiceBox(const char *name, const QStringList &items);

    QComboBox *m_colour = nullptr;
    QComboBox *m_size = nullptr;
};

} // namespace fm::ui
