/*
 * Runs the goods editor, which is used both to enter new goods and to modify an existing one. The
 * constructor builds the main fields, then four tab pages (attributes, other units, picture, price
 * strategy) and the button row, and registers every line edit and combo box with the focus
 * highlighter, whose focus-left callback drives the reference look-up and the group editor.
 * startNew() or loadGoods() put a GoodsRecord into the widgets through fill(), and save() reads
 * them back through record() and passes the result to SaveGoods. Other units live in two parallel
 * lists redrawn by showUnits(); the picture is read when its tab is shown and is stored as soon as
 * it is uploaded or captured.
 */
#include "tform_sp.h"

#include "core/access/permissions.h"
#include "core/common/inifile.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/masterdata/colourgroups.h"
#include "core/masterdata/goodsfields.h"
#include "core/masterdata/keys.h"
#include "core/masterdata/labels.h"
#include "core/masterdata/messages.h"
#include "core/masterdata/pictures.h"
#include "core/masterdata/stockrows.h"
#include "core/plugins/pluginhost.h"
#include "core/startup/session.h"
#include "focushighlighter.h"
#include "pictureviewer.h"
#include "tform_cap.h"
#include "tform_dwzh.h"
#include "tform_dytiaoma.h"
#include "tform_setysz.h"
#include "tform_xzfl.h"
#include "ui/common/numberfield.h"
#include "ui/warehouse/tform_pd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = masterdata::messages;

namespace {

// The names offered as base prices on the strategy page; record() maps the chosen text back with
// PriceColumnOf, and fill() selects it through PriceDisplayName.
const QStringList kPriceNames = {QStringLiteral("零售价"), QStringLiteral("会员价"),
                                 QStringLiteral("批发价")};
// Heads every group list; setGroupItems treats an empty group and this text alike.
const QString kNone = QStringLiteral("无");

// Builds the last entry of a group list, e.g. 选择颜色组 for kind 颜色; fieldLeft compares against the
// same text to decide whether to open the group editor.
QString ChooseGroupItem(const QString &kind)
{
    return QStringLiteral("选择") + kind + QStringLiteral("组");
}

// QLabel's default text format detects the font markup, so the asterisk is drawn in red after the
// text.
QLabel *Required(const QString &text)
{
    auto *label = new QLabel(text + QStringLiteral("<font color=red>*</font>"));
    return label;
}

} // namespace

TForm_SP::TForm_SP(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kEditorCaption);
    setModal(true);
    m_highlighter = new FocusHighlighter(this);
    // This callback is what runs the look-up and the group editor whenever a watched field loses
    // focus; the destructor clears it.
    m_highlighter->setFocusLeft([this](QWidget *field) { fieldLeft(field); });
    // Built first, so that Tab runs through them first, top to bottom, left to right.
    QWidget *mainFields = buildMainFields();
    m_pages = new QTabWidget(this);
    m_pages->addTab(buildAttributesPage(), QStringLiteral("商品属性"));
    m_pages->addTab(buildUnitsPage(), QStringLiteral("其他计量单位"));
    m_pages->addTab(buildPicturePage(), QStringLiteral("图片"));
    m_pages->addTab(buildStrategyPage(), QStringLiteral("价格策略"));
    // Index 2 is the picture tab, the third one added above, so the picture is read only when that
    // tab becomes current; reordering the tabs means changing this index.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 2)
            loadPicture();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mainFields);
    layout->addWidget(m_pages);
    layout->addLayout(buildButtons());
    // This runs after every page is built, so the fields on tabs that are not shown are watched
    // too; a line edit or combo box created after this point would not be.
    for (QWidget *field : findChildren<QLineEdit *>())
        m_highlighter->watch(field);
    for (QWidget *field : findChildren<QComboBox *>())
        m_highlighter->watch(field);
    // The file chooser is kept in a function member, and uploadPicture() calls whatever is stored
    // here; an empty path means nothing was chosen.
    m_choosePicture = [this] {
        return QFileDialog::getOpenFileName(
            this, QString(), QString(), QStringLiteral("JPG格式图片 (*.jpg);;BMP格式图片 (*.bmp)"));
    };
    resize(760, 600);
    // Called with the defaults, this fills an empty record, so the dialog opens in new-goods mode
    // until loadGoods() is called.
    startNew();
    m_code->setFocus();
}

// Fields lose focus while the window is torn down; the look-ups must not run then.
TForm_SP::~TForm_SP()
{
    m_highlighter->setFocusLeft({});
}

