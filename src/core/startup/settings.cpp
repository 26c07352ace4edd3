/*
 * Builds the run's SystemSettings from the settings file, starting every field at the struct's
 * default and replacing it only where the file has the key, so a missing key or section keeps the
 * default. A small reader bound to one section does each look-up. Prices come from the price
 * section; formats, switches, texts and connection values come from the system section. In
 * single-user mode the unit modes and the garment flag are then reset, whatever the file says.
 */
#include "settings.h"

#include "core/common/inifile.h"
#include "core/common/scrambler.h"
#include "settingkeys.h"

#include <algorithm>

namespace fm {

namespace {

// Reads one section with the defaults already in place.
class Reader
{
public:
    Reader(const IniFile &file, const QString &section)
        : m_file(file)
        , m_section(section)
    {}

    void text(const char *key, QString &value) const
    {
        // The field's current value is passed as the read default, so a missing key leaves it
        // untouched; this is why every field must be initialised before it is read.
        value = m_file.readString(m_section, QString::fromUtf8(key), value);
    }
    void flag(const char *key, bool &value) const
    {
        value = m_file.readBool(m_section, QString::fromUtf8(key), value);
    }
    void number(const char *key, int &value) const
    {
        value = m_file.readInteger(m_section, QString::fromUtf8(key), value);
    }
    void real(const char *key, double &value) const
    {
        value = m_file.readFloat(m_section, QString::fromUtf8(key), value);
    }

private:
    // Held by reference, so the IniFile must outlive the reader; every reader here is a local
    // inside ReadSystemSettings.
    const IniFile &m_file;
    QString m_section;
};

void ReadDefaultPrices(const IniFile &file, SystemSettings &s)
{
    // The price columns live in their own section, not in the system section the other helpers
    // read.
    const Reader prices(file, settings::kDefaultPriceSection);
    prices.text("销售开单", s.salesPriceColumn);
    prices.text("前台销售", s.counterPriceColumn);
    prices.text("挂牌价", s.listPriceColumn);
}

void ReadFormats(const Reader &r, SystemSettings &s)
{
    r.text("前台销售默认折扣率", s.counterDiscountRate);
    r.text("小数点格式", s.quantityFormat);
    // The money format starts as the quantity format, so a file giving only 小数点格式 = "0.000" also
    // yields a money format of "0.000". This copy must come before the money key is read, or it
    // would overwrite that key's value.
    s.moneyFormat = s.quantityFormat;
    r.text("金额小数点格式", s.moneyFormat);
    r.real("条码秤小数比率", s.scaleDecimalRatio);
    r.number("积分比率", s.pointsRatio);
    // Clamped to at least 1: a file value of 0 or -5 becomes 1.
    s.pointsRatio = std::max(1, s.pointsRatio);
    r.number("小票打印张数", s.receiptCopies);
}

void ReadSwitches(const Reader &r, SystemSettings &s)
{
    r.flag("可预置商品规格", s.presetSpecification);
    r.flag("只检索本仓库", s.searchOwnWarehouseOnly);
    r.flag("只检索有库存商品", s.searchInStockOnly);
    r.flag("检索时选定对应仓库", s.searchSelectsWarehouse);
    r.flag("关闭尺码横向显示", s.sizeGridOff);
    r.flag("成本取采购价", s.costFromPurchasePrice);
    r.flag("修改单据保留原制单人", s.keepOriginalAuthor);
    r.flag("结算时自动抹零", s.dropSmallChange);
    r.flag("颜色尺码快速录入", s.quickColourSize);
    r.flag("零库存自动删除属性", s.deleteAttributesAtZero);
    r.flag("服装专业版", s.garmentEdition);
    r.flag("销售单单据显示客户信息", s.salesShowCustomer);
    r.flag("新建物品时提示建立期初库存", s.offerOpeningStock);
    r.flag("单据编号按顺序递增", s.sequentialNumbers);
    r.flag("后台过账自动打印", s.printOnPosting);
    r.flag("过滤采购单", s.filterPurchases);
    r.flag("只运行商品查询", s.goodsQueryOnly);
}

void ReadTextsAndConnection(const Reader &r, SystemSettings &s)
{
    r.text("Title", s.title);
    r.text("前台计量单位", s.counterUnitMode);
    r.text("后台计量单位", s.backOfficeUnitMode);
    r.text("前台结算精确到", s.counterRounding);
    r.text("数据库路径", s.dataFilePath);
    r.text("连接地址", s.serverAddress);
    r.text("连接端口", s.serverPort);
    r.flag("VPN", s.useVpn);
    r.text("最后登录账户", s.lastLoginName);
    r.text("维护密码", s.serviceCode);
    r.text("管理员默认密码", s.administratorPassword);
    r.text("VPN中转服务器", s.relayHost);
    r.text("地址查询服务器1", s.primaryLookupHost);
    r.text("地址查询服务器2", s.secondaryLookupHost);
    // The member address is stored scrambled, so the raw text goes into a local and only the
    // unscrambled form is kept in the settings.
    QString scrambledMemberAddress;
    r.text("会员地址", scrambledMemberAddress);
    s.memberAddress = UnscrambleText(scrambledMemberAddress, QString());
}

} // namespace

SystemSettings ReadSystemSettings(const IniFile &file, bool networkEdition)
{
    SystemSettings s;
    ReadDefaultPrices(file, s);
    const Reader system(file, settings::kSystemSection);
    ReadFormats(system, s);
    ReadSwitches(system, s);
    ReadTextsAndConnection(system, s);
    // Runs after all reads, so the single-user values override anything the file set.
    if (!networkEdition) {
        s.counterUnitMode = QStringLiteral("主计量单位");
        s.backOfficeUnitMode = QStringLiteral("主计量单位");
        s.garmentEdition = false;
    }
    return s;
}

} // namespace fm
