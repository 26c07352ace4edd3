#pragma once

#include "core/db/rowset.h"
#include "core/documents/settlementform.h"
#include "core/documents/workingcopy.h"
#include "countersale.h"
#include "display.h"
#include "lookup.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace fm {

struct Session;

namespace till {

// The till window's own settings (setinfo.dll, section 系统设置), read when it opens.
struct TillWindowSettings
{
    bool onlyContact = false;      // 前台销售只显示联系人
    bool showPictures = false;     // POS前台自动显示图片
    bool drawerAfterSettle = true; // 结算后自动开启钱箱
    QString defaultWarehouse;      // 默认仓库; empty: the last warehouse listed
    QString shopName = QStringLiteral("一号门店");
    QString backgroundColour = QStringLiteral("clBlack"); // colour names as stored
    QString textColour = QStringLiteral("clWhite");
    bool displayOn = false;
    QString displayPort = QStringLiteral("com1");
    int displayBaud = 2400;
};
TillWindowSettings ReadTillWindowSettings(const Session &session);
// One value of the section; false when the settings file cannot be written.
bool WriteTillSetting(const Session &session, const QString &key, const QString &value);
// The customer display the settings name: on the serial port with its rate, or none.
std::unique_ptr<CustomerDisplay> OpenCustomerDisplay(const TillWindowSettings &settings);

// What the till shows of its customer. Figures are texts in the quantity format without
// trailing zeros; the walk-in customer (or one not on file) has 帐户余额 and 累计积分 "0" and
// the default discount.
struct MemberInfo
{
    QString balance = QStringLiteral("0"); // stored value: minus 结余
    QString points = QStringLiteral("0");  // 积分
    QString contact;                       // 联系人
    QString discount;                      // factor on discount-taking goods
    QString memberType;                    // 会员类型
    QString memberNumber;                  // 会员号
};
// A member type without a discount row gives the default discount, never 0.
MemberInfo LoadMemberInfo(Session &session, const QString &customer);

// The sale in progress at the till, without the widgets: the draft kept on the workstation
// (so a closed window or a crash resumes it), the look-up, every line command, the
// customer, hold and recall, salesman and warehouse, and the customer display. Every
// refusal and question goes through the session's prompter; the red message-panel texts
// come as message().
class TillSession : public QObject
{
    Q_OBJECT

public:
    // Resumes the workstation's unfinished sale when there is one, else starts a new one.
    // `display` null: no customer display.
    TillSession(Session &session, std::unique_ptr<CustomerDisplay> display = {},
                QObject *parent = nullptr);
    ~TillSession() override;

    Session &session() { return m_session; }
    const LookupSettings &lookupSettings() const { return m_lookupSettings; }

    // Labels.
    const QString &number() const { return m_number; }
    const QString &customer() const { return m_customer; }
    const MemberInfo &member() const { return m_member; }
    // The factor on discount-taking goods: the customer's, or the whole-bill discount.
    const QString &discount() const { return m_discount; }
    const QString &salesman() const { return m_salesman; }
    const QString &warehouse() const { return m_warehouse; }
    const QString &preparer() const { return m_preparer; }
    // Σ quantity × list price and Σ quantity × price, in the money format.
    QString listTotal() const;
    QString dueTotal() const;
    double dueAmount() const;
    double listAmount() const;

    // The lines of the sale in entry order, with 金额 = 数量 × 单价.
    const db::RowSet &lines() const { return m_lines; }

    // Look-up and entry. The results stay until the next look-up.
    const LookupResult &lookup(const QString &entry);
    const LookupResult &results() const { return m_results; }
    // Adds a result row to the sale (merging it into a line of the same goods, warehouse,
    // unit and attributes) and re-prices. False when there is no such row (the not-found
    // text is sent as message()) or the workstation's database failed (told).
    bool enter(int resultRow);
    QString notFoundText() const;

    // Line commands, on a row of lines(); each does nothing for a row that does not exist.
    bool changeQuantity(int row, const QString &text);
    QStringList unitChoices(int row) const;
    // The unit and quantity are written; the prices follow the unit's row, or stay (told)
    // when the unit has none; then the sale is re-priced.
    bool changeUnit(int row, const QString &unit, const QString &quantityText);
    // Needs 销售时允许修改售价 (told when missing).
    bool mayChangePrice();
    bool changePrice(int row, const QString &text);
    bool makeGift(int row);     // asks first
    bool deleteLine(int row);   // asks first
    bool clearAll();            // asks first, then starts a new sale
    bool discountLine(int row); // right, then the factor through an input box
    bool discountAll();         // right, then the factor through an input box
    QStringList colourChoices(int row) const;
    QStringList sizeChoices(int row) const;
    bool changeAttributes(int row, const QString &colour, const QString &size);
    // The line's price ÷ list price as the 折扣 column shows it.
    QString lineDiscountText(int row) const;

