/*
 * Builds the document entry window on DocumentEntryWindow. The header holds the number, date,
 * warehouse and preparer, a counterpart panel, and a delivery panel for types that track delivery.
 * It also adds the line grid using the layout stored under the document type's name, the command
 * bar and a context menu. Header widgets write each change straight into the document session, and
 * showHeader and fillLists redraw them from it. The number is a flat button over a line editor in
 * a stacked widget, switched by editNumber and commitNumber. Context menu commands open the
 * attributes, field settings and default price windows and import lines from a spreadsheet.
 */
#include "tform_danju.h"

#include "core/common/prompter.h"
#include "core/documents/entrysettings.h"
#include "core/documents/messages.h"
#include "core/printing/messages.h"
#include "core/startup/session.h"
#include "linegrid.h"
#include "tform_qtsx.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = documents::messages;

TForm_DanJu::TForm_DanJu(Session &session, const DocumentType &type, QWidget *parent)
    : DocumentEntryWindow(session, type, DocumentSession::Flavor::Document,
                          GoodsEntryRow::Style::InlineList, parent)
{
    setWindowTitle(msg::kEntryWindowCaption);
    // The layout key is the type's name, so each document type keeps its own column layout,
    // starting from every line column.
    lineGrid()->loadLayout(type.name, LineGrid::AllColumns());
    addCommands();
    addPopupCommands();
    arrange(buildHeader());
}

QWidget *TForm_DanJu::buildHeader()
{
    // The counterpart panel is always built but hidden when the type does not show it. The
    // delivery panel is built only when the type tracks delivery, so m_delivery is left unset
    // otherwise; showHeader checks it before use.
    const EntryCaptions captions = document().captions();
    auto *header = new QWidget(this);
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *first = new QHBoxLayout;
    first->addWidget(new QLabel(msg::kNumberLabel, header));
    first->addWidget(buildNumber());
    first->addWidget(new QLabel(captions.date, header));
    first->addWidget(m_date);
    first->addWidget(new QLabel(captions.warehouse, header));
    first->addWidget(m_warehouse);
    first->addWidget(new QLabel(msg::kPreparerLabel, header));
    m_preparer = new QLabel(header);
    m_preparer->setObjectName(QStringLiteral("preparer"));
    first->addWidget(m_preparer);
    first->addStretch();
    layout->addLayout(first);

    QWidget *counterpart = buildCounterpartPanel();
    counterpart->setVisible(captions.counterpartShown);
    layout->addWidget(counterpart);

    auto *last = new QHBoxLayout;
    m_note = new QLabel(header);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setStyleSheet(QStringLiteral("color: red;"));
    // With stretch 1, the red counterpart note takes all the width the delivery panel leaves.
    last->addWidget(m_note, 1);
    if (document().type().tracksDelivery)
        last->addWidget(buildDeliveryPanel());
    layout->addLayout(last);
    return header;
}

// The number reads like a label; a click (or Enter on it) opens an editor over it.
QWidget *TForm_DanJu::buildNumber()
{
    // Page order matters: the label is added first and shown by default, and the editor replaces
    // it only in editNumber.
    m_number = new QStackedWidget(this);
    m_numberLabel = new QPushButton(m_number);
    m_numberLabel->setObjectName(QStringLiteral("number"));
    m_numberLabel->setFlat(true);
    // Click focus keeps the label out of the tab chain.
    m_numberLabel->setFocusPolicy(Qt::ClickFocus);
    connect(m_numberLabel, &QPushButton::clicked, this, &TForm_DanJu::editNumber);
    m_numberEditor = new QLineEdit(m_number);
    m_numberEditor->setObjectName(QStringLiteral("numberEditor"));
    connect(m_numberEditor, &QLineEdit::editingFinished, this, &TForm_DanJu::commitNumber);
    m_number->addWidget(m_numberLabel);
    m_number->addWidget(m_numberEditor);
    m_number->setFixedWidth(170);
    // Both pages get the editor's height, so switching pages does not change the header's height.
    m_number->setFixedHeight(m_numberEditor->sizeHint().height());
    return m_number;
}

QWidget *TForm_DanJu::buildCounterpartPanel()
{
    const EntryCaptions captions = document().captions();
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("counterpartPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_address = new QLineEdit(panel);
    m_address->setObjectName(QStringLiteral("address"));
    // The address is written only when it differs from the header, so leaving the field unchanged
    // does not touch the document.
    connect(m_address, &QLineEdit::editingFinished, this, [this] {
        if (m_address->text() != document().header().address)
            document().setAddress(m_address->text());
    });
    m_vehicle = new QComboBox(panel);
    m_vehicle->setObjectName(QStringLiteral("vehicle"));
    m_vehicle->setEditable(true);
    // NoInsert keeps typed text out of the list. Typed text is written on editingFinished and a
    // picked item on activated.
    m_vehicle->setInsertPolicy(QComboBox::NoInsert);
    connect(m_vehicle->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_vehicle->currentText() != document().header().vehicle)
            document().setVehicle(m_vehicle->currentText());
    });
    connect(m_vehicle, &QComboBox::activated, this,
            [this](int index) { document().setVehicle(m_vehicle->itemText(index)); });

    row->addWidget(new QLabel(captions.counterpart, panel));
    row->addWidget(m_counterpart, 2);
    row->addWidget(new QLabel(msg::kAddressLabel, panel));
    row->addWidget(m_address, 2);
    row->addWidget(new QLabel(msg::kTelephoneLabel, panel));
    row->addWidget(m_telephone, 1);
    row->addWidget(new QLabel(captions.handler, panel));
    row->addWidget(m_handler, 1);
    row->addWidget(new QLabel(msg::kVehicleLabel, panel));
    row->addWidget(m_vehicle, 1);
    return panel;
}

