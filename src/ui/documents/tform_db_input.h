#pragma once

#include "documententrywindow.h"

namespace fm::ui {

// The sales entry window "商品销售": a sale entered against the workstation's working copy,
// which is cleared when the window opens. Goods are chosen in the goods chooser; "Ins"
// chooses the delivery vehicle, "删除 F4" asks before deleting a line, "过帐 F12" settles
// and posts.
class TForm_DB_InPut : public DocumentEntryWindow
{
    Q_OBJECT

public:
    TForm_DB_InPut(Session &session, const DocumentType &type, QWidget *parent = nullptr);

    QLabel *statusLine() const { return m_status; }

public slots:
    void chooseVehicle();
    void deleteLine() override;

protected:
    void showHeader() override;

private:
    QWidget *buildHeader();
    void addCommands();

    QLineEdit *m_number = nullptr;
    QLineEdit *m_vehicle = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace fm::ui
