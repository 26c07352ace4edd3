#pragma once

#include "core/db/runner.h"
#include "doctypes.h"
#include "goodssearch.h"
#include "posting.h"
#include "settlementform.h"
#include "workingcopy.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace fm {

struct Session;

// The captions of the entry window that differ by type.
struct EntryCaptions
{
    QString counterpart = QStringLiteral("客户名称：");
    QString price = QStringLiteral("售 价：");
    QString date = QStringLiteral("销售日期：");
    QString warehouse = QStringLiteral("出货仓库：");
    QString handler = QStringLiteral("业 务 员：");
    bool counterpartShown = true;
};
EntryCaptions CaptionsFor(const QString &type);

// The goods being entered: taken from the search, waiting for quantity and price.
struct CurrentGoods
{
    DocumentLine line;        // everything but quantity; price and list price preset
    QStringList units;        // the goods' units, its main unit first
    QStringList priceChoices; // the price box's list
};

// What the counterpart brings to pricing and printing.
struct CustomerContext
{
    bool known = false;        // held in 对象管理 under the kind
    double discountFactor = 1; // of the customer's member type
    double points = 0;
    double balance = 0;
    QString contact, address, telephone;
};

// The document being entered in an entry window, without the widgets: header, lines,
// totals and every command of the window. Lines are kept in the window's order; the
// working copy on the workstation is rewritten by the commands that need it (hold, post,
// print, close), so an unfinished document survives the window.
class DocumentSession : public QObject
{
    Q_OBJECT

public:
    // Document: the general entry window (sequential or time-based numbers, held documents
    // of every operator with the right). SalesEntry: the sales entry window (time-based
    // numbers, the working copy cleared on opening, only the operator's own held documents,
    // the price re-read when a line's unit changes).
    enum class Flavor { Document, SalesEntry };

    DocumentSession(Session &session, const DocumentType &type, Flavor flavor = Flavor::Document,
                    QObject *parent = nullptr);

    Session &session() { return m_session; }
    const DocumentType &type() const { return m_type; }
    Flavor flavor() const { return m_flavor; }
    EntryCaptions captions() const { return CaptionsFor(m_type.name); }

    // Header.
    const DocumentHeader &header() const { return m_header; }
    QStringList warehouses() const;
    QStringList vehicles() const;
    bool dateEditable() const; // 允许补单
    void setDate(const QDateTime &date);
    void setWarehouse(const QString &warehouse);
    void setAddress(const QString &address);
    void setTelephone(const QString &telephone);
    void setHandler(const QString &handler);
    void setVehicle(const QString &vehicle);
    void setDeliveryStatus(const QString &status);
    // Trims the name, loads the customer context and the note shown when the counterpart
    // is not on file yet.
    void setCounterpart(const QString &name);
    QString counterpartNote() const { return m_counterpartNote; }
    const CustomerContext &customer() const { return m_customer; }
    // The choosers of "End" and "Home".
    QString counterpartChooserCaption() const;
    QString handlerChooserCaption() const;
    db::RowSet counterpartChoices() const;
    db::RowSet handlerChoices() const;
    // Clicking the number: refused (and told) when another document uses the new one.
    bool changeNumber(const QString &number);

