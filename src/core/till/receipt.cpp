/*
 * Builds and prints the till receipt. When the template file exists, FillReceiptTemplate repeats
 * its detail block once per sale line, fills or drops the member block and replaces the %name%
 * fields. The result is saved for reprinting and printed through PrintReceiptText, where directive
 * lines change the font instead of being printed. Without a template, PrintBuiltInReceipt lays out
 * a fixed receipt from the settings. IssueReceipt sends either path through a Recorder, so the
 * caller gets the printed text even when no printer is used. ReceiptPreview turns a template into
 * sample lines, each with its font.
 */
#include "receipt.h"

#include "core/common/gbk.h"
#include "core/common/inifile.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/common/textutil.h"
#include "core/db/runner.h"
#include "core/startup/session.h"
#include "core/startup/settingkeys.h"
#include "keys.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cmath>

namespace fm::till {

namespace {

// PadText never adds more than this many blanks, whatever width is asked for.
constexpr int kMostPadding = 24;
constexpr int kDefaultPointSize = 9;
const QString kDefaultFamily = QStringLiteral("黑体");
// A block runs from its start marker to the next kBlockEnd. The text after the "=" is the block's
// content, so it may begin on the marker's own line.
const QString kDetailStart = QStringLiteral("<!--#商品明细=");
const QString kMemberStart = QStringLiteral("<!--#会员信息=");
const QString kBlockEnd = QStringLiteral("-->");
const QString kWidthKey = QStringLiteral("字符宽度=");
const QString kSizeKey = QStringLiteral("字大小");
const QString kFamilyKey = QStringLiteral("字体");
const QString kBoldKey = QStringLiteral("粗体");
const QString kRule = QStringLiteral("----------------------------");

QString Quantity(const Session &session, double value)
{
    return QuantityText(value, session.settings.quantityFormat);
}

QString Money(const Session &session, double value)
{
    return QuantityText(value, session.settings.moneyFormat);
}

// A value from the sale (a goods or customer name) put into the receipt: it must never
// become a directive or a block when the text is printed.
QString Inert(QString value)
{
    for (const QString &key : {kSizeKey, kFamilyKey, kBoldKey})
        value.replace(key + u'=', key + QStringLiteral("＝"));
    value.replace(QStringLiteral("<!--"), QStringLiteral("<!－－"));
    value.replace(kBlockEnd, QStringLiteral("－－>"));
    return value;
}

// The value of "key=" anywhere in the line, up to its end; empty optional when absent.
std::optional<QString> DirectiveValue(const QString &line, const QString &key)
{
    // The key may sit anywhere in the line, and the value is the untrimmed rest of it. So "字体=黑体 "
    // keeps its trailing blank in the family, and in "字体=黑体 粗体=开" the family is "黑体 粗体=开" while
    // bold is also switched on.
    const qsizetype at = line.indexOf(key + u'=');
    if (at < 0)
        return std::nullopt;
    return line.mid(at + key.size() + 1);
}

struct Font
{
    QString family = kDefaultFamily;
    int pointSize = kDefaultPointSize;
    bool bold = false;
};

// Applies a directive line to the running font; false when the line is text to print.
bool ApplyDirective(const QString &line, Font *font)
{
    const std::optional<QString> size = DirectiveValue(line, kSizeKey);
    const std::optional<QString> family = DirectiveValue(line, kFamilyKey);
    const std::optional<QString> bold = DirectiveValue(line, kBoldKey);
    // A line with none of the three keys is printed as text.
    if (!size && !family && !bold)
        return false;
    // Only the exact value 开 turns bold on; 关, or "开" followed by a blank, turns it off.
    if (bold)
        font->bold = *bold == QStringLiteral("开");
    if (family)
        font->family = *family;
    if (size) {
        bool ok = false;
        const int points = size->trimmed().toInt(&ok);
        // After trimming, the size must be a positive integer; "字大小=abc" or "字大小=0" resets it to 9
        // rather than keeping the previous size.
        font->pointSize = ok && points > 0 ? points : kDefaultPointSize;
    }
    return true;
}

QStringList Lines(const QString &text)
{
    // CRLF and LF both end a line; a lone CR stays part of the line.
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return unified.split(u'\n');
}

// Replaces the first block from `start` to the following end marker (markers included) by
// `replacement`; the text unchanged when there is no such block.
QString ReplaceBlock(const QString &text, const QString &start, const QString &replacement,
                     QString *inner = nullptr)
{
    // Only the first block with this start marker is affected. A start marker without a later end
    // marker leaves the text, and *inner, unchanged.
    const qsizetype from = text.indexOf(start);
    if (from < 0)
        return text;
    const qsizetype end = text.indexOf(kBlockEnd, from + start.size());
    if (end < 0)
        return text;
    if (inner)
        *inner = text.mid(from + start.size(), end - from - start.size());
    return text.left(from) + replacement + text.mid(end + kBlockEnd.size());
}

QString BlockText(const QString &text, const QString &start)
{
    QString inner;
    // Without a complete block, the content stays empty.
    ReplaceBlock(text, start, {}, &inner);
    return inner;
}

QString Fill(QString text, const QList<std::pair<QString, QString>> &values)
{
    // The names are replaced in list order; every occurrence of %name% is replaced, and unknown
    // %…% fields are left as they are.
    for (const auto &[name, value] : values)
        text = ReplaceAll(text, u'%' + name + u'%', value);
    return text;
}

// *ok reports only whether the file could be opened; an unopened file gives an empty text.
QString ReadTextFile(const QString &path, bool *ok = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? DecodeTextFile(file.readAll()) : QString();
}

// A printer that keeps the text of every line and passes everything on to `target` (when
// there is one).
class Recorder final : public TextPrinter
{
public:
    // A null target makes every call succeed while the lines are still kept, which IssueReceipt
    // uses when nothing should reach a printer.
    explicit Recorder(TextPrinter *target)
        : m_target(target)
    {}
    // Always available, so the print functions run on it even without a real printer behind it.
    bool available() const override { return true; }
    bool begin(const QString &jobName) override { return !m_target || m_target->begin(jobName); }
    void setFont(const QString &family, int pointSize, bool bold) override
    {
        if (m_target)
            m_target->setFont(family, pointSize, bold);
    }
    bool printLine(const QString &text) override
    {
        // The line is kept before forwarding, so the text stays complete even when the target
        // fails.
        lines.append(text);
        return !m_target || m_target->printLine(text);
    }
    bool end() override { return !m_target || m_target->end(); }

