#pragma once

#include "core/masterdata/counterparties.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

// "对象信息编辑": creates a customer or changes one. The opener sets the caption and, for a
// change, fills the fields from the listed row. 保 存 hands the fields to the core, which
// tells every refusal and failure; the dialog closes only after a save.
class TForm_DX_edit : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_DX_edit(Session &session, QWidget *parent = nullptr);

    // Edit mode: the fields as stored, the name also kept as the name the save renames.
    void fill(const masterdata::CustomerRecord &record);

    // The customer's name as saved; empty until a save succeeded.
    const QString &savedName() const { return m_saved; }

public slots:
    void save();
    void readMemberCard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void memberTypeChosen(int index);
    void selectMemberType(const QString &type);

    Session &m_session;
    QString m_previousName;
    QString m_saved;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_contact = nullptr;
    QLineEdit *m_telephone = nullptr;
    QLineEdit *m_address = nullptr;
    QComboBox *m_area = nullptr;
    QComboBox *m_memberType = nullptr;
    QLineEdit *m_points = nullptr;
    QLineEdit *m_memberNumber = nullptr;
    QLineEdit *m_birthday = nullptr;
    int m_memberTypeIndex = -1; // the entry before the last choice, for a cancelled new type
};

} // namespace fm::ui
