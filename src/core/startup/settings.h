#pragma once

#include <QString>

namespace fm {

class IniFile;

// The settings of setinfo.dll read at start-up and kept for the run. Defaults are the
// system's own; where the edition is single-user the unit modes and the garment features
// are forced off whatever the file says.
struct SystemSettings
{
    // [调用默认价格]: price column names used by default
    QString salesPriceColumn = QStringLiteral("销售价");   // 销售开单
    QString counterPriceColumn = QStringLiteral("销售价"); // 前台销售
    QString listPriceColumn = QStringLiteral("销售价");    // 挂牌价

    // [系统设置]
    QString counterDiscountRate = QStringLiteral("1");         // 前台销售默认折扣率
    QString quantityFormat = QStringLiteral("0.00");           // 小数点格式
    QString moneyFormat = QStringLiteral("0.00");              // 金额小数点格式
    double scaleDecimalRatio = 100;                            // 条码秤小数比率
    int pointsRatio = 1;                                       // 积分比率, at least 1
    bool presetSpecification = false;                          // 可预置商品规格
    int receiptCopies = 1;                                     // 小票打印张数
    bool searchOwnWarehouseOnly = false;                       // 只检索本仓库
    bool searchInStockOnly = false;                            // 只检索有库存商品
    bool searchSelectsWarehouse = false;                       // 检索时选定对应仓库
    bool sizeGridOff = false;                                  // 关闭尺码横向显示
    bool costFromPurchasePrice = false;                        // 成本取采购价
    bool keepOriginalAuthor = false;                           // 修改单据保留原制单人
    QString title = QStringLiteral("Quoral进销存管理系统");    // Title
    QString counterUnitMode = QStringLiteral("主计量单位");    // 前台计量单位
    QString backOfficeUnitMode = QStringLiteral("主计量单位"); // 后台计量单位
    QString counterRounding = QStringLiteral("分");            // 前台结算精确到
    bool dropSmallChange = false;                              // 结算时自动抹零
    bool quickColourSize = false;                              // 颜色尺码快速录入
    QString memberAddress;                                     // 会员地址, unscrambled
    bool deleteAttributesAtZero = false;                       // 零库存自动删除属性
    bool garmentEdition = false;                               // 服装专业版
    bool salesShowCustomer = false;                            // 销售单单据显示客户信息
    bool offerOpeningStock = false;                      // 新建物品时提示建立期初库存
    bool sequentialNumbers = false;                      // 单据编号按顺序递增
    bool printOnPosting = false;                         // 后台过账自动打印
    bool filterPurchases = false;                        // 过滤采购单: fund query
    QString dataFilePath;                                // 数据库路径; empty: default
    QString serverAddress = QStringLiteral("127.0.0.1"); // 连接地址
    QString serverPort = QStringLiteral("7788");         // 连接端口
    bool useVpn = false;                                 // VPN
    QString lastLoginName = QStringLiteral("管理员");    // 最后登录账户
    bool goodsQueryOnly = false;                         // 只运行商品查询

    // Built-in values that are settings here so an installation can change them.
    QString serviceCode = QStringLiteral("8208208820");        // 维护密码
    QString administratorPassword = QStringLiteral("888888");  // 管理员默认密码
    QString relayHost = QStringLiteral("127.0.0.1");           // VPN中转服务器
    QString primaryLookupHost = QStringLiteral("127.0.0.1");   // 地址查询服务器1
    QString secondaryLookupHost = QStringLiteral("127.0.0.1"); // 地址查询服务器2
};

SystemSettings ReadSystemSettings(const IniFile &file, bool networkEdition);

} // namespace fm