    // Only text lines land here; directive lines reach setFont and are not kept.
    QStringList lines;

private:
    TextPrinter *m_target;
};

} // namespace

// The missing count is width minus the QString length, capped at kMostPadding. For example, "12"
// at width 5 gains 3 blanks. A text as long as the width, or longer, is returned unchanged.
QString PadText(const QString &text, int width, bool rightAligned)
{
    const qsizetype missing = std::min<qsizetype>(kMostPadding, width - text.size());
    if (missing <= 0)
        return text;
    const QString blanks(missing, u' ');
    return rightAligned ? blanks + text : text + blanks;
}

ReceiptSettings ReadReceiptSettings(Session &session)
{
    // The fields not read below keep their declared defaults when 前台设置 has no row or the query
    // fails.
    ReceiptSettings settings;
    db::SqlRun run = db::RunSql(
        session.connections.PrintConnection(),
        QStringLiteral(
            "select top 1 标题1, 标题2, 标题3, 脚注1, 脚注2, 脚注3, 自动打印 from 前台设置 "
            "order by ID"));
    if (run.next()) {
        for (int i = 0; i < 3; ++i) {
            settings.titles[i] = run.value(QStringLiteral("标题%1").arg(i + 1)).toString();
            settings.footnotes[i] = run.value(QStringLiteral("脚注%1").arg(i + 1)).toString();
        }
        settings.autoPrint = run.value(QStringLiteral("自动打印")).toBool();
    }
    const IniFile file(session.folder.settingsFile());
    // The copy count is at least 1, even when the setting is 0 or negative.
    settings.copies = std::max(1, session.settings.receiptCopies);
    // A missing key in the settings file means list prices on the built-in receipt.
    settings.discountedPrices =
        file.readBool(settings::kSystemSection, keys::kPrintDiscountedPrices, false);
    return settings;
}

QString ReceiptTemplatePath(const Session &session)
{
    return QDir(session.folder.home).filePath(QStringLiteral("小票模板.txt"));
}

QString LastReceiptPath(const Session &session)
{
    return QDir(session.folder.home).filePath(QStringLiteral("posdy.tmp"));
}

QString DefaultReceiptTemplate()
{
    // The lines are joined with CRLF, matching the "\r\n" form that FillReceiptTemplate removes
    // for the width line.
    static const char *const kLines[] = {"字体=黑体",
                                         "粗体=开",
                                         "字大小=12",
                                         "        欢迎光临",
                                         "字大小=14",
                                         "字体=隶书",
                                         "  Quoral软件一号店",
                                         "字体=黑体",
                                         "字大小=9",
                                         " 电话：000-00000000",
                                         "日期：%日期% 时间：%时间%",
                                         "操作员：%操作员% ",
                                         "业务员：%业务员%",
                                         "粗体=关",
                                         "单号：%单号%",
                                         "----------------------------",
                                         "商品名称  数量 单价  金额",
                                         "",
                                         "<!--#商品明细=%名称% ",
                                         "字符宽度=4",
                                         " %数量% X %单价% = %折后总额%元",
                                         "-->",
                                         "----------------------------",
                                         "",
                                         "合计数量：%合计数量%",
                                         "记 录 数：%记录数%",
                                         "字大小=12",
                                         "总金额：%总金额%",
                                         "折后总额：%折后总额%",
                                         "字大小=9",
                                         "支付方式：%支付方式%",
                                         "支付金额：%支付金额%",
                                         "字大小=12",
                                         "找      零：%找零%",
                                         "字大小=9",
                                         "",
                                         "<!--#会员信息=",
                                         "名    称：%会员名称%",
                                         "会 员 号：%会员号%",
                                         "会员类型：%会员类型%",
                                         "享受折扣：%享受折扣%",
                                         "本次积分：%本次积分%",
                                         "累计积分：%累计积分%",
                                         "账户余额：%账户余额%",
                                         "-->",
                                         "",
                                         "备注：",
                                         "      如有质量问题，请凭小票退换！",
                                         ""};
    QStringList lines;
    for (const char *line : kLines)
        lines.append(QString::fromUtf8(line));
    return lines.join(QStringLiteral("\r\n"));
}

QString FillReceiptTemplate(const QString &templateText, const ReceiptData &data,
                            const Session &session)
{
    QString text = templateText;
    // The field width: the first "字符宽度=" line; the lines naming it are not printed.
    int width = 0;
    // Only the first 字符宽度= in the text counts. Its value runs to the line's LF, and trimming drops
    // a CR before it, so "字符宽度=4\r\n" gives 4; a value that is not a number gives 0 and no
    // padding.
    const qsizetype widthAt = text.indexOf(kWidthKey);
    if (widthAt >= 0) {
        const qsizetype lineEnd = text.indexOf(u'\n', widthAt);
        bool ok = false;
        width = text.mid(widthAt + kWidthKey.size(),
                         lineEnd < 0 ? -1 : lineEnd - widthAt - kWidthKey.size())
                    .trimmed()
                    .toInt(&ok);
        if (!ok)
            width = 0;
    }
    // The removal matches the exact text 字符宽度= followed by the number and a line break. For width
    // 0, no line is removed.
    if (width > 0) {
        const QString widthLine = kWidthKey + QString::number(width);
        text.remove(widthLine + QStringLiteral("\r\n"));
        text.remove(widthLine + u'\n');
    }

    // Quantity and money columns are formatted with the session's formats and aligned right; all
    // other columns are aligned left.
    static const QStringList kQuantities{QStringLiteral("数量")};
    static const QStringList kMoney{QStringLiteral("单价"), QStringLiteral("原价"),
                                    QStringLiteral("折后总额"), QStringLiteral("折前总额")};
    // The block is taken once, before any expansion, and each sale line fills a fresh copy of it.
    const QString block = BlockText(text, kDetailStart);
    QString details;
    double quantity = 0;
    const db::RowSet &lines = data.lines;
    for (int row = 0; row < lines.rows.size(); ++row) {
        const auto number = [&](const QString &column) {
            return lines.value(row, column).toDouble();
        };
        const double price = number(QStringLiteral("单价"));
        const double listPrice = number(QStringLiteral("原价"));
        // For example, 单价 17 with 原价 20 shows 0.85. A zero list price shows "0" instead of
        // dividing.
        const QString factor = listPrice != 0 ? TrimZeros(FormatNumber(price / listPrice, u"0.00"))
                                              : QStringLiteral("0");
        QString copy = ReplaceAll(block, QStringLiteral("%折扣率%"), PadText(factor, width, false));
        // Every column of the row set can appear as %column% in the block. Date-time values go
        // through DateText, and other text is made inert so that goods data can't change the font.
        for (const QString &column : lines.columns) {
            const QVariant value = lines.value(row, column);
            QString shown;
            if (kQuantities.contains(column))
                shown = PadText(Quantity(session, value.toDouble()), width, true);
            else if (kMoney.contains(column))
                shown = PadText(Money(session, value.toDouble()), width, true);
            else
                shown = PadText(Inert(value.typeId() == QMetaType::QDateTime
                                          ? DateText(value.toDateTime())
                                          : value.toString()),
                                width, false);
            copy = ReplaceAll(copy, u'%' + column + u'%', shown);
        }
        // 合计数量 sums 数量 over all rows.
        quantity += number(QStringLiteral("数量"));
        details += copy;
    }
    // When the template has no detail block, details is dropped and the text stays as it was.
    text = ReplaceBlock(text, kDetailStart, details);

    QString memberBlock = BlockText(text, kMemberStart);
    // For the walk-in customer, the whole member block, markers included, disappears; for members,
    // only the listed fields are filled.
    if (data.customer != keys::kWalkInCustomer)
        memberBlock =
            Fill(memberBlock, {{QStringLiteral("会员名称"), Inert(data.customer)},
                               {QStringLiteral("会员号"), Inert(data.member.memberNumber)},
                               {QStringLiteral("联系人"), Inert(data.member.contact)},
                               {QStringLiteral("会员类型"), Inert(data.member.memberType)},
                               {QStringLiteral("享受折扣"), data.discount},
                               {QStringLiteral("本次积分"), data.pointsThisSale},
                               {QStringLiteral("累计积分"), data.member.points},
                               {QStringLiteral("账户余额"), data.member.balance}});
    else
        memberBlock.clear();
    text = ReplaceBlock(text, kMemberStart, memberBlock);

    // The bill fields are filled last. A field the detail block uses, such as %折后总额% in the
    // default template, has already taken each line's own value by then; it gets the bill total
    // only when the rows lack that column.
    return Fill(text, {{QStringLiteral("操作员"), Inert(data.operatorName)},
                       {QStringLiteral("业务员"), Inert(data.salesman)},
                       {QStringLiteral("日期"), DateText(data.now)},
                       {QStringLiteral("时间"), data.now.toString(QStringLiteral("hh:mm:ss"))},
                       {QStringLiteral("单号"), data.number},
                       {QStringLiteral("记录数"), QString::number(lines.rows.size())},
                       {QStringLiteral("合计数量"), Quantity(session, quantity)},
                       {QStringLiteral("总金额"), data.listTotal},
                       {QStringLiteral("折后总额"), data.due},
                       {QStringLiteral("支付方式"), Inert(data.method)},
                       {QStringLiteral("支付金额"), data.tendered},
                       {QStringLiteral("找零"), data.change}});
}

bool PrintReceiptText(TextPrinter &printer, const QString &text)
{
    // When begin fails, nothing is printed and end is not called.
    if (!printer.begin(QStringLiteral("小票")))
        return false;
    // Every receipt starts in 黑体 9 regular, whatever font the printer had before.
    Font font;
    printer.setFont(font.family, font.pointSize, font.bold);
    bool ok = true;
    for (const QString &line : Lines(text)) {
        if (ApplyDirective(line, &font))
            printer.setFont(font.family, font.pointSize, font.bold);
        else
            ok = printer.printLine(line) && ok;
    }
    return printer.end() && ok;
}

bool PrintBuiltInReceipt(TextPrinter &printer, const ReceiptData &data,
                         const ReceiptSettings &settings, const Session &session)
{
    if (!printer.begin(QStringLiteral("小票")))
        return false;
    bool ok = true;
    const auto font = [&](int size) { printer.setFont(kDefaultFamily, size, false); };
    const auto line = [&](const QString &text) { ok = printer.printLine(text) && ok; };
    font(12);
    line(settings.titles[0]);
    font(9);
    line(settings.titles[1]);
    line(settings.titles[2]);
    line(QStringLiteral("日期:") + DateText(data.now) + QStringLiteral(" 时间:")
         + data.now.toString(QStringLiteral("hh:mm:ss")));
    line(QStringLiteral("单据号:") + data.number);
    line(kRule);
    line(QStringLiteral("商品名称        "));
    line(QStringLiteral(" 编码    数量     单价   金额"));
    const db::RowSet &lines = data.lines;
    // discountedPrices chooses which price is shown, and the line amount is quantity × that price.
    const QString priceColumn =
        settings.discountedPrices ? QStringLiteral("单价") : QStringLiteral("原价");
    for (int row = 0; row < lines.rows.size(); ++row) {
        const auto text = [&](const char *column) {
            return lines.value(row, QString::fromUtf8(column)).toString();
        };
        const double quantity = lines.value(row, QStringLiteral("数量")).toDouble();
        const double price = lines.value(row, priceColumn).toDouble();
        QString first = QStringLiteral(" * ") + text("名称") + QStringLiteral("  ") + text("尺码")
                        + u' ' + text("颜色");
        if (!text("批号").isEmpty())
            first += QStringLiteral("    批号：") + text("批号");
        line(first);
        QString code = text("编码");
        // Only the last five characters of a longer code are printed, e.g. 6901234 shows as 01234
        // padded to 7.
        if (code.size() > 5)
            code = code.right(5);
        line(PadText(code, 7, false)
             + PadText(Quantity(session, quantity) + text("单位") + QStringLiteral(" X ")
                           + Money(session, price) + QStringLiteral("元 "),
                       8, false)
             + PadText(QStringLiteral("="), 2, false) + Money(session, quantity * price)
             + QStringLiteral("元"));
    }
    line(kRule);
    line(QStringLiteral("收银员:") + data.operatorName + QStringLiteral("    记录数:")
         + QString::number(lines.rows.size()));
    if (!data.salesman.isEmpty())
        line(QStringLiteral("业务员：") + data.salesman);
    line({});
    font(12);
    line(QStringLiteral("总金额:") + data.listTotal + QStringLiteral("元"));
    line({});
    line(QStringLiteral("折后金额:") + data.due + QStringLiteral("元"));
    font(9);
    line({});
    line(QStringLiteral("付款方式: ") + data.method);
    line(QStringLiteral("顾客给钱: ") + data.tendered + QStringLiteral("元"));
    line(QStringLiteral("找钱：") + data.change + QStringLiteral("元"));
    if (data.customer != keys::kWalkInCustomer) {
        line({});
        line(QStringLiteral("------  顾客信息  ------"));
        line(QStringLiteral("名    称:") + data.customer);
        line(QStringLiteral("会 员 号:") + data.member.memberNumber);
        line(QStringLiteral("联系人:") + data.member.contact);
        line(QStringLiteral("会员类型:") + data.member.memberType);
        line(QStringLiteral("享受折扣:") + data.discount + QStringLiteral("折"));
        line(QStringLiteral("累计积分:") + data.member.points);
        line(QStringLiteral("帐户余额:") + data.member.balance + QStringLiteral("元"));
    }
    // Every footnote, even an empty one, is printed after a blank line.
    for (const QString &footnote : settings.footnotes) {
        line({});
        line(footnote);
    }
    return printer.end() && ok;
}

bool IssueReceipt(Session &session, const ReceiptData &data, const ReceiptSettings &settings,
                  TextPrinter *printer, QString *text)
{
    // The real printer receives output only when one was given, it is available and autoPrint is
    // set; otherwise the recorder only keeps the text.
    TextPrinter *target = printer && printer->available() && settings.autoPrint ? printer : nullptr;
    Recorder recorder(target);
    bool hasTemplate = false;
    const QString templateText = ReadTextFile(ReceiptTemplatePath(session), &hasTemplate);
    bool printed = true;
    if (hasTemplate) {
        const QString filled = FillReceiptTemplate(templateText, data, session);
        // Only for reprinting: a receipt that cannot be kept is still printed.
        QSaveFile last(LastReceiptPath(session));
        if (last.open(QIODevice::WriteOnly)) {
            last.write(ToGbk(filled));
            last.commit();
        }
        // Only the template path saves a file, which is why ReprintLastReceipt first requires the
        // template.
        printed = PrintReceiptText(recorder, filled);
    } else {
        printed = PrintBuiltInReceipt(recorder, data, settings, session);
    }
    if (text)
        *text = recorder.lines.join(u'\n');
    return printed;
}

bool ReprintLastReceipt(Session &session, TextPrinter &printer)
{
    // The template file must exist even though only the saved receipt is printed.
    if (!QFile::exists(ReceiptTemplatePath(session))) {
        session.prompter->info(QStringLiteral("重打上一单据，请先进入终端设置，开启高级小票模板！"),
                               QStringLiteral("小票重打"));
        return false;
    }
    bool read = false;
    const QString text = ReadTextFile(LastReceiptPath(session), &read);
    if (!read) {
        session.prompter->info(QStringLiteral("还没有可以重打的小票！"),
                               QStringLiteral("小票重打"));
        return false;
    }
    // No message is shown when the printer is unavailable; the call just returns false.
    if (!printer.available())
        return false;
    return PrintReceiptText(printer, text);
}

QList<PreviewLine> ReceiptPreview(const QString &templateText, const Session &session)
{
    // The detail block becomes three fixed placeholder lines, so the preview doesn't depend on
    // sale data.
    QString text =
        ReplaceBlock(templateText, kDetailStart,
                     QStringLiteral("----商品明细----\n----商品明细----\n----商品明细----"));
    // Unlike a real receipt, the member block is always kept and filled with sample values.
    QString member = BlockText(text, kMemberStart);
    member = Fill(member, {{QStringLiteral("会员名称"), QStringLiteral("小王")},
                           {QStringLiteral("会员号"), QStringLiteral("12345678")},
                           {QStringLiteral("会员类型"), QStringLiteral("钻石会员")},
                           {QStringLiteral("享受折扣"), QStringLiteral("0.8")},
                           {QStringLiteral("本次积分"), QStringLiteral("0")},
                           {QStringLiteral("累计积分"), QStringLiteral("2000")},
                           {QStringLiteral("账户余额"), QStringLiteral("0")}});
    text = ReplaceBlock(text, kMemberStart, member);
    const QDateTime now = session.ServerNow();
    // Only the operator and the date and time come from the session; all other fields are sample
    // values.
    text = Fill(text, {{QStringLiteral("操作员"), session.user.userName},
                       {QStringLiteral("业务员"), QStringLiteral("小李")},
                       {QStringLiteral("日期"), DateText(now)},
                       {QStringLiteral("时间"), now.toString(QStringLiteral("hh:mm:ss"))},
                       {QStringLiteral("单号"), QStringLiteral("20140501124800")},
                       {QStringLiteral("记录数"), QStringLiteral("3")},
                       {QStringLiteral("合计数量"), QStringLiteral("1")},
                       {QStringLiteral("总金额"), QStringLiteral("200")},
                       {QStringLiteral("折后总额"), QStringLiteral("150")},
                       {QStringLiteral("支付方式"), QStringLiteral("现金")},
                       {QStringLiteral("支付金额"), QStringLiteral("200")},
                       {QStringLiteral("找零"), QStringLiteral("50")}});
    // The preview always begins with a line of 52 '|' in the default font, before any template
    // line.
    QList<PreviewLine> preview{{QString(52, u'|'), kDefaultFamily, kDefaultPointSize, false}};
    Font font;
    for (const QString &line : Lines(text)) {
        // Directive lines only change the font that is carried to the lines after them.
        if (!ApplyDirective(line, &font))
            preview.append({line, font.family, font.pointSize, font.bold});
    }
    return preview;
}

} // namespace fm::till