QLineEdit *TForm_SP::priceEdit(const char *name)
{
    // Prices start at 0 and are centred; fill() later replaces the text with the record's prices
    // in the session quantity format.
    auto *edit = new QLineEdit(QStringLiteral("0"));
    edit->setObjectName(QString::fromLatin1(name));
    MakeNumberField(edit);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

// A list whose text cannot be typed, only chosen.
QComboBox *TForm_SP::fixedList(const QStringList &items, const char *name)
{
    // The list is not made editable, so only its items can be chosen; the group lists are created
    // empty and filled later by setGroupItems.
    auto *list = new QComboBox;
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(items);
    return list;
}

QWidget *TForm_SP::buildMainFields()
{
    db::Connection &main = m_session.connections.MainConnection();
    auto *box = new QWidget;
    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("code"));
    m_code->setValidator(NameFilter(m_code));
    m_autoCode = new QPushButton(QStringLiteral("<<"));
    m_autoCode->setObjectName(QStringLiteral("autoCode"));
    m_autoCode->setToolTip(msg::kAutoCodeHint);
    m_autoCode->setAutoDefault(false);
    m_autoCode->setFixedWidth(36);
    connect(m_autoCode, &QPushButton::clicked, this, &TForm_SP::applyAutomaticCode);
    m_secondCode = new QLineEdit;
    m_secondCode->setObjectName(QStringLiteral("secondCode"));
    m_secondCode->setValidator(NameFilter(m_secondCode));
    // Enter in either code field runs lookUpReference, which always looks up the text of m_code,
    // even when Enter was pressed in the second code field.
    for (QLineEdit *code : {m_code, m_secondCode})
        connect(code, &QLineEdit::returnPressed, this, &TForm_SP::lookUpReference);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setValidator(NameFilter(m_name));
    m_category = new QLineEdit;
    m_category->setObjectName(QStringLiteral("category"));
    // Read-only, so the category can change only through eventFilter: a mouse press, Space or F4
    // opens the chooser, and Backspace or Delete clears it.
    m_category->setReadOnly(true);
    m_category->installEventFilter(this);
    m_spec = new QLineEdit;
    m_spec->setObjectName(QStringLiteral("specification"));
    m_unit = new QComboBox;
    m_unit->setObjectName(QStringLiteral("unit"));
    m_unit->setEditable(true);
    m_unit->addItems(CommonUnitNames(main));
    m_producer = new QComboBox;
    m_producer->setObjectName(QStringLiteral("producer"));
    m_producer->setEditable(true);
    m_producer->addItems(ProducerNames(main));
    // This order (purchase, retail, wholesale, member) fixes each price's index in m_prices;
    // record(), fill() and label printing, which uses index 1 for retail, all depend on it.
    const char *priceNames[] = {"purchasePrice", "retailPrice", "wholesalePrice", "memberPrice"};
    for (int i = 0; i < 4; ++i)
        m_prices[i] = priceEdit(priceNames[i]);

    auto *grid = new QGridLayout(box);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(m_code);
    codeRow->addWidget(m_autoCode);
    grid->addWidget(new QLabel(QStringLiteral("条码/编码：")), 0, 0);
    grid->addLayout(codeRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("其他编码：")), 0, 2);
    grid->addWidget(m_secondCode, 0, 3);
    grid->addWidget(Required(QStringLiteral("物品全称：")), 1, 0);
    grid->addWidget(m_name, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("物品分类：")), 2, 0);
    grid->addWidget(m_category, 2, 1);
    m_specLabel = new QLabel(QStringLiteral("包装规格："));
    grid->addWidget(m_specLabel, 2, 2);
    grid->addWidget(m_spec, 2, 3);
    grid->addWidget(Required(QStringLiteral("主要计量单位：")), 3, 0);
    grid->addWidget(m_unit, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("生产厂家：")), 3, 2);
    grid->addWidget(m_producer, 3, 3);
    const char *priceLabels[] = {"采购价：", "零售价：", "批发价：", "会员价："};
    for (int i = 0; i < 4; ++i) {
        // Two prices go on each row: i / 2 picks row 4 or 5, and (i % 2) * 2 picks label column 0
        // or 2. For example i = 3 (会员价) goes to row 5, with its label in column 2 and its field in
        // column 3.
        grid->addWidget(new QLabel(QString::fromUtf8(priceLabels[i])), 4 + i / 2, (i % 2) * 2);
        grid->addWidget(m_prices[i], 4 + i / 2, (i % 2) * 2 + 1);
    }
    // Hiding only changes visibility; fill() and record() still write and read the specification
    // text.
    const bool showSpec = m_session.settings.presetSpecification;
    m_specLabel->setVisible(showSpec);
    m_spec->setVisible(showSpec);
    return box;
}

