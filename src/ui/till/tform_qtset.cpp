/*
 * Shows the till's terminal settings on four tab pages built from a single read and saves them
 * page by page. The constructor reads all groups with ReadTerminalSettings and hands each one to
 * its page builder, which creates the controls and keeps them in members. pageButtons gives every
 * page its save and cancel buttons and records, in page order, which field's Enter runs that save.
 * Each save gathers its page's controls into a settings struct and closes the dialog only when
 * core accepts it; the receipt, scale and display saves also set the hidden marker that changed()
 * reads, and done stores the drawer choice on every close.
 */
#include "tform_qtset.h"

#include "core/common/gbk.h"
#include "core/startup/session.h"
#include "core/till/keys.h"
#include "core/till/receipt.h"
#include "tform_posyulan.h"
#include "tillwindowtexts.h"
#include "ui/common/formwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace keys = till::keys;
using namespace tilltext;

// The display page offers ports com1 through com16.
constexpr int kPortCount = 16;
constexpr int kShortFieldWidth = 60;
constexpr int kEditorHeight = 200;

// The names the price lists show, in their order; core maps them to price columns.
const QStringList kPriceNames{QStringLiteral("零售价"), QStringLiteral("会员价"),
                              QStringLiteral("批发价")};
// saveBasic stores the chosen text itself, so these captions are what reach core.
const QStringList kPrecisions{QStringLiteral("分"), QStringLiteral("角"), QStringLiteral("元")};
// Rates in bits per second, fastest first; the empty entry leaves the rate to the default.
const QStringList kBaudRates{"256000", "128000", "115200", "57600", "56000", "43000",
                             "38400",  "28800",  "19200",  "9600",  "4800",  "2400",
                             "1200",   "600",    "300",    ""};

QLineEdit *Edit(const QString &name, const QString &text, QWidget *page)
{
    auto *edit = new QLineEdit(text, page);
    edit->setObjectName(name);
    return edit;
}

