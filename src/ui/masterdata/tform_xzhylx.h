#pragma once

#include <QDialog>

class QComboBox;

namespace fm {
struct Session;
}

namespace fm::ui {

// "选择会员类型": which member type the customers of an import get. Only the stored types
// can be chosen.
class TForm_xzhylx : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_xzhylx(Session &session, QWidget *parent = nullptr);

    // The type shown when 确定 was pressed; empty when there is none.
    QString chosenType() const;

private:
    QComboBox *m_types = nullptr;
};

} // namespace fm::ui