    // Customer.
    db::RowSet customerChoices() const;
    // True when the customer is protected by a consumption password.
    bool needsConsumptionPassword(const QString &customer) const;
    // Checks the typed password (a wrong one is told); a password still kept in clear from
    // older versions is accepted once and stored as a digest.
    bool checkConsumptionPassword(const QString &customer, const QString &typed);
    // Makes the customer current: member figures, prices, totals, display.
    void setCustomer(const QString &customer);
    // The customer of a member number read from a card; empty (and the not-found text sent
    // as message()) when there is none.
    QString customerOfMemberNumber(const QString &memberNumber);

    // Salesman and warehouse.
    QStringList salesmen() const { return m_salesmen; }
    void reloadSalesmen();
    void setSalesman(const QString &name);
    // Ctrl+F1 … Ctrl+F10: entry `index` (0-based) of the list, or none when it is shorter.
    void setSalesmanByIndex(int index);
    QStringList warehouses() const { return m_warehouses; }
    // The operator's own warehouse fixes the choice.
    bool warehouseFixed() const { return m_warehouseFixed; }
    void setWarehouse(const QString &name);

    // Hold and recall. A new sale whose number another till has held meanwhile is held
    // under the next free number.
    bool hold();
    // Replaces the sale in progress (without asking) by the held sale `number`.
    bool recall(const QString &number);

    // "开钱箱": the operator's own login password; a wrong one is told.
    bool checkDrawerPassword(const QString &typed);
    // Sends the drawer its pulse; false when there is no drawer or it failed (not told: a
    // drawer that does not open is seen at once).
    bool openDrawer();

    // The receipt printer and the cash drawer; none at first (nothing printed, no drawer).
    // The printer stays the caller's.
    void setReceiptPrinter(TextPrinter *printer) { m_printer = printer; }
    void setDrawer(std::unique_ptr<ByteSink> drawer);
    // "重打上一单据".
    bool reprint();

    // Settles the sale through the settlement dialog's front-counter mode: the amount due
    // rounded as set, the member card offered first when the stored value covers it, then
    // SettleCounterSale; a voided sale is dropped. True when posted (a new sale has started,
    // with the same salesman).
    using SettlementDialog = std::function<SettlementForm::Outcome(SettlementForm &)>;
    bool settle(const SettlementDialog &showDialog);
    // The last settlement's outcome (its receipt text, change and number).
    const CounterSaleResult &lastSale() const { return m_lastSale; }

    // The display's state (false after a failed send).
    bool displayConnected() const;
    // After the terminal settings changed: another display (null: none), the look-up's
    // scale and search settings read again.
    void setDisplay(std::unique_ptr<CustomerDisplay> display);
    void reloadLookupSettings();
    QString terminalNumber() const;

signals:
    void changed();
    // A text for the red message panel (goods or member number not found).
    void message(const QString &text);

private:
    void resume();
    void reset();
    // Re-reads the lines, sends the total to the display and tells the window.
    void refresh();
    bool writeHeader();
    // The sale as written on the workstation, for holding and posting; told when it cannot
    // be read.
    std::optional<WorkingDocument> draft();
    bool hasLine(int row) const;
    // Σ 数量 × the price column over the lines.
    double linesTotal(const QString &priceColumn) const;
    QString lineText(int row, const QString &column) const;
    // Writes columns of a line (names of this file's own choosing) and stamps the header.
    bool updateLine(int row, const QList<std::pair<QString, QVariant>> &values);
    void reprice();
    void takeCustomer(const QString &customer);
    void loadWarehouses();

    Session &m_session;
    LookupSettings m_lookupSettings;
    std::unique_ptr<CustomerDisplay> m_display;
    QString m_number;
    // The held sale this one was recalled from: the only held copy its hold may replace.
    QString m_recalled;
    QString m_customer;
    MemberInfo m_member;
    QString m_discount;
    QString m_salesman;
    QString m_warehouse;
    QString m_preparer;
    QStringList m_salesmen;
    QStringList m_warehouses;
    bool m_warehouseFixed = false;
    db::RowSet m_lines;
    LookupResult m_results;
    TextPrinter *m_printer = nullptr;
    std::unique_ptr<ByteSink> m_drawer;
    CounterSaleResult m_lastSale;
};

} // namespace till
} // namespace fm