    // Goods search by code, barcode, pinyin initials, name or batch; when nothing matches,
    // a garment barcode (goods code + colour and size codes) is tried.
    db::RowSet searchGoods(const QString &text) const;
    // Takes a row of the search. Refused (and told) when the document needs a counterpart
    // first. With barcode quick entry on the goods goes straight into the lines.
    bool takeGoods(const db::RowSet &rows, int row);
    const std::optional<CurrentGoods> &current() const { return m_current; }
    void setQuickEntry(bool on) { m_quickEntry = on; }
    bool quickEntry() const { return m_quickEntry; }
    // The current goods takes its colours and sizes from a batch grid.
    bool needsColourSizeEntry() const;
    QStringList colourChoices() const;
    QStringList sizeChoices() const;
    // The current goods' colour and size group names; empty without a current goods.
    QString colourGroupName() const;
    QString sizeGroupName() const;
    // Adds one line per (colour, size) with a positive quantity, from the current goods.
    void addColourSizeLines(const QList<std::tuple<QString, QString, double>> &quantities);
    // Another unit of the current goods: its prices fill the price list, the first is taken.
    void chooseUnit(const QString &unit);
    bool priceEditable() const; // a sale's price needs 销售时允许修改售价
    // Enter in the price box: checks the goods, the quantity and (outbound) the stock, asks
    // when short, and appends the line. False when nothing was added; after a No to the
    // stock question the goods is dropped, so entry starts again at the goods field.
    bool addCurrentLine(const QString &quantityText, const QString &priceText);

    // Lines.
    const QList<DocumentLine> &lines() const { return m_lines; }
    static const QStringList &LineColumns();
    bool isReadOnlyColumn(const QString &column) const;
    QString lineText(int row, const QString &column) const;
    // Writes a cell; false (nothing changed) for a read-only column or an unreadable number.
    bool setLineText(int row, const QString &column, const QString &text);
    // The drop-down of a cell (units, warehouses, the goods' stock attributes); empty when
    // the column has none.
    QStringList cellChoices(int row, const QString &column) const;
    // A goods typed into a line's name cell and found by the search: the line takes its
    // name, code, category, unit, specification, prices (the sale price with the member
    // discount, the purchase price from suppliers), shelf life and flags, in the header's
    // warehouse. The quantity stays.
    void fillLineFromGoods(int row, const db::RowSet &rows, int index);
    void deleteLine(int row);
    // Appends lines read elsewhere (a spreadsheet import).
    void addLines(const QList<DocumentLine> &lines);
    double totalQuantity() const;
    double totalAmount() const;
    QString footerText() const;

    // Commands.
    void newDocument();
    WorkingCopySave saveWorkingCopy();
    bool hold();
    std::optional<db::RowSet> heldDocuments() const;
    bool retrieve(const QString &number);
    // "过账存档 F12": runs the settlement dialog through `showDialog` and posts on
    // confirmation, or discards the document when it is voided there. True when posted.
    using SettlementDialog = std::function<SettlementForm::Outcome(SettlementForm &)>;
    bool settleAndPost(const SettlementDialog &showDialog);
    // "存 档" and "审核过帐".
    bool postWithoutSettlement();
    // Called after a successful posting with the document as it was posted, for printing
    // when 后台过账自动打印 is on.
    std::function<void(const WorkingDocument &)> printAfterPosting;
    // The close question; true when the window may close (the working copy is kept, or the
    // operator accepted losing the document when it could not be kept).
    bool mayClose();
    // The document as the window shows it, for printing and saving.
    WorkingDocument document() const { return {m_header, m_lines}; }

signals:
    void changed();

private:
    // The right to post and the document's values, told when refused.
    bool mayPost(const Settlement *settlement);
    bool post(const Settlement *settlement);
    void loadCustomer();
    void loadDocument(const WorkingDocument &document);
    std::optional<double> lastPriceTo(const QString &goods, const QString &unit) const;
    QStringList unitPrices(const QString &goods, const QString &unit) const;
    void addQuickLine(const DocumentLine &line);
    bool requireCounterpart();
    bool isSale() const { return m_type.isSale(); }
    bool isSaleOrReturn() const { return m_type.isSaleOrReturn(); }
    bool isPurchaseOrReturn() const { return m_type.isPurchaseOrReturn(); }

    Session &m_session;
    DocumentType m_type;
    Flavor m_flavor;
    DocumentHeader m_header;
    int m_sequence = 0;
    Numbering m_numbering = Numbering::Automatic;
    QList<DocumentLine> m_lines;
    CustomerContext m_customer;
    QString m_counterpartNote;
    std::optional<CurrentGoods> m_current;
    bool m_quickEntry = false;
};

} // namespace fm
