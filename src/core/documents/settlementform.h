#pragma once

#include "posting.h"

#include <QString>
#include <QStringList>

namespace fm {

struct Session;

// The rules of the settlement dialog "过帐", without the widgets. For a document the first
// amount is the total due ("应付总额：") and the second the discount granted; at the front
// counter the first is the list-price total ("原价总额：") and the second the amount due.
// The window shows and edits the texts and forwards its keys here.
class SettlementForm
{
public:
    enum class Mode { Document, FrontCounter };
    enum class Outcome { Open, Confirmed, Voided };

    SettlementForm(Session &session, Mode mode, double firstAmount, QStringList methods);

    Mode mode() const { return m_mode; }
    QString firstCaption() const;
    QString secondCaption() const;

    QString firstAmount;   // Edit1, read-only
    QString secondAmount;  // Edit3: the discount, or the amount due at the counter
    QString paidAmount;    // Edit2
    QString paymentMethod; // one of methods()
    QString invoiceKind;   // one of InvoiceKinds(), "不开票" at first
    QString remark;

    const QStringList &methods() const { return m_methods; }
    static const QStringList &InvoiceKinds();
    // The paid amount cannot be typed while the member card pays.
    bool paidReadOnly() const;

    // F1: the next payment method, wrapping to the first.
    void cycleMethod();
    // A method chosen from the list: the member card pays the second amount, any other
    // method starts with an empty paid amount.
    void selectMethod(const QString &method);
    // F5: rounds the second amount down to an amount the operator types (needs the right to
    // change sale prices). False when refused or cancelled.
    bool roundOff();
    // The change or debt line shown while the paid amount is typed (front counter only).
    QString changeText() const;

    // "确认过帐": the checks, questions and messages; Confirmed when the dialog may close.
    // Which field is at fault is told through focusField().
    Outcome confirm();
    // "本单作废 F12": asks, Voided on Yes.
    Outcome voidDocument();

    enum class Field { None, Paid, Second };
    Field focusField() const { return m_focus; }

    // After Confirmed: the amounts for posting. `paid` is the actual amount (lowered to
    // what was due), `discount` the second amount of a document, `due` the first amount.
    Settlement settlement() const { return m_result; }

private:
    Session &m_session;
    Mode m_mode;
    QStringList m_methods;
    Settlement m_result;
    Field m_focus = Field::None;
};

} // namespace fm
