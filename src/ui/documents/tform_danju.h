#pragma once

#include "documententrywindow.h"

class QButtonGroup;
class QStackedWidget;

namespace fm::ui {

// The document entry window "单据录入" for purchases, sales, returns, gain and loss and the
// production documents. Over the shared entry window it adds the editable number, address,
// vehicle list, preparer, the counterpart note, the delivery status of sales and the
// finishing command of the type ("过账存档 F12", "存 档" or "审核过帐").
class TForm_DanJu : public DocumentEntryWindow
{
    Q_OBJECT

public:
    TForm_DanJu(Session &session, const DocumentType &type, QWidget *parent = nullptr);

public slots:
    void editNumber();
    void archive();
    void moreAttributes();
    void importLines();
    void fieldSettings();
    void defaultPriceSetting();

protected:
    void showHeader() override;
    void fillLists() override;

private:
    QWidget *buildHeader();
    QWidget *buildNumber();
    QWidget *buildCounterpartPanel();
    QWidget *buildDeliveryPanel();
    void addCommands();
    void addPopupCommands();
    void commitNumber();

    QStackedWidget *m_number = nullptr;
    QPushButton *m_numberLabel = nullptr;
    QLineEdit *m_numberEditor = nullptr;
    bool m_checkingNumber = false;
    QLineEdit *m_address = nullptr;
    QComboBox *m_vehicle = nullptr;
    QLabel *m_preparer = nullptr;
    QLabel *m_note = nullptr;
    QButtonGroup *m_delivery = nullptr;
};

} // namespace fm::ui
