#pragma once

#include <QList>
#include <QString>

namespace fm {

// What posting a line of a type does to the goods' moving average cost (per base unit).
enum class CostEffect {
    None,
    AverageIn,       // the line's value is averaged into the stock
    AverageInAtCost, // comes back at the current cost: the average stays, stock rises
    AverageOut,      // the line's value is taken out of the stock's value
};

// The money rules of posting (counterpart balance, ledger, cash book).
enum class AccountRule { None, Sale, CounterSale, SaleReturn, Purchase, PurchaseReturn };

// How the entry window finishes a document of the type.
enum class FinishingCommand { SettleAndPost, Archive, Audit, CounterSettlement };

// One document type: its stored name, direction, number prefix, counterpart kind and the
// effects posting has.
struct DocumentType
{
    QString name;            // 单据类型 as stored
    QString direction;       // "入" inbound (adds stock) or "出" outbound
    QString prefix;          // of the document number, "CG-"
    QString counterpartKind; // 对象类型 of the counterpart in 对象管理; " " for none
    QString titleLine;       // the centred title of the entry window and printout
    QString printTitle;      // report template name (print/<name>.prt)
    FinishingCommand finishing = FinishingCommand::Archive;
    CostEffect cost = CostEffect::None;
    AccountRule accounts = AccountRule::None;
    bool updatesPurchasePrice = false; // keeps the last purchase price per base unit
    bool choosesUnit = false;          // a line's unit is chosen from the goods' units
    bool production = false;           // the counterpart is a department; its people handle
    bool tracksDelivery = false;       // held documents carry 单据状态 and are allocated
    bool customerSide = false;         // the counterpart is a customer (member prices and data)
    bool supplierSide = false;         // lines are priced at the purchase price

    bool isSale() const { return accounts == AccountRule::Sale; }
    bool isSaleOrReturn() const { return isSale() || accounts == AccountRule::SaleReturn; }
    bool isPurchaseOrReturn() const
    {
        return accounts == AccountRule::Purchase || accounts == AccountRule::PurchaseReturn;
    }

    bool isOutbound() const { return direction == QStringLiteral("出"); }
};

// The twelve types of the document window, then 前台销售单, in menu order.
const QList<DocumentType> &DocumentTypes();

// The configurations the sales entry window with posting opens with; their counterpart
// kinds are that window's captions.
const QList<DocumentType> &SalesEntryTypes();

// The document-window type of that name, else the front-counter one, else the first
// sales-entry configuration of that name; null when the name is unknown.
const DocumentType *FindDocumentType(const QString &name);

// The inbound batch types of the batch scheme, and the condition selecting them (for
// statements written in code; no outside text is spliced).
const QStringList &InboundBatchTypes();
QString InboundBatchCondition();

} // namespace fm
