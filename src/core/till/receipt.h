#pragma once

#include "core/db/rowset.h"
#include "tillsession.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

namespace fm {

struct Session;

namespace till {

// Where receipts go: a printer that prints text lines in a changeable font. "No printer"
// (available() false) means nothing is printed and the sale goes on.
class TextPrinter
{
public:
    virtual ~TextPrinter() = default;
    virtual bool available() const = 0;
    // A print job; false when it cannot be started.
    virtual bool begin(const QString &jobName) = 0;
    virtual void setFont(const QString &family, int pointSize, bool bold) = 0;
    virtual bool printLine(const QString &text) = 0;
    // Ends the job; false when the printer failed.
    virtual bool end() = 0;
};

// Blanks appended (or, right-aligned, prepended) up to `width`, at most 24 of them.
QString PadText(const QString &text, int width, bool rightAligned);

// The receipt's settings: 前台设置 on the workstation and the settings file.
struct ReceiptSettings
{
    std::array<QString, 3> titles;    // 标题1–3
    std::array<QString, 3> footnotes; // 脚注1–3
    bool autoPrint = false;           // 自动打印
    int copies = 1;                   // 小票打印张数
    bool discountedPrices = false;    // 打印折后价
};
ReceiptSettings ReadReceiptSettings(Session &session);

// Everything a receipt shows of one settled sale.
struct ReceiptData
{
    QString operatorName;
    QString salesman;
    QDateTime now;
    QString number;
    // The sale's lines as the workstation keeps them (临时数据表 columns).
    db::RowSet lines;
    QString listTotal; // the settlement's texts
    QString due;
    QString method;
    QString tendered;
    QString change; // "0" when nothing is due back
    QString customer;
    MemberInfo member; // after the sale
    QString discount;
    QString pointsThisSale;
};

// The program folder's template (小票模板.txt) and the last filled receipt (posdy.tmp).
QString ReceiptTemplatePath(const Session &session);
QString LastReceiptPath(const Session &session);

// The text of a new template, line by line.
QString DefaultReceiptTemplate();

// Fills the template: the "字符宽度=" width, the detail block once per line, the member
// block (dropped for the walk-in customer) and the sale's placeholders. Values taken from
// the sale never act as directives or blocks when the text is printed.
QString FillReceiptTemplate(const QString &templateText, const ReceiptData &data,
                            const Session &session);

// Prints a filled template: lines holding "字大小=", "字体=" or "粗体=" set the font and are
// not printed. False when the printer failed.
bool PrintReceiptText(TextPrinter &printer, const QString &text);

// The built-in receipt, for a shop without a template. False when the printer failed.
bool PrintBuiltInReceipt(TextPrinter &printer, const ReceiptData &data,
                         const ReceiptSettings &settings, const Session &session);

// The receipt of a settled sale: the program folder's template filled (and kept as the
// last receipt for reprinting), else the built-in layout. Printed when 自动打印 is on and a
// printer is available; `text` gets its lines either way. False when the printer failed.
bool IssueReceipt(Session &session, const ReceiptData &data, const ReceiptSettings &settings,
                  TextPrinter *printer, QString *text);

// "重打上一单据": prints the last filled receipt when a template is in use; told otherwise.
// False when nothing was printed.
bool ReprintLastReceipt(Session &session, TextPrinter &printer);

// One line of the settings window's preview and the font it is shown in.
struct PreviewLine
{
    QString text;
    QString family;
    int pointSize = 9;
    bool bold = false;
};
// The template filled with sample values, for the preview: a ruler first, the detail block
// as three marker lines, directives applied and left out.
QList<PreviewLine> ReceiptPreview(const QString &templateText, const Session &session);

} // namespace till
} // namespace fm