QWidget *TForm_SP::buildAttributesPage()
{
    auto *page = new QWidget;
    m_lowerLimit = new QLineEdit(QStringLiteral("0"));
    m_lowerLimit->setObjectName(QStringLiteral("lowerLimit"));
    // The limit takes whole numbers only, and record() reads it with toInt, which gives 0 for an
    // empty field.
    m_lowerLimit->setValidator(new QIntValidator(m_lowerLimit));
    m_shelfNumber = new QLineEdit;
    m_shelfNumber->setObjectName(QStringLiteral("shelfLife"));
    // Shelf life accepts 0 to 999999 but is kept and stored as text, not converted to a number.
    m_shelfNumber->setValidator(new QIntValidator(0, 999999, m_shelfNumber));
    m_shelfUnit = fixedList({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("天")},
                            "shelfLifeUnit");
    m_discount = new QCheckBox(QStringLiteral("参与会员折扣"));
    m_points = new QCheckBox(QStringLiteral("参与会员积分"));
    m_cost = new QLineEdit;
    m_cost->setObjectName(QStringLiteral("cost"));
    MakeNumberField(m_cost);
    m_costUnit = new QLabel;

    auto *groups = new QGroupBox(QStringLiteral("颜色尺码"));
    m_colourGroup = fixedList({}, "colourGroup");
    m_sizeGroup = fixedList({}, "sizeGroup");
    m_quickEntry = new QCheckBox(QStringLiteral("启用颜色尺码快速录入"));
    m_quickEntry->setObjectName(QStringLiteral("quickEntry"));
    // The group lists are enabled only while quick entry is ticked. fill() sets the same state
    // directly, because setChecked does not emit toggled when the state does not change.
    connect(m_quickEntry, &QCheckBox::toggled, this, [this](bool on) {
        m_colourGroup->setEnabled(on);
        m_sizeGroup->setEnabled(on);
    });
    auto *groupForm = new QFormLayout(groups);
    groupForm->addRow(QStringLiteral("颜色组:"), m_colourGroup);
    groupForm->addRow(QStringLiteral("尺码组:"), m_sizeGroup);
    groupForm->addRow(m_quickEntry);

    auto *shelf = new QHBoxLayout;
    shelf->addWidget(m_shelfNumber);
    shelf->addWidget(m_shelfUnit);
    // The average-cost row appears only in modify mode: loadGoods() shows it and startNew() hides
    // it.
    m_costRow = new QWidget;
    auto *cost = new QHBoxLayout(m_costRow);
    cost->setContentsMargins(0, 0, 0, 0);
    cost->addWidget(new QLabel(QStringLiteral("平均成本：")));
    cost->addWidget(m_cost);
    cost->addWidget(m_costUnit);
    auto *limits = new QPushButton(QStringLiteral("分仓库下限"));
    limits->setFlat(true);
    limits->setAutoDefault(false);
    // Shown only when the settings file turns on 分仓库下限设置 under 系统设置; with no entry it stays
    // hidden.
    limits->setVisible(
        IniFile(m_session.folder.settingsFile())
            .readBool(QStringLiteral("系统设置"), QStringLiteral("分仓库下限设置"), false));
    connect(limits, &QPushButton::clicked, this,
            [this] { OpenWarehouseLimits(m_session, this, m_name->text()); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("库存下限："), m_lowerLimit);
    form->addRow(QStringLiteral("保 质 期："), shelf);
    form->addRow(m_discount);
    form->addRow(m_points);
    form->addRow(limits);
    form->addRow(m_costRow);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(groups);
    return page;
}

// Each Action pairs UTF-8 button text, a Latin-1 object name and a member slot. The buttons are
// not auto-default, so Enter in a field does not press them.
QVBoxLayout *TForm_SP::actionButtons(const QList<Action> &actions)
{
    auto *buttons = new QVBoxLayout;
    for (const Action &action : actions) {
        auto *button = new QPushButton(QString::fromUtf8(action.text));
        button->setObjectName(QString::fromLatin1(action.name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action.slot);
        buttons->addWidget(button);
    }
    return buttons;
}

QWidget *TForm_SP::buildUnitsPage()
{
    auto *page = new QWidget;
    m_units = new QTableWidget(0, 7, page);
    m_units->setObjectName(QStringLiteral("units"));
    m_units->setHorizontalHeaderLabels({QStringLiteral("其他单位"), QStringLiteral("比率"),
                                        QStringLiteral("采购价"), QStringLiteral("零售价"),
                                        QStringLiteral("批发价"), QStringLiteral("会员价"),
                                        QStringLiteral("比率描述")});
    // Cells cannot be edited in place; changes go through modifyUnit(), from its button or from a
    // double-click, and act on the current row.
    m_units->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_units->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_units->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each column as wide as its title and values, the description taking the rest.
    m_units->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_units->horizontalHeader()->setStretchLastSection(true);
    connect(m_units, &QTableWidget::cellDoubleClicked, this, &TForm_SP::modifyUnit);
    QVBoxLayout *buttons = actionButtons({{"新增计量单位", "addUnit", &TForm_SP::addUnit},
                                          {"修改计量单位", "modifyUnit", &TForm_SP::modifyUnit},
                                          {"删除计量单位", "deleteUnit", &TForm_SP::deleteUnit}});
    buttons->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(m_units);
    layout->addLayout(buttons);
    return page;
}

QWidget *TForm_SP::buildPicturePage()
{
    auto *page = new QWidget;
    m_picture = new QLabel(page);
    m_picture->setObjectName(QStringLiteral("picture"));
    // The fixed size is the box that loadPicture() and storePicture() scale the image into,
    // keeping its aspect ratio.
    m_picture->setFixedSize(260, 180);
    m_picture->setAlignment(Qt::AlignCenter);
    // A double-click on the picture reaches viewPicture() through eventFilter.
    m_picture->installEventFilter(this);
    QVBoxLayout *buttons = actionButtons({{"上传图片", "uploadPicture", &TForm_SP::uploadPicture},
                                          {"删除图片", "deletePicture", &TForm_SP::deletePicture},
                                          {"拍照", "takePicture", &TForm_SP::takePicture}});
    buttons->addWidget(new QLabel(msg::kPictureViewHint));
    buttons->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(m_picture);
    row->addLayout(buttons);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(new QLabel(msg::kPictureSizeHint));
    return page;
}

QWidget *TForm_SP::buildStrategyPage()
{
    auto *page = new QWidget;
    m_strategyOn = new QCheckBox(QStringLiteral("启用价格策略"));
    m_strategyOn->setObjectName(QStringLiteral("strategyOn"));
    m_strategyGroup = new QGroupBox;
    m_walkInBase = fixedList(kPriceNames, "walkInBase");
    m_memberBase = fixedList(kPriceNames, "memberBase");
    m_walkInFactor = new QLineEdit(QStringLiteral("1"));
    m_walkInFactor->setObjectName(QStringLiteral("walkInFactor"));
    m_memberFactor = new QLineEdit(QStringLiteral("1"));
    m_memberFactor->setObjectName(QStringLiteral("memberFactor"));
    for (QLineEdit *factor : {m_walkInFactor, m_memberFactor})
        MakeNumberField(factor);
    auto *form = new QFormLayout(m_strategyGroup);
    form->addRow(QStringLiteral("普客售价："), m_walkInBase);
    form->addRow(QStringLiteral("普客折扣："), m_walkInFactor);
    form->addRow(QStringLiteral("会员售价："), m_memberBase);
    form->addRow(QStringLiteral("会员折扣："), m_memberFactor);
    // Disabled until the checkbox is ticked; record() reads the bases and factors either way.
    m_strategyGroup->setEnabled(false);
    connect(m_strategyOn, &QCheckBox::toggled, m_strategyGroup, &QWidget::setEnabled);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_strategyOn);
    layout->addWidget(m_strategyGroup);
    layout->addWidget(new QLabel(msg::kStrategyNote));
    return page;
}

QLayout *TForm_SP::buildButtons()
{
    auto *row = new QHBoxLayout;
    auto *printLabels = new QPushButton(msg::kPrintGoodsLabelCommand);
    printLabels->setObjectName(QStringLiteral("printLabel"));
    printLabels->setFlat(true);
    printLabels->setAutoDefault(false);
    connect(printLabels, &QPushButton::clicked, this, [this] {
        // Prints from the fields as they stand, saved or not, with the retail price m_prices[1]
        // converted through NumberOrZero.
        PrintGoodsLabel(m_session, this,
                        masterdata::EditorLabel(m_code->text(), m_name->text(),
                                                NumberOrZero(m_prices[1]->text()),
                                                m_session.settings.quantityFormat));
    });
    m_saveContinue = new QPushButton(QStringLiteral("保存并继续"));
    m_saveContinue->setObjectName(QStringLiteral("saveContinue"));
    m_saveExit = new QPushButton(QStringLiteral("保存后退出"));
    m_saveExit->setObjectName(QStringLiteral("saveExit"));
    auto *exit = new QPushButton(QStringLiteral("退 出 Esc"));
    for (QPushButton *button : {m_saveContinue, m_saveExit, exit})
        button->setAutoDefault(false);
    // 保存并继续 keeps the dialog open for the next new goods, and 保存后退出 closes it after saving. In
    // modify mode the continue button is hidden and save() always closes.
    connect(m_saveContinue, &QPushButton::clicked, this, [this] { save(true); });
    connect(m_saveExit, &QPushButton::clicked, this, [this] { save(false); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(printLabels);
    row->addStretch();
    row->addWidget(m_saveContinue);
    row->addWidget(m_saveExit);
    row->addWidget(exit);
    return row;
}

void TForm_SP::startNew(const QString &categoryName, int categoryValue, const QString &caption)
{
    // New mode: a default record carrying only the category clears every field, including the old
    // name and unit that record() passes on.
    m_modify = false;
    GoodsRecord record;
    record.categoryName = categoryName;
    record.categoryValue = categoryValue;
    fill(record);
    // An empty caption falls back to the standard new-goods title.
    setWindowTitle(caption.isEmpty() ? msg::kNewGoodsCaption : caption);
    m_autoCode->show();
    m_saveContinue->show();
    m_saveExit->setText(QStringLiteral("保存后退出"));
    m_costRow->hide();
}

void TForm_SP::presetNew(const QString &code, const QString &name)
{
    m_code->setText(code);
    m_name->setText(name);
}

bool TForm_SP::loadGoods(const QString &name)
{
    db::Connection &main = m_session.connections.MainConnection();
    // When no goods is found, this returns false and leaves the form and its mode untouched.
    const std::optional<GoodsRecord> record = ReadGoods(main, name);
    if (!record)
        return false;
    m_modify = true;
    fill(*record);
    setWindowTitle(msg::kModifyGoodsCaption);
    m_autoCode->hide();
    m_saveContinue->hide();
    m_saveExit->setText(QStringLiteral("保 存"));
    m_costRow->show();
    // The shown cost comes from CostShown, given the stored cost, the purchase price and the
    // current stock, and is formatted with the session quantity format.
    m_cost->setText(
        QuantityText(CostShown(record->cost, record->purchasePrice, GoodsStock(main, name)),
                     m_session.settings.quantityFormat));
    // For a main unit of 件, the label reads 元/件.
    m_costUnit->setText(QStringLiteral("元/") + record->unit);
    return true;
}

void TForm_SP::fill(const GoodsRecord &record)
{
    const QString &format = m_session.settings.quantityFormat;
    // The old name and unit are not shown; record() passes them back unchanged.
    m_oldName = record.oldName;
    m_oldUnit = record.oldUnit;
    m_code->setText(record.code);
    m_secondCode->setText(record.secondCode);
    m_name->setText(record.name);
    m_category->setText(record.categoryName);
    m_categoryValue = record.categoryValue;
    m_spec->setText(record.specification);
    // On the editable unit and producer lists, setCurrentText shows the text even when it is not
    // one of the items.
    m_unit->setCurrentText(record.unit);
    m_producer->setCurrentText(record.producer);
    const double prices[] = {record.purchasePrice, record.retailPrice, record.wholesalePrice,
                             record.memberPrice};
    for (int i = 0; i < 4; ++i)
        m_prices[i]->setText(QuantityText(prices[i], format));
    m_lowerLimit->setText(QString::number(record.lowerLimit));
    m_shelfNumber->setText(record.shelfLifeNumber);
    // On lists that cannot be edited, setCurrentText takes effect only when the text matches an
    // item; otherwise the earlier choice stays.
    m_shelfUnit->setCurrentText(record.shelfLifeUnit);
    m_discount->setChecked(record.takesDiscount);
    m_points->setChecked(record.earnsPoints);
    setGroupItems(m_colourGroup, QStringLiteral("颜色"), record.colourGroup);
    setGroupItems(m_sizeGroup, QStringLiteral("尺码"), record.sizeGroup);
    m_quickEntry->setChecked(record.colourSizeEntry);
    m_colourGroup->setEnabled(record.colourSizeEntry);
    m_sizeGroup->setEnabled(record.colourSizeEntry);
    m_strategyOn->setChecked(record.strategyEnabled);
    m_walkInBase->setCurrentText(PriceDisplayName(record.walkInPriceColumn));
    m_memberBase->setCurrentText(PriceDisplayName(record.memberPriceColumn));
    // Factors are formatted to three decimals, then trailing zeros are trimmed.
    m_walkInFactor->setText(TrimZeros(FormatNumber(record.walkInFactor, u"0.000")));
    m_memberFactor->setText(TrimZeros(FormatNumber(record.memberFactor, u"0.000")));
    m_otherUnits = record.otherUnits;
    m_unitDescriptions.clear();
    for (const GoodsUnit &unit : m_otherUnits)
        m_unitDescriptions.append(StoredUnitDescription(record.unit, unit.name, unit.ratio));
    showUnits();
    // The picture itself is not read here; loadPicture() reads it when the picture tab is shown.
    m_pictureBytes.clear();
    m_picture->clear();
}

GoodsRecord TForm_SP::record() const
{
    GoodsRecord record;
    record.oldName = m_oldName;
    record.oldUnit = m_oldUnit;
    record.code = m_code->text();
    record.secondCode = m_secondCode->text();
    record.name = m_name->text();
    // Unit and producer are trimmed, while code, name and category are taken as they stand.
    record.unit = m_unit->currentText().trimmed();
    record.categoryName = m_category->text();
    record.categoryValue = m_categoryValue;
    record.specification = m_spec->text();
    record.purchasePrice = NumberOrZero(m_prices[0]->text());
    record.retailPrice = NumberOrZero(m_prices[1]->text());
    record.wholesalePrice = NumberOrZero(m_prices[2]->text());
    record.memberPrice = NumberOrZero(m_prices[3]->text());
    // m_cost is set only by loadGoods(); fill() does not reset it.
    record.cost = NumberOrZero(m_cost->text());
    record.lowerLimit = m_lowerLimit->text().toInt();
    record.producer = m_producer->currentText().trimmed();
    record.shelfLifeNumber = m_shelfNumber->text();
    record.shelfLifeUnit = m_shelfUnit->currentText();
    record.takesDiscount = m_discount->isChecked();
    record.earnsPoints = m_points->isChecked();
    record.colourSizeEntry = m_quickEntry->isChecked();
    record.colourGroup = m_colourGroup->currentText();
    record.sizeGroup = m_sizeGroup->currentText();
    record.strategyEnabled = m_strategyOn->isChecked();
    record.walkInPriceColumn = PriceColumnOf(m_walkInBase->currentText());
    record.memberPriceColumn = PriceColumnOf(m_memberBase->currentText());
    record.walkInFactor = FactorOrOne(m_walkInFactor->text());
    record.memberFactor = FactorOrOne(m_memberFactor->text());
    record.otherUnits = m_otherUnits;
    return record;
}

void TForm_SP::save(bool keepOpen)
{
    GoodsRecord goods = record();
    const GoodsSaveResult result = SaveGoods(m_session, goods);
    // The name field is set from goods after SaveGoods, so whatever name the record holds after
    // that call appears in the form.
    m_name->setText(goods.name);
    if (result == GoodsSaveResult::NameMissing)
        m_name->setFocus();
    if (result == GoodsSaveResult::UnitMissing)
        m_unit->setFocus();
    // Focus goes to the field that a name or unit failure points at, and any result other than
    // Saved stops here with the form unchanged.
    if (result != GoodsSaveResult::Saved)
        return;
    // Opening stock is offered only for new goods, and before the dialog closes or clears.
    if (!m_modify)
        offerInitialStock(goods);
    // Stays set once any save succeeds, even if the dialog is later left through 退出.
    m_saved = true;
    if (m_modify || !keepOpen) {
        accept();
        return;
    }
    // The next goods is entered with the other fields kept.
    m_code->clear();
    m_name->clear();
    // Clearing the old name keeps it from carrying over into the next goods' record.
    m_oldName.clear();
    m_code->setFocus();
}

// With 新建物品时提示建立期初库存 on, a new goods' first stock is entered right away by an
// operator who may add stock; others are not asked.
void TForm_SP::offerInitialStock(const GoodsRecord &goods)
{
    if (!m_session.settings.offerOpeningStock
        || !HasPermission(m_session.user, masterdata::keys::kAddStockPermission))
        return;
    // The offered units are the main unit first, then each other unit in list order, with the main
    // unit chosen.
    StockRowSetup setup;
    setup.mode = warehouse::StockRowMode::InitialStock;
    setup.goods = goods.name;
    setup.warehouses = masterdata::StockWarehouses(m_session.connections.MainConnection());
    setup.units.append(goods.unit);
    for (const GoodsUnit &unit : goods.otherUnits)
        setup.units.append(unit.name);
    setup.unit = goods.unit;
    setup.specification = goods.specification;
    RunStockRowDialog(m_session, this, setup);
}

bool TForm_SP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_category && event->type() == QEvent::MouseButtonPress) {
        chooseCategory();
        // Consumed, so the read-only field does not handle the press itself.
        return true;
    }
    if (watched == m_category && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            m_category->clear();
            m_categoryValue = 2;
            // Both keys are consumed, so the field never receives them.
            return true;
        }
        if (key == Qt::Key_Space || key == Qt::Key_F4) {
            chooseCategory();
            return true;
        }
    }
    if (watched == m_picture && event->type() == QEvent::MouseButtonDblClick) {
        viewPicture();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_SP::chooseCategory()
{
    TForm_xzfl chooser(m_session, this);
    // A cancelled chooser leaves the category as it was.
    if (chooser.exec() != QDialog::Accepted)
        return;
    m_category->setText(chooser.chosenName());
    m_categoryValue = chooser.chosenValue();
}

void TForm_SP::applyAutomaticCode()
{
    m_code->setText(NextAutomaticCode(m_session.connections.MainConnection()));
    m_name->setFocus();
}

void TForm_SP::lookUpReference()
{
    // The look-up only fills fields for new goods; loaded values are never overwritten in modify
    // mode.
    if (m_modify)
        return;
    // This runs on Enter in a code field and also whenever any watched field loses focus, so every
    // field that is left repeats the look-up with the current code; a hit overwrites the name,
    // specification, unit, producer and two prices.
    const std::optional<ReferenceGoods> found = LookUpReferenceGoods(m_session, m_code->text());
    if (!found)
        return;
    m_name->setText(found->name);
    m_spec->setText(found->specification);
    m_unit->setCurrentText(found->unit);
    m_producer->setCurrentText(found->producer);
    // The found purchase and retail prices are set as text as they come, without the quantity
    // format.
    m_prices[0]->setText(found->purchasePrice);
    m_prices[1]->setText(found->retailPrice);
}

void TForm_SP::fieldLeft(QWidget *field)
{
    // Leaving a group list with its 选择颜色组 or 选择尺码组 entry chosen opens the editor for that kind.
    if (field == m_colourGroup && m_colourGroup->currentText() == ChooseGroupItem("颜色"))
        openGroupEditor(m_colourGroup, QStringLiteral("颜色"));
    else if (field == m_sizeGroup && m_sizeGroup->currentText() == ChooseGroupItem("尺码"))
        openGroupEditor(m_sizeGroup, QStringLiteral("尺码"));
    // Runs for every field that is left, including the group lists.
    lookUpReference();
}

void TForm_SP::setGroupItems(QComboBox *list, const QString &kind, const QString &current)
{
    // Rebuilds the list as 无, then the current group if there is one, then the 选择…组 entry. For
    // example, current A gives 无, A, 选择颜色组 with A chosen, while an empty current chooses 无.
    list->clear();
    list->addItem(kNone);
    if (!current.isEmpty() && current != kNone)
        list->addItem(current);
    list->addItem(ChooseGroupItem(kind));
    list->setCurrentText(current.isEmpty() ? kNone : current);
    // The chosen text is kept as a property so that openGroupEditor can restore it when the editor
    // is cancelled.
    list->setProperty("previous", list->currentText());
}

void TForm_SP::openGroupEditor(QComboBox *list, const QString &kind)
{
    TForm_setYSZ editor(m_session, kind, this);
    const QString previous = list->property("previous").toString();
    const bool chosen = editor.exec() == QDialog::Accepted;
    // On cancel, the group chosen before the 选择…组 entry was picked comes back.
    const QString group = chosen ? editor.groupName() : previous;
    // Set a moment later, once the list has finished handling the focus change.
    QTimer::singleShot(100, this, [this, list, kind, group] { setGroupItems(list, kind, group); });
}

void TForm_SP::showUnits()
{
    const QString &format = m_session.settings.quantityFormat;
    // The table is rebuilt from m_otherUnits after every change, so table rows and list indexes
    // match; value(row) gives an empty description if the parallel list is shorter.
    m_units->setRowCount(0);
    for (qsizetype row = 0; row < m_otherUnits.size(); ++row) {
        const GoodsUnit &unit = m_otherUnits[row];
        const QStringList cells = {unit.name,
                                   RatioText(unit.ratio),
                                   QuantityText(unit.purchasePrice, format),
                                   QuantityText(unit.retailPrice, format),
                                   QuantityText(unit.wholesalePrice, format),
                                   QuantityText(unit.memberPrice, format),
                                   m_unitDescriptions.value(row)};
        m_units->insertRow(int(row));
        for (int column = 0; column < cells.size(); ++column)
            m_units->setItem(int(row), column, new QTableWidgetItem(cells[column]));
    }
}

void TForm_SP::addUnit()
{
    // The conversion wizard needs both the name and the main unit, so each is checked first with
    // its own message.
    if (m_name->text().trimmed().isEmpty()) {
        m_session.prompter->info(msg::kEnterGoodsNameFirst, msg::kSystemHint);
        return;
    }
    if (m_unit->currentText().trimmed().isEmpty()) {
        m_session.prompter->info(msg::kSetMainUnitFirst, msg::kSystemHint);
        return;
    }
    TForm_DWZH wizard(m_session, m_name->text(), m_unit->currentText().trimmed(), this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    const GoodsUnit unit = wizard.unit();
    // A unit name already in the list is refused with a message, and nothing is added.
    for (const GoodsUnit &listed : std::as_const(m_otherUnits))
        if (listed.name == unit.name) {
            m_session.prompter->info(msg::UnitExists(unit.name), msg::kSystemHint);
            return;
        }
    m_otherUnits.append(unit);
    m_unitDescriptions.append(wizard.description());
    showUnits();
}

void TForm_SP::modifyUnit()
{
    const int row = m_units->currentRow();
    // A current row can remain after the selection is cleared, so an empty selection is refused as
    // well.
    if (row < 0 || m_units->selectedItems().isEmpty()) {
        m_session.prompter->info(msg::kChooseUnitToModify, msg::kSystemHint);
        return;
    }
    TForm_DWZH wizard(m_session, m_name->text(), m_unit->currentText().trimmed(), this);
    wizard.preset(m_otherUnits[row]);
    if (wizard.exec() != QDialog::Accepted)
        return;
    const GoodsUnit unit = wizard.unit();
    // The duplicate check skips the edited row, so keeping the same name is allowed.
    for (qsizetype other = 0; other < m_otherUnits.size(); ++other)
        if (other != row && m_otherUnits[other].name == unit.name) {
            m_session.prompter->info(msg::UnitExists(unit.name), msg::kSystemHint);
            return;
        }
    m_otherUnits[row] = unit;
    m_unitDescriptions[row] = wizard.description();
    showUnits();
}

void TForm_SP::deleteUnit()
{
    const int row = m_units->currentRow();
    if (row < 0 || m_units->selectedItems().isEmpty()) {
        m_session.prompter->info(msg::kChooseUnitToDelete, msg::kSystemHint);
        return;
    }
    // Both parallel lists lose the same index before the table is redrawn.
    m_otherUnits.removeAt(row);
    m_unitDescriptions.removeAt(row);
    showUnits();
}

void TForm_SP::loadPicture()
{
    // The key comes from the name as typed, so an unsaved rename looks up the picture under the
    // new name.
    const std::optional<QByteArray> bytes = LoadGoodsPicture(m_session, PictureKey(m_name->text()));
    // The bytes are kept even when they fail to decode, and a double-click then hands them to the
    // viewer.
    m_pictureBytes = bytes.value_or(QByteArray());
    QImage image;
    if (!bytes || !image.loadFromData(*bytes)) {
        m_picture->clear();
        return;
    }
    m_picture->setPixmap(QPixmap::fromImage(image).scaled(m_picture->size(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
}

void TForm_SP::storePicture(const QByteArray &bytes)
{
    QImage image;
    // Refuses data that IsStorablePicture rejects or that Qt cannot decode, including the empty
    // array uploadPicture() passes when the file cannot be opened.
    if (!IsStorablePicture(bytes) || !image.loadFromData(bytes)) {
        m_session.prompter->info(msg::kBadPicture, msg::kSystemHint);
        return;
    }
    m_pictureBytes = bytes;
    m_picture->setPixmap(QPixmap::fromImage(image).scaled(m_picture->size(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
    // Stored at once under the current name, not when the goods is saved.
    SaveGoodsPicture(m_session, PictureKey(m_name->text()), bytes, true);
}

void TForm_SP::uploadPicture()
{
    // If no chooser is set, this counts as nothing chosen.
    const QString path = m_choosePicture ? m_choosePicture() : QString();
    if (path.isEmpty())
        return;
    QFile file(path);
    storePicture(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void TForm_SP::deletePicture()
{
    // Deleted at once under the current name, whether or not the goods is saved later.
    DeleteGoodsPicture(m_session, PictureKey(m_name->text()));
    m_pictureBytes.clear();
    m_picture->clear();
}

void TForm_SP::takePicture()
{
    const std::optional<QByteArray> jpeg = CapturePicture(m_session, this);
    // No value means nothing was captured, and the picture is left unchanged.
    if (jpeg)
        storePicture(*jpeg);
}

void TForm_SP::viewPicture()
{
    // There is nothing to show until the picture tab has loaded bytes or a picture has been
    // stored.
    if (m_pictureBytes.isEmpty())
        return;
    PictureViewer viewer(m_pictureBytes, this);
    viewer.exec();
}

} // namespace fm::ui
