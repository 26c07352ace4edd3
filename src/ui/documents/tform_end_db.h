#pragma once

#include "core/documents/settlementform.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace fm::ui {

// The settlement dialog "过帐" ("结算" at the front counter) over the rules of a
// SettlementForm: the widgets show and edit its texts and forward the keys F1 (next
// payment method), F5 (round off), Enter (confirm), Esc (back to editing) and F12 (void).
// The dialog closes only when the form says so; a refused confirmation focuses the field
// at fault. At the front counter both amounts are read-only (the list-price total and the
// amount due in red), the paid amount comes first and the change is told while it is
// typed; F1 and F5 are offered by hints instead of buttons.
class TForm_END_db : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_END_db(SettlementForm &form, QWidget *parent = nullptr);

    SettlementForm::Outcome outcome() const { return m_outcome; }

    // Runs the dialog modally; Open when the operator went back to editing. Fits
    // DocumentSession::SettlementDialog.
    static SettlementForm::Outcome Run(SettlementForm &form, QWidget *parent);

public slots:
    void confirm();
    void voidDocument();
    void cycleMethod();
    void roundOff();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *amountEdit(const QString &name);
    void buildDocumentFields(QVBoxLayout *layout);
    void buildCounterFields(QVBoxLayout *layout);
    void buildButtons(QVBoxLayout *layout, bool counter);
    void takeTexts();
    void showTexts();
    void showChange();

    SettlementForm &m_form;
    SettlementForm::Outcome m_outcome = SettlementForm::Outcome::Open;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;
    QLineEdit *m_paid = nullptr;
    QLabel *m_change = nullptr;
    QComboBox *m_method = nullptr;
    QComboBox *m_invoice = nullptr;
    QLineEdit *m_remark = nullptr;
};

} // namespace fm::ui
