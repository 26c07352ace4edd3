#pragma once

#include <QString>

#include <optional>

namespace fm {

struct Session;

namespace till {

// The values of the till's settings window, page by page, as stored: the settings file,
// and the one-row table 前台设置 of the workstation.
struct BasicTerminalSettings
{
    QString shopName = QStringLiteral("一号门店");
    QString salePriceColumn = QStringLiteral("销售价"); // "销售价", "特价" or "批发价"
    QString listPriceColumn = QStringLiteral("销售价");
    QString defaultDiscount = QStringLiteral("1");
    QString unitMode = QStringLiteral("主计量单位");
    QString precision = QStringLiteral("分");
    bool dropSmallChange = false;
    bool drawerAfterSettle = true;
};

struct ReceiptPageSettings
{
    QString titles[3];
    QString footnotes[3];
    bool autoPrint = false;
    QString copies = QStringLiteral("1");
    bool discountedPrices = false;
    // The template text when the editor is shown; empty optional: the file is left alone.
    std::optional<QString> templateText;
};

struct ScaleSettings
{
    QString prefix = QStringLiteral("25");
    QString codeDigits = QStringLiteral("7");
    QString output; // "金额", "重量", or empty: unchanged
};

struct DisplaySettings
{
    QString port = QStringLiteral("com1");
    QString baud = QStringLiteral("2400");
    bool on = false;
};

struct TerminalSettings
{
    BasicTerminalSettings basic;
    ReceiptPageSettings receipt;
    ScaleSettings scale;
    DisplaySettings display;
};

// The values as the window opens with them. Single-user installations always use the main
// unit.
TerminalSettings ReadTerminalSettings(Session &session);

// Each page's "保存"; false (told) when the settings file or the workstation's database
// refused the write, which leaves the window open. The price names, unit mode, precision,
// 抹零 and copies take effect in the session at once.
bool SaveBasicTerminalSettings(Session &session, const BasicTerminalSettings &settings);
bool SaveReceiptPageSettings(Session &session, const ReceiptPageSettings &settings);
bool SaveScaleSettings(Session &session, const ScaleSettings &settings);
bool SaveDisplaySettings(Session &session, const DisplaySettings &settings);
// "结算后自动开启钱箱" is kept on every close, "取消" included.
bool SaveDrawerAfterSettle(Session &session, bool on);

// The price column of a name the window lists ("零售价" → "销售价", "会员价" → "特价",
// "批发价") and back.
QString PriceColumnOfName(const QString &name);
QString PriceNameOfColumn(const QString &column);

} // namespace till
} // namespace fm