QWidget *TForm_DanJu::buildDeliveryPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("deliveryPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(msg::kDeliveryLabel, panel));
    m_delivery = new QButtonGroup(panel);
    // The status stored in the document is the text of the clicked button. The buttons take no
    // focus, so Tab skips them.
    for (const QString &status : {msg::kUndelivered, msg::kDelivered}) {
        auto *button = new QRadioButton(status, panel);
        button->setFocusPolicy(Qt::NoFocus);
        m_delivery->addButton(button);
        row->addWidget(button);
    }
    connect(m_delivery, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton *button) { document().setDeliveryStatus(button->text()); });
    auto *hint = new QLabel(msg::kDeliveryHint, panel);
    hint->setObjectName(QStringLiteral("deliveryHint"));
    row->addWidget(hint);
    return panel;
}

void TForm_DanJu::addCommands()
{
    // F12 and Esc are bound below alongside the entry commands; the stretch separates the two
    // groups in the command bar.
    addEntryCommands(msg::kPrintDirect);
    commandBar()->addStretch();
    // F12 finishes the document whichever finishing command the type has.
    switch (document().type().finishing) {
    case FinishingCommand::SettleAndPost:
        addCommand(msg::kSettleF12, Qt::Key_F12, "finish", [this] { settleAndPost(); });
        break;
    case FinishingCommand::Audit:
        addCommand(msg::kAuditCommand, Qt::Key_F12, "finish", [this] { archive(); });
        break;
    // Every other finishing command, like Audit, ends in archive; only the caption differs.
    default:
        addCommand(msg::kArchiveCommand, Qt::Key_F12, "finish", [this] { archive(); });
        break;
    }
    addCommand(msg::kExitEsc, Qt::Key_Escape, "exit", [this] { close(); });
}

