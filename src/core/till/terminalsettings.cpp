/*
 * Reads and saves the till settings window's values, page by page. Reading merges three sources:
 * the settings file's system section, the running session settings, and the lowest-ID row of 前台设置
 * on the print connection. Saves go to the settings file through Saved or to that row through
 * WriteCounterRow; both tell the user when a write fails and return false. Running session fields
 * are updated only after the file has been saved, so a failed save leaves the session as it was.
 * The receipt page writes the row, then the file, then the template, and a failure at any step
 * skips the steps after it.
 */
#include "terminalsettings.h"

#include "core/common/gbk.h"
#include "core/common/inifile.h"
#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/startup/session.h"
#include "core/startup/settingkeys.h"
#include "keys.h"
#include "receipt.h"

#include <QSaveFile>

namespace fm::till {

namespace {

const QString kMainUnit = QStringLiteral("主计量单位");
const QString kSettingsNotSaved = QStringLiteral("设置无法保存，请检查程序目录是否可写！");
const QString kPromptCaption = QStringLiteral("系统提示");

// Pairs of (name listed in the window, stored price column). Both lookups scan the pairs in order
// and the first match wins; "批发价" is the same on both sides.
const std::pair<const char *, const char *> kPriceNames[] = {
    {"零售价", "销售价"}, {"会员价", "特价"}, {"批发价", "批发价"}};

// Saves the file. On failure it shows the fixed not-saved prompt, so callers only need to return
// false.
bool Saved(Session &session, IniFile &file)
{
    if (file.save())
        return true;
    session.prompter->info(kSettingsNotSaved, kPromptCaption);
    return false;
}

using Columns = QList<std::pair<QString, QVariant>>;

// Writes the one row of 前台设置, appending it when the table is empty; told on failure.
bool WriteCounterRow(Session &session, const Columns &columns)
{
    // Builds one placeholder per column in order (":v0", ":v1", …). The parameter keys drop the
    // leading colon. Example: columns 标题1 and 脚注1 give "update 前台设置 set 标题1 = :v0, 脚注1 = :v1 where
    // ID = :id" when a row exists.
    db::Connection &print = session.connections.PrintConnection();
    db::Transaction transaction(print);
    QStringList names, placeholders, assignments;
    db::Params params;
    for (int i = 0; i < columns.size(); ++i) {
        const QString placeholder = QStringLiteral(":v%1").arg(i);
        names.append(columns[i].first);
        placeholders.append(placeholder);
        assignments.append(columns[i].first + QStringLiteral(" = ") + placeholder);
        params.insert(placeholder.mid(1), columns[i].second);
    }
    // The read and the write share one transaction. A failure at any point (no transaction, the
    // query, the statement or the commit) reaches the prompt with the connection's last failure
    // message.
    bool ok = transaction.isActive();
    std::optional<db::RowSet> first;
    if (ok)
        first = db::QueryRows(print, QStringLiteral("select top 1 ID from 前台设置 order by ID"));
    ok = ok && first.has_value();
    // Only the row with the lowest ID is updated; an empty table gets a new row holding just these
    // columns.
    if (ok && !first->rows.isEmpty()) {
        params.insert(QStringLiteral("id"), first->value(0, QStringLiteral("ID")));
        ok = db::Run(print,
                     QStringLiteral("update 前台设置 set ") + assignments.join(QStringLiteral(", "))
                         + QStringLiteral(" where ID = :id"),
                     params);
    } else if (ok) {
        ok = db::Run(print,
                     QStringLiteral("insert into 前台设置 (") + names.join(QStringLiteral(", "))
                         + QStringLiteral(") values (") + placeholders.join(QStringLiteral(", "))
                         + u')',
                     params);
    }
    if (ok && transaction.commit())
        return true;
    session.prompter->info(db::messages::LastFailureMessage(print), kPromptCaption);
    return false;
}

} // namespace

// A name not in the table falls back to "销售价", so an unknown name prices at the sale price.
QString PriceColumnOfName(const QString &name)
{
    for (const auto &[shown, column] : kPriceNames)
        if (name == QString::fromUtf8(shown))
            return QString::fromUtf8(column);
    return QStringLiteral("销售价");
}

// A column not in the table shows as "零售价".
QString PriceNameOfColumn(const QString &column)
{
    for (const auto &[shown, stored] : kPriceNames)
        if (column == QString::fromUtf8(stored))
            return QString::fromUtf8(shown);
    return QStringLiteral("零售价");
}

// The price columns, rounding and 抹零 come from the running session, which
// SaveBasicTerminalSettings updates. The shop name, discount and drawer flag come from the file.
TerminalSettings ReadTerminalSettings(Session &session)
{
    const SystemSettings &running = session.settings;
    const IniFile file(session.folder.settingsFile());
    const QString &section = settings::kSystemSection;
    TerminalSettings s;
    BasicTerminalSettings &basic = s.basic;
    basic.shopName = file.readString(section, keys::kShopName, basic.shopName);
    basic.salePriceColumn = running.counterPriceColumn;
    basic.listPriceColumn = running.listPriceColumn;
    basic.defaultDiscount =
        file.readString(section, QStringLiteral("前台销售默认折扣率"), basic.defaultDiscount);
    // The single-user edition always shows the main unit, whatever is stored.
    basic.unitMode = session.edition.isNetwork() ? running.counterUnitMode : kMainUnit;
    basic.precision = running.counterRounding;
    basic.dropSmallChange = running.dropSmallChange;
    basic.drawerAfterSettle = file.readBool(section, keys::kDrawerAfterSettle, true);

    const ReceiptSettings receipt = ReadReceiptSettings(session);
    for (int i = 0; i < 3; ++i) {
        s.receipt.titles[i] = receipt.titles[i];
        s.receipt.footnotes[i] = receipt.footnotes[i];
    }
    s.receipt.autoPrint = receipt.autoPrint;
    // Copies are held as text for the window's edit box.
    s.receipt.copies = QString::number(receipt.copies);
    s.receipt.discountedPrices = receipt.discountedPrices;

    const LookupSettings lookup = ReadLookupSettings(session);
    db::SqlRun row = db::RunSql(
        session.connections.PrintConnection(),
        QStringLiteral("select top 1 条码秤识别码, 商品编码位数 from 前台设置 order by ID"));
    // Values never saved show the window's defaults.
    if (row.next()) {
        const QString prefix = row.value(QStringLiteral("条码秤识别码")).toString();
        const QString digits = row.value(QStringLiteral("商品编码位数")).toString();
        if (!prefix.isEmpty())
            s.scale.prefix = prefix;
        if (!digits.isEmpty())
            s.scale.codeDigits = digits;
    }
    // The scale's output type comes from the lookup settings, not from the 前台设置 row.
    s.scale.output = lookup.scale.output;

    s.display.port = file.readString(section, keys::kDisplayPort, s.display.port);
    s.display.baud = file.readString(section, keys::kDisplayBaud, s.display.baud);
    s.display.on = file.readBool(section, keys::kDisplayOn, s.display.on);
    return s;
}

bool SaveBasicTerminalSettings(Session &session, const BasicTerminalSettings &settings)
{
    // The same edition rule applies on save, and the session receives this value rather than the
    // typed one.
    const QString unitMode = session.edition.isNetwork() ? settings.unitMode : kMainUnit;
    IniFile file(session.folder.settingsFile());
    // The two price columns go to the default-price section; everything else goes to the system
    // section.
    file.writeString(settings::kDefaultPriceSection, QStringLiteral("前台销售"),
                     settings.salePriceColumn);
    file.writeString(settings::kDefaultPriceSection, QStringLiteral("挂牌价"),
                     settings.listPriceColumn);
    const QString &section = settings::kSystemSection;
    file.writeString(section, keys::kShopName, settings.shopName);
    file.writeString(section, QStringLiteral("前台销售默认折扣率"), settings.defaultDiscount);
    file.writeString(section, QStringLiteral("前台计量单位"), unitMode);
    file.writeString(section, QStringLiteral("前台结算精确到"), settings.precision);
    file.writeBool(section, QStringLiteral("结算时自动抹零"), settings.dropSmallChange);
    if (!Saved(session, file))
        return false;
    // Reached only after the file saved. The drawer flag is not written here;
    // SaveDrawerAfterSettle handles it.
    SystemSettings &running = session.settings;
    running.counterPriceColumn = settings.salePriceColumn;
    running.listPriceColumn = settings.listPriceColumn;
    running.counterDiscountRate = settings.defaultDiscount;
    running.counterUnitMode = unitMode;
    running.counterRounding = settings.precision;
    running.dropSmallChange = settings.dropSmallChange;
    return true;
}

bool SaveReceiptPageSettings(Session &session, const ReceiptPageSettings &settings)
{
    Columns columns;
    for (int i = 0; i < 3; ++i) {
        columns.append({QStringLiteral("标题%1").arg(i + 1), settings.titles[i]});
        columns.append({QStringLiteral("脚注%1").arg(i + 1), settings.footnotes[i]});
    }
    columns.append({QStringLiteral("自动打印"), settings.autoPrint});
    if (!WriteCounterRow(session, columns))
        return false;
    // Copies text that is not a positive whole number is stored as 1. For example "0", "-2" and
    // "abc" all give 1, while " 3 " gives 3.
    bool ok = false;
    const int copies = settings.copies.trimmed().toInt(&ok);
    const int stored = ok && copies > 0 ? copies : 1;
    IniFile file(session.folder.settingsFile());
    file.writeInteger(settings::kSystemSection, keys::kReceiptCopies, stored);
    file.writeBool(settings::kSystemSection, keys::kPrintDiscountedPrices,
                   settings.discountedPrices);
    if (!Saved(session, file))
        return false;
    session.settings.receiptCopies = stored;
    // No template text means the editor was not shown; the row and the file are already saved.
    if (!settings.templateText)
        return true;
    // Written whole or not at all: a receipt is never printed from half a template.
    QSaveFile templateFile(ReceiptTemplatePath(session));
    // The template is written GBK-encoded. A failed open, write or commit shows the same not-saved
    // prompt.
    if (templateFile.open(QIODevice::WriteOnly)
        && templateFile.write(ToGbk(*settings.templateText)) >= 0 && templateFile.commit())
        return true;
    session.prompter->info(kSettingsNotSaved, kPromptCaption);
    return false;
}

bool SaveScaleSettings(Session &session, const ScaleSettings &settings)
{
    bool ok = false;
    // Digits text that is not a number is written as a null integer rather than as text.
    const int digits = settings.codeDigits.trimmed().toInt(&ok);
    Columns columns{{QStringLiteral("条码秤识别码"), settings.prefix},
                    {QStringLiteral("商品编码位数"),
                     ok ? QVariant(digits) : QVariant(QMetaType(QMetaType::Int))}};
    // An empty output type leaves the column out of the write, so the stored value stays.
    if (!settings.output.isEmpty())
        columns.append({QStringLiteral("条码秤输出类型"), settings.output});
    return WriteCounterRow(session, columns);
}

bool SaveDisplaySettings(Session &session, const DisplaySettings &settings)
{
    IniFile file(session.folder.settingsFile());
    file.writeString(settings::kSystemSection, keys::kDisplayPort, settings.port);
    file.writeString(settings::kSystemSection, keys::kDisplayBaud, settings.baud);
    file.writeBool(settings::kSystemSection, keys::kDisplayOn, settings.on);
    return Saved(session, file);
}

bool SaveDrawerAfterSettle(Session &session, bool on)
{
    IniFile file(session.folder.settingsFile());
    file.writeBool(settings::kSystemSection, keys::kDrawerAfterSettle, on);
    return Saved(session, file);
}

} // namespace fm::till
