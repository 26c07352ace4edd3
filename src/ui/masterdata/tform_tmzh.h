#pragma once

#include <QDialog>

class QRadioButton;

namespace fm {
struct Session;
}

namespace fm::ui {

// "条码组合规则": which code follows the goods code in a combination barcode.
class TForm_TMZH : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_TMZH(Session &session, QWidget *parent = nullptr);

private:
    void store();

    Session &m_session;
    QRadioButton *m_colourFirst = nullptr;
    QRadioButton *m_sizeFirst = nullptr;
};

void OpenBarcodeRule(Session &session, QWidget *parent);

} // namespace fm::ui
