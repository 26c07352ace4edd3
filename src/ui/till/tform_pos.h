#pragma once

#include "core/till/tillsession.h"
#include "tform_xiugaishulian.h"

#include <QHash>
#include <QKeyCombination>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;
class QtReceiptPrinter;
class TillEntryBox;
class TillLabels;

// "前台销售": the full-screen till. It shows a TillSession (the sale in progress, kept on
// the workstation) and forwards the cashier's keys to it: goods are typed or scanned into
// the entry box and looked up after a typing pause or at once on Enter; the commands work
// by their keys wherever the focus is in the window. Closing asks first and keeps the sale
// for the next opening.
class TForm_POS : public QWidget
{
    Q_OBJECT

public:
    // `display` null: no customer display.
    TForm_POS(Session &session, std::unique_ptr<till::CustomerDisplay> display = {},
              QWidget *parent = nullptr);
    ~TForm_POS() override;

    till::TillSession &till() { return *m_till; }
    TillEntryBox *entryBox() const { return m_entry; }
    DataGrid *linesGrid() const { return m_lines; }
    DataGrid *resultsGrid() const { return m_results; }
    QLabel *messagePanel() const { return m_message; }
    QWidget *resultsPanel() const { return m_resultsPanel; }

    // The row of TillSession::lines() selected in the lines grid; -1 for none.
    int currentLine() const;

public slots:
    void settle();
    void hold();
    void recall();
    void deleteLine();
    void clearAll();
    void makeGift();
    void changeQuantity();
    void changeUnit();
    void changePrice();
    void chooseCustomer();
    void openDrawer();
    void changeAttributes();
    void discountLine();
    void newCustomer();
    void discountAll();
    void readMemberCard();
    void reprint();
    // "终端设置": the settings window, whose values the till takes over when it closes.
    void openTerminalSettings();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Command
    {
        QString caption;
        QKeyCombination key;
        const char *name;
        std::function<void(TForm_POS *)> run; // empty: not offered yet
    };
    static QList<Command> Commands();

    QWidget *buildLinesArea();
    QHBoxLayout *buildStatusRow();
    void connectParts();
    QWidget *buildSidePanel();
    QWidget *buildCommandPanel();
    void buildMenus();
    void bindKeys();
    bool runKey(QKeyEvent *event);
    bool gridKey(DataGrid *grid, QKeyEvent *event);

    void showSale();
    void showLines(int keepRow);
    void showPlaceholder();
    void showMessage(const QString &text);
    void showResults(bool shown);
    void showPicture(const QString &goodsName);
    void applyColours();
    void chooseColour(const QString &key, QString &stored);

    void lookup(const QString &text);
    void enterTyped(const QString &text);
    void enterResult(int shownRow);
    void moveIntoGrid();
    void finishCommand();
    void useCustomer(const QString &customer);
    void editLine(TForm_xiugaishulian::Mode mode);
    void applyTerminalSettings(bool pagesSaved);

    Session &m_session;
    till::TillWindowSettings m_settings;
    // Before the till, which prints on it until it goes.
    std::unique_ptr<QtReceiptPrinter> m_printer;
    std::unique_ptr<till::TillSession> m_till;
    TillLabels *m_labels = nullptr;
    TillEntryBox *m_entry = nullptr;
    DataGrid *m_lines = nullptr;
    DataGrid *m_results = nullptr;
    QWidget *m_resultsPanel = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_displayWarning = nullptr;
    QWidget *m_commandPanel = nullptr;
    QCheckBox *m_showHelp = nullptr;
    QCheckBox *m_pictureSwitch = nullptr;
    QHash<int, std::function<void()>> m_keys; // by QKeyCombination::toCombined()
    QString m_lookedUp;                       // the entry text the results belong to
    bool m_hadLines = false;
    bool m_placeholderShown = false; // the message panel shows its own caption
    QTimer m_clock;
};

} // namespace fm::ui

namespace fm::till {

// Opens the till over `parent` (the main window), maximised, after the permission test
// (超市前台销售); a till already open is destroyed first, so there is at most one. The
// customer display follows the window settings. Null when the operator may not use it.
ui::TForm_POS *OpenTill(Session &session, QWidget *parent);

} // namespace fm::till