void TForm_DanJu::addPopupCommands()
{
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each action gets an object name and a member slot of this window, and the ActionsContextMenu
    // policy lists them in the order added.
    const auto add = [this](const QString &text, const char *name, auto slot) {
        auto *action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    add(msg::CreateNew(workingType()), "newDocument", &TForm_DanJu::newDocument);
    add(msg::kMoreAttributes, "moreAttributes", &TForm_DanJu::moreAttributes);
    add(msg::kEnterGoodsName, "enterGoods", &TForm_DanJu::focusGoods);
    add(fm::messages::kFieldSettingsCaption, "fieldSettings", &TForm_DanJu::fieldSettings);
    add(msg::kDefaultPriceSetting, "defaultPrice", &TForm_DanJu::defaultPriceSetting);
    add(msg::kImportLines, "importLines", &TForm_DanJu::importLines);
}

void TForm_DanJu::fillLists()
{
    DocumentEntryWindow::fillLists();
    // Clearing the combo also empties its edit text, so the typed vehicle is saved and put back
    // after the refill.
    const QString vehicle = m_vehicle->currentText();
    m_vehicle->clear();
    m_vehicle->addItems(document().vehicles());
    m_vehicle->setCurrentText(vehicle);
}

void TForm_DanJu::showHeader()
{
    DocumentEntryWindow::showHeader();
    const DocumentHeader &header = document().header();
    m_numberLabel->setText(header.number);
    ShowText(m_address, header.address);
    // Skipped while the operator is typing a vehicle, so a redraw does not overwrite unfinished
    // text.
    if (!m_vehicle->lineEdit()->hasFocus())
        m_vehicle->setCurrentText(header.vehicle);
    m_preparer->setText(header.preparer);
    m_note->setText(document().counterpartNote());
    if (m_delivery) {
        // An empty stored status is shown as undelivered. The button whose text equals the status
        // is checked and the other is unchecked.
        const QString status =
            header.deliveryStatus.isEmpty() ? msg::kUndelivered : header.deliveryStatus;
        for (QAbstractButton *button : m_delivery->buttons())
            button->setChecked(button->text() == status);
    }
}

void TForm_DanJu::editNumber()
{
    m_numberEditor->setText(document().header().number);
    m_number->setCurrentWidget(m_numberEditor);
    m_numberEditor->setFocus();
    m_numberEditor->selectAll();
}

// Leaving the editor with another number asks the session; a number in use keeps the
// editor open. Telling the operator takes the focus away, which must not check again.
void TForm_DanJu::commitNumber()
{
    // m_checkingNumber stops the second editingFinished that occurs when a message from
    // changeNumber takes the focus. The page check ignores editingFinished once the label is
    // showing again.
    if (m_checkingNumber || m_number->currentWidget() != m_numberEditor)
        return;
    const QString number = m_numberEditor->text().trimmed();
    m_checkingNumber = true;
    // An empty number or the current number counts as done without asking the session; only
    // another number goes to changeNumber.
    const bool done =
        number.isEmpty() || number == document().header().number || document().changeNumber(number);
    m_checkingNumber = false;
    // A refused number keeps the editor open with its text selected for another try.
    if (!done) {
        m_numberEditor->setFocus();
        m_numberEditor->selectAll();
        return;
    }
    m_number->setCurrentWidget(m_numberLabel);
    focusGoods();
}

void TForm_DanJu::archive()
{
    // The entry row is emptied only when posting succeeded; the focus returns to the goods field
    // either way.
    if (document().postWithoutSettlement())
        entryRow()->clearEntry();
    focusGoods();
}

void TForm_DanJu::moreAttributes()
{
    const QString type = workingType();
    // Both names passed to the attributes window are the working type and the document number,
    // each followed by 属性.
    TForm_qtsx window(document().session(), type + QStringLiteral("属性"),
                      document().header().number + QStringLiteral("属性"), false, this);
    window.exec();
}

void TForm_DanJu::fieldSettings()
{
    lineGrid()->openFieldSettings();
}

void TForm_DanJu::importLines()
{
    const QString path = QFileDialog::getOpenFileName(this, msg::kImportLines, QString(),
                                                      printing::messages::kExcelFileFilter);
    // A cancelled file dialog returns without a prompt.
    if (path.isEmpty())
        return;
    Session &session = document().session();
    Prompter &prompter = *session.prompter;
    // Each sheet row read is reported on the status line, which is cleared afterwards whatever the
    // result.
    const auto lines =
        ImportLinesFromSheet(session, workingType(), path, document().header().warehouse,
                             [&](int row) { prompter.status(msg::ImportingRow(row)); });
    prompter.status({});
    // An empty result means the sheet could not be read; nothing is added and only the error is
    // shown.
    if (!lines) {
        prompter.info(printing::messages::kSheetDataError, printing::messages::kPromptTitle);
        return;
    }
    // Lines are added in one call, followed by the count imported and a completion notice.
    document().addLines(*lines);
    prompter.info(msg::Imported(int(lines->size())), msg::kHint);
    prompter.info(msg::kOperationDone, msg::kHint);
}

// The default sale price column of new lines and, in the shared-database edition, the unit
// the back office enters in.
void TForm_DanJu::defaultPriceSetting()
{
    Session &session = document().session();
    QDialog dialog(this);
    dialog.setWindowTitle(msg::kDefaultPriceSetting);
    auto *layout = new QVBoxLayout(&dialog);
    // Builds a titled radio group. Each button shows its caption and keeps the stored value in its
    // value property, and the button whose value equals the current setting starts checked.
    const auto group = [&](const QString &title, const QList<std::pair<QString, QString>> &choices,
                           const QString &current) {
        auto *box = new QGroupBox(title, &dialog);
        auto *boxLayout = new QHBoxLayout(box);
        auto *buttons = new QButtonGroup(box);
        for (const auto &[caption, value] : choices) {
            auto *button = new QRadioButton(caption, box);
            button->setProperty("value", value);
            button->setChecked(value == current);
            buttons->addButton(button);
            boxLayout->addWidget(button);
        }
        layout->addWidget(box);
        return buttons;
    };
    // Captions and stored values differ here: 零售价 stores 销售价 and 会员价 stores 特价, while 批发价 stores
    // itself.
    QButtonGroup *price = group(msg::kDefaultPriceColumn,
                                {{QStringLiteral("零售价"), QStringLiteral("销售价")},
                                 {QStringLiteral("会员价"), QStringLiteral("特价")},
                                 {QStringLiteral("批发价"), QStringLiteral("批发价")}},
                                session.settings.salesPriceColumn);
    QButtonGroup *unit = group(msg::kBackOfficeUnit,
                               {{QStringLiteral("主计量单位"), QStringLiteral("主计量单位")},
                                {QStringLiteral("其他计量单位"), QStringLiteral("其他计量单位")}},
                               session.settings.backOfficeUnitMode);
    // Outside the network edition the unit buttons are disabled but still read, so the current
    // unit setting is saved back unchanged.
    for (QAbstractButton *button : unit->buttons())
        button->setEnabled(session.edition.isNetwork());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel or closing the dialog saves nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // An empty string is returned when no button is checked, for example when the stored setting
    // matched none of the values.
    const auto chosen = [](QButtonGroup *buttons) {
        QAbstractButton *checked = buttons->checkedButton();
        return checked ? checked->property("value").toString() : QString();
    };
    SaveDefaultPriceSetting(session, chosen(price), chosen(unit));
}

} // namespace fm::ui
