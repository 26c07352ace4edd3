#pragma once

#include "core/till/terminalsettings.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// "前台设置": the till's settings of this workstation on four pages, each saved by its own
// "保存" (a refused save is told by core and keeps the window open) and left by "取消";
// either closes the window. "结算后自动开启钱箱" is kept however the window closes. The
// receipt page also edits the receipt template, and previews it once a template file
// exists. Every control has an object name, so tests reach it.
class TForm_QTset : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_QTset(Session &session, QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }
    // True once the receipt, scale or display page was saved (the marker reads "修改"):
    // the till takes those values over when the window has closed.
    bool changed() const;

public slots:
    void saveBasic();
    void saveReceipt();
    void saveScale();
    void saveDisplay();
    // "开启高级模板编辑": shows or hides the template editor.
    void toggleTemplateEditor();
    // "格式预览".
    void previewTemplate();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildBasicPage(const till::BasicTerminalSettings &settings);
    QWidget *buildReceiptPage(const till::ReceiptPageSettings &settings);
    QWidget *buildTemplateEditor(QWidget *page);
    QWidget *buildScalePage(const till::ScaleSettings &settings);
    QWidget *buildDisplayPage(const till::DisplaySettings &settings);
    // The page's "保存" and "取消"; Enter in `lastField` saves.
    QHBoxLayout *pageButtons(QWidget *page, const QString &name, void (TForm_QTset::*save)(),
                             QWidget *lastField);
    bool loadTemplate();
    void markChanged();

    Session &m_session;
    QTabWidget *m_pages = nullptr;
    QList<std::pair<QWidget *, std::function<void()>>> m_enterSaves; // by page index

    QLineEdit *m_shopName = nullptr;
    QComboBox *m_salePrice = nullptr;
    QComboBox *m_listPrice = nullptr;
    QLineEdit *m_discount = nullptr;
    QComboBox *m_unitMode = nullptr;
    QComboBox *m_precision = nullptr;
    QCheckBox *m_dropSmallChange = nullptr;
    QCheckBox *m_drawer = nullptr;

    std::array<QLineEdit *, 3> m_titles{};
    std::array<QLineEdit *, 3> m_footnotes{};
    QCheckBox *m_autoPrint = nullptr;
    QLineEdit *m_copies = nullptr;
    QCheckBox *m_discountedPrices = nullptr;
    QPushButton *m_editLink = nullptr;
    QPushButton *m_previewLink = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    bool m_editorShown = false;
    QLabel *m_marker = nullptr;

    QLineEdit *m_scalePrefix = nullptr;
    QLineEdit *m_codeDigits = nullptr;
    QRadioButton *m_amountOutput = nullptr;
    QRadioButton *m_weightOutput = nullptr;

    QComboBox *m_port = nullptr;
    QComboBox *m_baud = nullptr;
    QCheckBox *m_displayOn = nullptr;
};

} // namespace fm::ui
