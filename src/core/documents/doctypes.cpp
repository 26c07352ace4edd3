/*
 * Builds the fixed tables of document types once and hands out references to them: the document
 * window's thirteen types and the sales entry window's five configurations. One helper makes each
 * entry and derives the side flags from the counterpart kind. Lookup by name searches the
 * document-window list before the sales-entry one, so a name in both, such as 销售单, 生产领料单 or 成品入库单,
 * resolves to the document-window entry. The inbound batch type names also yield a SQL condition
 * built only from these literals.
 */
#include "doctypes.h"

#include "keys.h"

namespace fm {

namespace {

using F = FinishingCommand;
using C = CostEffect;
using A = AccountRule;

const QString kIn = QStringLiteral("入");
const QString kOut = QStringLiteral("出");
const QString kDepartment = QStringLiteral("部门");
const QString kNoCounterpart = QStringLiteral(" ");

// Without printTitle the report template is named after the type itself. Each side flag is set
// only when the kind equals its key exactly, so production is set only for 部门 and never for the
// sales-entry kinds 领料人 or 生产部门.
DocumentType Type(const char *name, const QString &direction, const char *prefix,
                  const QString &kind, const char *title, FinishingCommand finishing,
                  CostEffect cost, AccountRule accounts, const char *printTitle = nullptr)
{
    DocumentType type;
    type.name = QString::fromUtf8(name);
    type.direction = direction;
    type.prefix = QString::fromUtf8(prefix);
    type.counterpartKind = kind;
    type.titleLine = QString::fromUtf8(title);
    type.printTitle = printTitle ? QString::fromUtf8(printTitle) : type.name;
    type.finishing = finishing;
    type.cost = cost;
    type.accounts = accounts;
    type.production = kind == kDepartment;
    type.customerSide = kind == documents::keys::kCustomerKind;
    type.supplierSide = kind == documents::keys::kSupplierKind;
    return type;
}

QList<DocumentType> MakeDocumentTypes()
{
    QList<DocumentType> types{
        Type("采购单", kIn, "CG-", documents::keys::kSupplierKind, "物 品 采 购 单",
             F::SettleAndPost, C::AverageIn, A::Purchase, "采购入库单"),
        Type("采购退货单", kOut, "CT-", documents::keys::kSupplierKind, "商 品 采 购 退 货 单",
             F::SettleAndPost, C::AverageOut, A::PurchaseReturn),
        Type("销售单", kOut, "XS-", documents::keys::kCustomerKind, "商 品 销 售 单",
             F::SettleAndPost, C::None, A::Sale, "销售出库单"),
        Type("销售退货单", kIn, "XT-", documents::keys::kCustomerKind, "商 品 销 售 退 货 单",
             F::SettleAndPost, C::AverageInAtCost, A::SaleReturn),
        Type("报益单", kIn, "BY-", kNoCounterpart, "商 品 报 益 单", F::Archive, C::None, A::None),
        Type("报损单", kOut, "BS-", kNoCounterpart, "商 品 报 损 单", F::Archive, C::None, A::None),
        Type("生产领料单", kOut, "SC-", kDepartment, "生 产 领 料 单", F::Audit, C::None, A::None),
        Type("生产退料单", kIn, "TL-", kDepartment, "生 产 退 料 单", F::Audit, C::AverageIn,
             A::None),
        Type("半成品入库单", kIn, "BR-", kDepartment, "半 成 品 入 库 单", F::Audit, C::AverageIn,
             A::None),
        Type("半成品出库单", kOut, "BC-", kDepartment, "半 成 品 出 库 单", F::Audit, C::None,
             A::None),
        Type("成品出库单", kOut, "CC-", kDepartment, "成 品 出 库 单", F::Audit, C::None, A::None),
        Type("成品入库单", kIn, "CR-", kDepartment, "成 品 入 库 单", F::Audit, C::AverageIn,
             A::None),
        // The front counter numbers its sales itself.
        Type("前台销售单", kOut, "", documents::keys::kCustomerKind, "", F::CounterSettlement,
             C::None, A::CounterSale, "销售出库单"),
    };
    // These flags are set after construction because they depend on the name or the account rule.
    // Only 采购单 updates the purchase price and only 销售单 tracks delivery. Unit choice goes to the
    // four purchase and sale rules, which excludes CounterSale.
    for (DocumentType &type : types) {
        type.updatesPurchasePrice = type.name == QStringLiteral("采购单");
        type.choosesUnit = type.accounts == A::Purchase || type.accounts == A::PurchaseReturn
                           || type.accounts == A::Sale || type.accounts == A::SaleReturn;
        type.tracksDelivery = type.name == QStringLiteral("销售单");
    }
    return types;
}

QList<DocumentType> MakeSalesEntryTypes()
{
    QList<DocumentType> types{
        Type("销售单", kOut, "XS-", documents::keys::kCustomerKind, "商 品 销 售 单",
             F::SettleAndPost, C::None, A::Sale, "销售出库单"),
        Type("生产领料单", kOut, "SC-", kDepartment, "生 产 领 料 单", F::SettleAndPost, C::None,
             A::None),
        Type("不合格品退库单", kOut, "SC-", kDepartment, "不 合 格 品 退 库 单", F::SettleAndPost,
             C::None, A::None),
        Type("领料单", kOut, "XS-", QStringLiteral("领料人"), "领 料 单", F::SettleAndPost, C::None,
             A::None),
        Type("成品入库单", kIn, "CP-", QStringLiteral("生产部门"), "成 品 入 库 单",
             F::SettleAndPost, C::AverageIn, A::None),
    };
    // The flags are set by position on the 销售单 configuration, so reordering the list moves them to
    // another entry.
    types[0].choosesUnit = true;
    types[0].tracksDelivery = true;
    return types;
}

} // namespace

const QList<DocumentType> &DocumentTypes()
{
    // A function-local static is built on first use, and its initialisation is thread-safe under
    // C++11. It lives for the whole program, so the references and pointers handed out here stay
    // valid.
    static const QList<DocumentType> types = MakeDocumentTypes();
    return types;
}

const QList<DocumentType> &SalesEntryTypes()
{
    static const QList<DocumentType> types = MakeSalesEntryTypes();
    return types;
}

const DocumentType *FindDocumentType(const QString &name)
{
    // The result points into the static lists, so callers may keep it.
    for (const QList<DocumentType> *list : {&DocumentTypes(), &SalesEntryTypes()})
        for (const DocumentType &type : *list)
            if (type.name == name)
                return &type;
    return nullptr;
}

const QStringList &InboundBatchTypes()
{
    static const QStringList types{QStringLiteral("采购入库"), QStringLiteral("成品入库"),
                                   QStringLiteral("生产退料"), QStringLiteral("退货入库"),
                                   QStringLiteral("调拨入库"), QStringLiteral("报益入库")};
    return types;
}

// Six terms joined with or inside one pair of brackets, for example (单据类型 = '采购入库' or 单据类型 =
// '成品入库' or …).
QString InboundBatchCondition()
{
    QStringList terms;
    for (const QString &type : InboundBatchTypes())
        terms.append(QStringLiteral("单据类型 = '") + type + u'\'');
    return u'(' + terms.join(QStringLiteral(" or ")) + u')';
}

} // namespace fm
