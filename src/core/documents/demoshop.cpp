/*
 * Fills a new business database with a small demo food shop: company details, warehouses and
 * payment methods, categories, goods with a larger packing unit, suppliers and customers, then two
 * opening purchases and two sales posted as documents. Each step appends 已建立 or 失败 and its subject
 * to the returned list, and *ok ends false if any step failed. Later steps still run after a
 * failure. The order follows the data: categories come before the goods that name them, and goods
 * and counterparts before the documents posted with them.
 */
#include "demoshop.h"

#include "core/common/prompter.h"
#include "core/db/runner.h"
#include "core/masterdata/categories.h"
#include "core/masterdata/goods.h"
#include "core/startup/session.h"
#include "doctypes.h"
#include "numbering.h"
#include "posting.h"

namespace fm {

namespace {

// One demo article: prices are per main unit and shelf life is in days; perBig is 0 whenever
// bigUnit is null.
struct DemoGoods
{
    const char *code;
    const char *name;
    const char *category;
    const char *unit;
    double purchase;
    double retail;
    const char *bigUnit; // a larger unit holding `perBig` main units, or nullptr
    int perBig;
    const char *specification;
    int shelfDays;
};

// Prices in yuan per main unit.
constexpr DemoGoods kGoods[] = {
    {"10001", "东北大米", "粮油", "袋", 42, 55, "件", 4, "10kg", 365},
    {"10002", "五常香米", "粮油", "袋", 58, 78, "件", 4, "5kg", 365},
    {"10003", "特一粉", "粮油", "袋", 28, 36, "件", 5, "5kg", 270},
    {"10004", "花生油", "粮油", "桶", 85, 109, "箱", 4, "5L", 540},
    {"10005", "菜籽油", "粮油", "桶", 62, 79, "箱", 4, "5L", 540},
    {"10006", "小米", "粮油", "袋", 9.5, 13.8, "件", 20, "1kg", 365},
    {"20001", "纯牛奶", "乳品", "盒", 2.3, 3.5, "箱", 24, "250ml", 180},
    {"20002", "酸奶", "乳品", "杯", 3.2, 5, "箱", 12, "200g", 21},
    {"20003", "奶粉", "乳品", "罐", 128, 168, "箱", 6, "900g", 720},
    {"30001", "生抽", "调味品", "瓶", 6.8, 9.9, "箱", 12, "500ml", 720},
    {"30002", "老陈醋", "调味品", "瓶", 5.5, 8, "箱", 12, "500ml", 720},
    {"30003", "食盐", "调味品", "袋", 1.6, 2.5, "箱", 40, "400g", 1080},
    {"30004", "白砂糖", "调味品", "袋", 4.8, 6.9, "箱", 20, "500g", 720},
    {"30005", "鸡精", "调味品", "袋", 7.5, 11, "箱", 20, "200g", 540},
    {"40001", "方便面", "休闲食品", "袋", 2.1, 3.5, "箱", 24, "100g", 180},
    {"40002", "苏打饼干", "休闲食品", "包", 5.6, 8.8, "箱", 20, "400g", 270},
    {"40003", "薯片", "休闲食品", "袋", 4.2, 6.5, "箱", 24, "70g", 270},
    {"40004", "火腿肠", "休闲食品", "根", 0.9, 1.5, "箱", 100, "45g", 180},
    {"40005", "月饼礼盒", "休闲食品", "盒", 65, 98, nullptr, 0, "600g", 60},
    {"50001", "矿泉水", "饮料", "瓶", 0.8, 1.5, "箱", 24, "550ml", 540},
    {"50002", "可乐", "饮料", "瓶", 1.9, 3, "箱", 24, "500ml", 365},
    {"50003", "橙汁", "饮料", "瓶", 3.1, 4.5, "箱", 15, "450ml", 270},
    {"50004", "啤酒", "饮料", "瓶", 2.6, 4, "箱", 12, "500ml", 365},
    {"50005", "绿茶", "饮料", "瓶", 2.2, 3.5, "箱", 15, "500ml", 365},
    {"60001", "速冻水饺", "冷冻食品", "袋", 12, 17.9, "箱", 10, "1kg", 270},
    {"60002", "汤圆", "冷冻食品", "袋", 8.5, 12.5, "箱", 12, "500g", 270},
    {"60003", "冻鸡翅", "冷冻食品", "公斤", 26, 36, "箱", 10, "", 365},
    {"60004", "雪糕", "冷冻食品", "支", 1.5, 3, "箱", 40, "75g", 365},
    {"70001", "鸡蛋", "生鲜", "公斤", 9, 12.8, "箱", 15, "", 30},
    {"70002", "猪肉", "生鲜", "公斤", 24, 32, nullptr, 0, "", 3},
};

// Adds one typed entry to 常用对象 on main, with no duplicate check.
bool AddListEntry(db::Connection &main, const QString &type, const QString &name)
{
    return Run(main, QStringLiteral("insert into 常用对象 (对象类型, 名称) values (:t, :n)"),
               {{"t", type}, {"n", name}});
}

// Customers (顾客) go on the member connection and everything else on main. Balance and points start
// at 0 and the area is empty.
bool AddCounterpart(Session &session, const QString &kind, const QString &name,
                    const QString &contact, const QString &telephone, const QString &address)
{
    db::Connection &connection = kind == QStringLiteral("顾客")
                                     ? session.connections.MemberConnection()
                                     : session.connections.MainConnection();
    return Run(
        connection,
        QStringLiteral("insert into 对象管理 (对象类型, 名称, 联系人, 电话, 地址, 结余, 积分, "
                       "所属区域) values (:k, :n, :c, :t, :a, 0, 0, '')"),
        {{"k", kind}, {"n", name}, {"c", contact}, {"t", telephone}, {"a", address}});
}

// The list price is set to the price charged, and each line carries its own warehouse.
DocumentLine Line(const DemoGoods &goods, double quantity, double price, const QString &warehouse)
{
    DocumentLine line;
    line.code = QString::fromUtf8(goods.code);
    line.name = QString::fromUtf8(goods.name);
    line.category = QString::fromUtf8(goods.category);
    line.specification = QString::fromUtf8(goods.specification);
    line.unit = QString::fromUtf8(goods.unit);
    line.quantity = quantity;
    line.price = price;
    line.listPrice = price;
    line.shelfLife = QString::number(goods.shelfDays);
    line.warehouse = warehouse;
    return line;
}

bool Post(Session &session, const QString &typeName, const QString &counterpart,
          const QList<DocumentLine> &lines, double paid, const QString &method, const QDate &date)
{
    // The lookup is dereferenced directly, so typeName must name a known document type.
    const DocumentType &type = *FindDocumentType(typeName);
    WorkingDocument document;
    // Takes the next number and its sequence for the type; the sequence is handed to posting with
    // automatic numbering.
    const DocumentNumber number = NextDocumentNumber(session, type.name, type.prefix);
    document.header.number = number.number;
    document.header.counterpart = counterpart;
    // The header warehouse comes from the first line, so lines must not be empty.
    document.header.warehouse = lines.first().warehouse;
    document.header.preparer = session.user.userName;
    document.header.date = QDateTime(date, QTime(9, 0));
    document.header.deliveryStatus = QStringLiteral("未配货");
    document.lines = lines;
    Settlement settlement;
    for (const DocumentLine &line : lines)
        settlement.due += line.amount();
    // A negative paid means paid in full: -1 settles the whole due, 0 leaves all of it owing, and
    // 500 pays part.
    settlement.paid = paid < 0 ? settlement.due : paid;
    settlement.paymentMethod = method;
    settlement.invoiceKind = QStringLiteral("收据");
    return PostWorkingDocument(session, type, document, number.sequence, &settlement,
                               Numbering::Automatic)
        .ok();
}

} // namespace

QStringList SeedDemoShop(Session &session, bool *ok)
{
    db::Connection &main = session.connections.MainConnection();
    QStringList done;
    *ok = true;
    // Each step records its line and folds its result into *ok, so one failure does not stop the
    // rest.
    const auto step = [&](bool result, const QString &what) {
        done.append((result ? QStringLiteral("已建立 ") : QStringLiteral("失败 ")) + what);
        *ok = *ok && result;
    };

    step(db::RunSql(
             main,
             QStringLiteral("update 系统设置 set 公司名称 = :n, 公司电话 = :t, 公司地址 = :a"),
             {{"n", QStringLiteral("好味食品店")},
              {"t", QStringLiteral("010-62345678")},
              {"a", QStringLiteral("幸福路 1 号")}})
             .ok(),
         QStringLiteral("公司信息"));

    bool listed = true;
    // `&& listed` comes last, so every entry is still attempted after a failure.
    for (const char *warehouse : {"主仓库", "冷库"})
        listed = AddListEntry(main, QStringLiteral("仓库"), QString::fromUtf8(warehouse)) && listed;
    for (const char *method : {"现金", "银行卡", "微信", "支付宝", "会员卡支付"})
        listed =
            AddListEntry(main, QStringLiteral("付款方式"), QString::fromUtf8(method)) && listed;
    step(listed, QStringLiteral("仓库与付款方式"));

    // CategoryInit runs first, then each category is added once. A failed add stores 2, the same
    // fallback the goods use when a name is missing.
    bool categories = CategoryInit(main).has_value();
    QHash<QString, int> categoryValues;
    for (const DemoGoods &goods : kGoods) {
        const QString name = QString::fromUtf8(goods.category);
        if (categoryValues.contains(name))
            continue;
        const std::optional<int> value = AddCategory(main, name, 1);
        categories = categories && value.has_value();
        categoryValues.insert(name, value.value_or(2));
    }
    step(categories, QStringLiteral("商品类别"));

    int saved = 0;
    for (const DemoGoods &goods : kGoods) {
        GoodsRecord record;
        record.code = QString::fromUtf8(goods.code);
        record.name = QString::fromUtf8(goods.name);
        record.unit = QString::fromUtf8(goods.unit);
        record.categoryName = QString::fromUtf8(goods.category);
        record.categoryValue = categoryValues.value(record.categoryName, 2);
        record.specification = QString::fromUtf8(goods.specification);
        record.purchasePrice = goods.purchase;
        record.retailPrice = goods.retail;
        // Wholesale and member prices derive from retail: 花生油 at 109 gives 98.1 wholesale and
        // 103.55 member.
        record.wholesalePrice = goods.retail * 0.9;
        record.memberPrice = goods.retail * 0.95;
        record.cost = goods.purchase;
        record.lowerLimit = 10;
        record.producer = QStringLiteral("本地食品厂");
        record.shelfLifeNumber = QString::number(goods.shelfDays);
        if (goods.bigUnit) {
            // The larger unit holds perBig main units, so 1/perBig of it makes one.
            const double ratio = 1.0 / goods.perBig;
            // For 纯牛奶 with perBig 24: the ratio is 1/24, the 箱 purchase price is 2.3 × 24 = 55.2
            // and the retail price is 3.5 × 24 = 84.
            record.otherUnits.append({QString::fromUtf8(goods.bigUnit), ratio,
                                      goods.purchase * goods.perBig, goods.retail * goods.perBig,
                                      goods.retail * goods.perBig * 0.9,
                                      goods.retail * goods.perBig * 0.95});
        }
        // Only goods that report Saved are counted, so the step fails unless all 30 entries were
        // saved; its line shows the count, e.g. 30 种商品.
        if (SaveGoods(session, record) == GoodsSaveResult::Saved)
            ++saved;
    }
    step(saved == int(std::size(kGoods)), QStringLiteral("%1 种商品").arg(saved));

    struct DemoCounterpart
    {
        const char *kind, *name, *contact, *telephone, *address;
    };
    constexpr DemoCounterpart kCounterparts[] = {
        {"供应商", "丰收粮油批发部", "刘经理", "13800000001", "城东粮油市场 12 号"},
        {"供应商", "鲜达食品配送", "陈先生", "13800000002", "物流园 B 区 3 号"},
        {"顾客", "阳光幼儿园食堂", "王老师", "13900000001", "育才路 8 号"},
        {"顾客", "好再来饭店", "赵老板", "13900000002", "解放街 66 号"},
        {"顾客", "零售散客", "", "", ""},
    };
    // As with the list entries, every counterpart is attempted even after a failure.
    bool people = true;
    for (const DemoCounterpart &c : kCounterparts)
        people = AddCounterpart(session, QString::fromUtf8(c.kind), QString::fromUtf8(c.name),
                                QString::fromUtf8(c.contact), QString::fromUtf8(c.telephone),
                                QString::fromUtf8(c.address))
                 && people;
    step(people, QStringLiteral("供应商与顾客"));

    // Opening stock: one purchase per supplier, the frozen goods into the cold store.
    const QDate opening = session.ServerNow().date().addDays(-7);
    QList<DocumentLine> dryGoods;
    QList<DocumentLine> frozenGoods;
    for (const DemoGoods &goods : kGoods) {
        // 冷冻食品 and 生鲜 go to 冷库 and the rest to 主仓库.
        const bool frozen = QString::fromUtf8(goods.category) == QStringLiteral("冷冻食品")
                            || QString::fromUtf8(goods.category) == QStringLiteral("生鲜");
        // The quantity is five larger units expressed in main units (milk: 24 × 5 = 120 盒), or 20
        // for goods without a larger unit, such as 月饼礼盒 and 猪肉.
        const double quantity = goods.perBig ? goods.perBig * 5.0 : 20;
        (frozen ? frozenGoods : dryGoods)
            .append(Line(goods, quantity, goods.purchase,
                         frozen ? QStringLiteral("冷库") : QStringLiteral("主仓库")));
    }
    // -1 pays the dry-goods purchase in full; the cold-store purchase pays 500 and leaves the rest
    // of its due owing.
    step(Post(session, QStringLiteral("采购单"), QStringLiteral("丰收粮油批发部"), dryGoods, -1,
              QStringLiteral("银行卡"), opening),
         QStringLiteral("期初采购（主仓库）"));
    step(Post(session, QStringLiteral("采购单"), QStringLiteral("鲜达食品配送"), frozenGoods, 500,
              QStringLiteral("现金"), opening),
         QStringLiteral("期初采购（冷库，部分付款）"));

    // The indexes pick 东北大米, 花生油, 纯牛奶 and 速冻水饺 from kGoods, so reordering that table changes these
    // sales.
    const DemoGoods &rice = kGoods[0];
    const DemoGoods &oil = kGoods[3];
    const DemoGoods &milk = kGoods[6];
    const DemoGoods &dumplings = kGoods[24];
    // Paid 0 leaves the whole sale on credit. The quantities stay within the opening stock: 4 of
    // 20 bags of rice, 48 of 120 boxes of milk, and 2 of 20 drums of oil.
    step(Post(session, QStringLiteral("销售单"), QStringLiteral("阳光幼儿园食堂"),
              {Line(rice, 4, rice.retail, QStringLiteral("主仓库")),
               Line(milk, 48, milk.retail, QStringLiteral("主仓库")),
               Line(oil, 2, oil.retail, QStringLiteral("主仓库"))},
              0, QStringLiteral("现金"), opening.addDays(3)),
         QStringLiteral("销售单（赊账）"));
    // Paid in full by -1. The 10 bags of dumplings come from the 50 bought into 冷库, and the oil
    // brings the total sold to 3 of its 20 drums.
    step(Post(session, QStringLiteral("销售单"), QStringLiteral("好再来饭店"),
              {Line(dumplings, 10, dumplings.retail, QStringLiteral("冷库")),
               Line(oil, 1, oil.retail, QStringLiteral("主仓库"))},
              -1, QStringLiteral("微信"), opening.addDays(5)),
         QStringLiteral("销售单（已收款）"));
    return done;
}

} // namespace fm