// Only these characters can be typed; Backspace, Enter and the cursor keys still work.
void Allow(QLineEdit *edit, const QString &pattern)
{
    // The validator is parented to the edit and goes away with it; the pattern must match the
    // whole text, and because it uses "*" an empty field is accepted too.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

// A list without typing unless `typed`; a stored value missing from a typed list is shown
// as it is.
QComboBox *Choice(const char *name, const QStringList &items, const QString &current, QWidget *page,
                  bool typed = false)
{
    auto *box = new QComboBox(page);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(typed);
    box->addItems(items);
    // findText looks for an exact match and gives -1 when there is none. In a list without typing,
    // a missing value leaves the first item selected. In a typed list, a stored port such as
    // "com20" is shown in the edit field without being added to the items.
    const int at = box->findText(current);
    if (at >= 0)
        box->setCurrentIndex(at);
    else if (typed)
        box->setCurrentText(current);
    return box;
}

QCheckBox *Check(const char *name, const QString &text, bool checked, QWidget *page)
{
    auto *box = new QCheckBox(text, page);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

// A short field with its unit after it ("张", "位").
QHBoxLayout *WithUnit(QLineEdit *field, const QString &unit, QWidget *page)
{
    // The fixed width keeps the field short, so the unit label sits right next to it, and the
    // stretch keeps both on the left.
    field->setFixedWidth(kShortFieldWidth);
    auto *row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(new QLabel(unit, page));
    row->addStretch();
    return row;
}

QPushButton *Link(const char *name, const QString &text, QWidget *page)
{
    auto *link = new QPushButton(text, page);
    link->setObjectName(QString::fromLatin1(name));
    link->setFlat(true);
    link->setAutoDefault(false);
    link->setCursor(Qt::PointingHandCursor);
    // The flat, underlined style makes the button look like a link; with autoDefault off, Enter in
    // the dialog does not press it.
    link->setStyleSheet(QStringLiteral("QPushButton { color: blue; text-decoration: underline; "
                                       "border: none; text-align: left; }"));
    return link;
}

} // namespace

TForm_QTset::TForm_QTset(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(kSettingsCaption);
    setModal(true);
    // Every page starts from this one snapshot; saving one page does not reload the others.
    const till::TerminalSettings settings = till::ReadTerminalSettings(session);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->addTab(buildBasicPage(settings.basic), kBasicPage);
    m_pages->addTab(buildReceiptPage(settings.receipt), kReceiptPage);
    m_pages->addTab(buildScalePage(settings.scale), kScalePage);
    m_pages->addTab(buildDisplayPage(settings.display), kDisplayPage);
    m_pages->setCurrentIndex(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    // m_shopName exists only once buildBasicPage has run, so this focus call has to come after the
    // pages are built.
    m_shopName->setFocus();
}

bool TForm_QTset::changed() const
{
    // The hidden marker label also serves as the changed flag: only its text is compared.
    return m_marker->text() == kChanged;
}

QHBoxLayout *TForm_QTset::pageButtons(QWidget *page, const QString &name,
                                      void (TForm_QTset::*save)(), QWidget *lastField)
{
    auto *saveButton = new QPushButton(kSave, page);
    saveButton->setObjectName(QStringLiteral("save") + name);
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, save);
    auto *cancelButton = new QPushButton(kCancel, page);
    cancelButton->setObjectName(QStringLiteral("cancel") + name);
    cancelButton->setAutoDefault(false);
    // Cancel goes through reject and therefore through done, so the drawer choice is still
    // written.
    connect(cancelButton, &QPushButton::clicked, this, &TForm_QTset::reject);
    // keyPressEvent looks this list up by tab index, so pages have to call pageButtons once each,
    // in the order they are added to m_pages; the constructor builds and adds them one after
    // another, which keeps the two orders the same.
    m_enterSaves.append({lastField, [this, save] { (this->*save)(); }});
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(saveButton);
    row->addWidget(cancelButton);
    return row;
}

// Outside network mode the till always sells in the main unit.
QWidget *TForm_QTset::buildBasicPage(const till::BasicTerminalSettings &settings)
{
    auto *page = new QWidget;
    m_shopName = Edit(QStringLiteral("shopName"), settings.shopName, page);
    m_salePrice =
        Choice("salePrice", kPriceNames, till::PriceNameOfColumn(settings.salePriceColumn), page);
    m_listPrice =
        Choice("listPrice", kPriceNames, till::PriceNameOfColumn(settings.listPriceColumn), page);
    m_discount = Edit(QStringLiteral("defaultDiscount"), settings.defaultDiscount, page);
    Allow(m_discount, QStringLiteral("[0-9.]*"));
    // Outside network mode the box offers only the main-unit mode and is disabled, yet saveBasic
    // still reads it, so a save there writes the main-unit mode over whatever was stored.
    const bool network = m_session.edition.isNetwork();
    m_unitMode = Choice("unitMode", {kMainUnitMode, keys::kOtherUnitMode},
                        network ? settings.unitMode : kMainUnitMode, page);
    m_unitMode->setEnabled(network);
    m_precision = Choice("precision", kPrecisions, settings.precision, page);
    m_dropSmallChange = Check("dropSmallChange", kDropSmallChange, settings.dropSmallChange, page);
    m_drawer = Check("drawerAfterSettle", kDrawerAfterSettle, settings.drawerAfterSettle, page);

    auto *fields = new QFormLayout;
    fields->addRow(kShopName, m_shopName);
    fields->addRow(kSalePrice, m_salePrice);
    fields->addRow(kListPrice, m_listPrice);
    fields->addRow(kDefaultDiscount, m_discount);
    fields->addRow(kUnitMode, m_unitMode);
    fields->addRow(kPrecision, m_precision);
    fields->addRow(m_dropSmallChange);
    fields->addRow(m_drawer);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(
        pageButtons(page, QStringLiteral("Basic"), &TForm_QTset::saveBasic, m_drawer));
    return page;
}

QWidget *TForm_QTset::buildReceiptPage(const till::ReceiptPageSettings &settings)
{
    auto *page = new QWidget;
    auto *fields = new QFormLayout;
    // There are three titles and three footnotes, to match the fixed arrays; the labels count from
    // 1, so m_titles[0] is shown as title 1.
    for (int i = 0; i < 3; ++i) {
        m_titles[i] = Edit(QStringLiteral("title%1").arg(i + 1), settings.titles[i], page);
        fields->addRow(TitleLabel(i + 1), m_titles[i]);
    }
    for (int i = 0; i < 3; ++i) {
        m_footnotes[i] = Edit(QStringLiteral("footnote%1").arg(i + 1), settings.footnotes[i], page);
        fields->addRow(FootnoteLabel(i + 1), m_footnotes[i]);
    }
    m_autoPrint = Check("autoPrint", kAutoPrint, settings.autoPrint, page);
    fields->addRow(m_autoPrint);
    m_copies = Edit(QStringLiteral("copies"), settings.copies, page);
    Allow(m_copies, QStringLiteral("[0-9]*"));
    fields->addRow(kCopies, WithUnit(m_copies, kCopiesUnit, page));
    m_discountedPrices =
        Check("discountedPrices", kDiscountedPrices, settings.discountedPrices, page);
    fields->addRow(m_discountedPrices);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    // Stretch factor 1 gives the template editor the page's spare height.
    layout->addWidget(buildTemplateEditor(page), 1);
    // The marker starts with the unchanged text and stays hidden; markChanged only changes its
    // text. The scale and display saves also use it, so it has to exist before any save can run.
    m_marker = new QLabel(kUnchanged, page);
    m_marker->setObjectName(QStringLiteral("changedMarker"));
    m_marker->hide();
    layout->addWidget(m_marker);
    layout->addLayout(
        pageButtons(page, QStringLiteral("Receipt"), &TForm_QTset::saveReceipt, m_copies));
    return page;
}

// The links share one place: "格式预览" is shown exactly when "开启高级模板编辑" is not,
// which is once a template file exists (its editor is then always shown, and every save
// rewrites the file). The editor starts with the default template.
QWidget *TForm_QTset::buildTemplateEditor(QWidget *page)
{
    auto *box = new QWidget(page);
    m_editLink = Link("templateEditing", kTemplateEditing, box);
    connect(m_editLink, &QPushButton::clicked, this, &TForm_QTset::toggleTemplateEditor);
    m_previewLink = Link("templatePreview", kTemplatePreview, box);
    connect(m_previewLink, &QPushButton::clicked, this, &TForm_QTset::previewTemplate);
    m_editor = new QPlainTextEdit(box);
    m_editor->setObjectName(QStringLiteral("templateEditor"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A template has no use for tab characters; Tab moves on to the buttons.
    m_editor->setTabChangesFocus(true);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setMinimumHeight(kEditorHeight);
    // The default text is set before loadTemplate, which replaces it only after a successful read.
    m_editor->setPlainText(till::DefaultReceiptTemplate());

    const bool hasTemplate = loadTemplate();
    // m_editorShown also decides whether saveReceipt sends the editor's text. m_discountedPrices
    // is created by buildReceiptPage before this builder is called, so it can be hidden here when
    // a template file exists.
    m_editorShown = hasTemplate;
    m_editor->setVisible(hasTemplate);
    m_editLink->setVisible(!hasTemplate);
    m_previewLink->setVisible(hasTemplate);
    m_discountedPrices->setVisible(!hasTemplate);

    auto *links = new QHBoxLayout;
    links->addWidget(m_editLink);
    links->addWidget(m_previewLink);
    links->addStretch();
    auto *layout = new QVBoxLayout(box);
    // Zero margins line the box up with the form fields above it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(links);
    layout->addWidget(m_editor, 1);
    return box;
}

// True when the template file exists; a file that cannot be read leaves the editor's text.
bool TForm_QTset::loadTemplate()
{
    QFile file(till::ReceiptTemplatePath(m_session));
    if (!file.exists())
        return false;
    if (file.open(QIODevice::ReadOnly)) {
        QString text = DecodeTextFile(file.readAll());
        // Windows line endings become single newlines, so each line shows in the editor with one
        // line break.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_editor->setPlainText(text);
    }
    return true;
}

QWidget *TForm_QTset::buildScalePage(const till::ScaleSettings &settings)
{
    auto *page = new QWidget;
    m_scalePrefix = Edit(QStringLiteral("scalePrefix"), settings.prefix, page);
    // The prefix is capped at two characters but, unlike the code digits, has no validator, so any
    // character can be typed.
    m_scalePrefix->setMaxLength(2);
    m_scalePrefix->setFixedWidth(kShortFieldWidth);
    m_codeDigits = Edit(QStringLiteral("codeDigits"), settings.codeDigits, page);
    m_codeDigits->setMaxLength(2);
    Allow(m_codeDigits, QStringLiteral("[0-9]*"));
    m_amountOutput = new QRadioButton(kAmountOutput, page);
    m_amountOutput->setObjectName(QStringLiteral("amountOutput"));
    // Each button is checked only on an exact match; a stored output that matches neither leaves
    // both unchecked.
    m_amountOutput->setChecked(settings.output == keys::kAmountOutput);
    m_weightOutput = new QRadioButton(kWeightOutput, page);
    m_weightOutput->setObjectName(QStringLiteral("weightOutput"));
    m_weightOutput->setChecked(settings.output == keys::kWeightOutput);

    auto *prefixRow = new QHBoxLayout;
    prefixRow->addWidget(m_scalePrefix);
    prefixRow->addWidget(new QLabel(kScalePrefixNote, page));
    prefixRow->addStretch();
    auto *fields = new QFormLayout;
    fields->addRow(kScalePrefix, prefixRow);
    fields->addRow(kCodeDigits, WithUnit(m_codeDigits, kCodeDigitsUnit, page));
    fields->addRow(m_amountOutput);
    fields->addRow(m_weightOutput);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(
        pageButtons(page, QStringLiteral("Scale"), &TForm_QTset::saveScale, m_weightOutput));
    return page;
}

// Port and rate can also be typed: a port may be a device path as well as "comN".
QWidget *TForm_QTset::buildDisplayPage(const till::DisplaySettings &settings)
{
    auto *page = new QWidget;
    QStringList ports;
    for (int i = 1; i <= kPortCount; ++i)
        ports.append(QStringLiteral("com%1").arg(i));
    m_port = Choice("displayPort", ports, settings.port, page, true);
    // A rate that is not in the list, such as "14400", is shown as typed.
    m_baud = Choice("displayBaud", kBaudRates, settings.baud, page, true);
    m_displayOn = Check("displayOn", kDisplaySwitch, settings.on, page);
    auto *fields = new QFormLayout;
    fields->addRow(kDisplayPort, m_port);
    fields->addRow(kDisplayBaud, m_baud);
    fields->addRow(m_displayOn);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(
        pageButtons(page, QStringLiteral("Display"), &TForm_QTset::saveDisplay, m_displayOn));
    return page;
}

void TForm_QTset::saveBasic()
{
    till::BasicTerminalSettings settings;
    settings.shopName = m_shopName->text();
    // PriceColumnOfName turns the chosen caption back into the column that PriceNameOfColumn
    // showed when the page was built.
    settings.salePriceColumn = till::PriceColumnOfName(m_salePrice->currentText());
    settings.listPriceColumn = till::PriceColumnOfName(m_listPrice->currentText());
    settings.defaultDiscount = m_discount->text();
    settings.unitMode = m_unitMode->currentText();
    settings.precision = m_precision->currentText();
    settings.dropSmallChange = m_dropSmallChange->isChecked();
    settings.drawerAfterSettle = m_drawer->isChecked();
    // The basic page sets no marker, so changed() stays false after saving it.
    if (till::SaveBasicTerminalSettings(m_session, settings))
        accept();
}

void TForm_QTset::saveReceipt()
{
    till::ReceiptPageSettings settings;
    for (int i = 0; i < 3; ++i) {
        settings.titles[i] = m_titles[i]->text();
        settings.footnotes[i] = m_footnotes[i]->text();
    }
    settings.autoPrint = m_autoPrint->isChecked();
    settings.copies = m_copies->text();
    settings.discountedPrices = m_discountedPrices->isChecked();
    // A hidden editor sends no template text, so templateText keeps its default; hiding the editor
    // with the link before saving leaves the template out of the save.
    if (m_editorShown)
        settings.templateText = m_editor->toPlainText();
    // On a refusal the window stays open and the marker is left unchanged.
    if (!till::SaveReceiptPageSettings(m_session, settings))
        return;
    // The marker is set before accept, so changed() already reads true when exec returns to the
    // caller.
    markChanged();
    accept();
}

void TForm_QTset::saveScale()
{
    till::ScaleSettings settings;
    settings.prefix = m_scalePrefix->text();
    settings.codeDigits = m_codeDigits->text();
    // If neither button is checked, settings.output keeps its default.
    if (m_amountOutput->isChecked())
        settings.output = keys::kAmountOutput;
    else if (m_weightOutput->isChecked())
        settings.output = keys::kWeightOutput;
    if (!till::SaveScaleSettings(m_session, settings))
        return;
    markChanged();
    accept();
}

void TForm_QTset::saveDisplay()
{
    till::DisplaySettings settings;
    settings.port = m_port->currentText();
    settings.baud = m_baud->currentText();
    settings.on = m_displayOn->isChecked();
    if (!till::SaveDisplaySettings(m_session, settings))
        return;
    markChanged();
    accept();
}

void TForm_QTset::markChanged()
{
    m_marker->setText(kChanged);
}

void TForm_QTset::toggleTemplateEditor()
{
    // Hiding the editor keeps its text, but saveReceipt then leaves that text out.
    m_editorShown = !m_editorShown;
    m_editor->setVisible(m_editorShown);
    if (m_editorShown)
        m_editor->setFocus();
}

void TForm_QTset::previewTemplate()
{
    // The preview is built from the editor's current text, even if it has not been saved; the
    // dialog lives on the stack and exec blocks until it closes.
    TForm_posyulan preview(till::ReceiptPreview(m_editor->toPlainText(), m_session), this);
    preview.exec();
}

// The drawer choice is kept whichever way the window closes; a settings file that cannot
// be written has been told by then and does not keep the window open.
void TForm_QTset::done(int result)
{
    // This runs for accept and reject alike, so after saveBasic the drawer choice is written a
    // second time; the result of this write is not checked.
    till::SaveDrawerAfterSettle(m_session, m_drawer->isChecked());
    QDialog::done(result);
}

void TForm_QTset::keyPressEvent(QKeyEvent *event)
{
    // value() returns a pair of a null widget and an empty function for an index that has no
    // entry, and the null check below then skips Enter handling.
    const auto &[lastField, save] = m_enterSaves.value(m_pages->currentIndex());
    // When EnterMovesOn handles the key, the event ends here; anything else goes to QDialog's own
    // handling, where Escape rejects.
    if (lastField && EnterMovesOn(this, event, lastField, save))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace fm::ui
