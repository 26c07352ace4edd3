#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

// "批量设置价格策略": one front-counter price strategy for every goods of a category and
// of its sub-categories. Accepted after the strategy was written.
class TForm_plsetJIAGECL : public QDialog
{
    Q_OBJECT

public:
    TForm_plsetJIAGECL(Session &session, const QString &categoryName, int categoryValue,
                       QWidget *parent = nullptr);

private:
    void store();

    Session &m_session;
    int m_categoryValue;
    QCheckBox *m_enabled = nullptr;
    QGroupBox *m_group = nullptr;
    QComboBox *m_walkInBase = nullptr;
    QComboBox *m_memberBase = nullptr;
    QLineEdit *m_walkInFactor = nullptr;
    QLineEdit *m_memberFactor = nullptr;
};

} // namespace fm::ui
