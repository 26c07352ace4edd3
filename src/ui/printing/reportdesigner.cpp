/*
 * A visual editor for a report template. A graphics scene draws the page header, detail, summary
 * and page footer bands at a fixed zoom, and side tabs edit the selected text item, the detail
 * columns and the paper. Every edit writes into m_report, marks the dialog modified and rebuilds
 * the scene from the template, so scene items are only a view of it. While widgets or the scene
 * are filled from code, m_updating is set so that their change signals do not write back. The
 * selection is kept as kind, band and index in m_selection and is found again after each rebuild.
 * Closing with unsaved changes asks whether to save first.
 */
#include "reportdesigner.h"

#include "core/common/prompter.h"
#include "core/printing/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>

#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionGraphicsItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include <functional>

namespace fm::ui {

using printing::ReportAlign;
using printing::ReportBandKind;
using printing::ReportColumn;
using printing::ReportTextItem;
using Kind = ReportDesigner::Selection::Kind;

namespace {

namespace msg = printing::messages;

// The view is scaled by this, so scene coordinates stay in millimetres: a 190 mm wide band is 570
// screen pixels wide.
constexpr double kScale = 3.0;      // screen pixels per millimetre
constexpr double kBandGap = 4.0;    // mm between the bands on screen
constexpr double kMinBandView = 3;  // mm shown for a band of no height
constexpr double kStepMm = 1.0;     // an arrow key
constexpr double kFineStepMm = 0.1; // an arrow key with Ctrl
// One point is 1/72 inch, so 25.4/72 ≈ 0.353 mm, and a 9-pt font is about 3.2 mm tall.
constexpr double kPointMm = 25.4 / 72;
// Fits a 1366 x 768 screen with the task bar.
constexpr QSize kDesignerSize(1180, 660);

// The index order of kBands matches kBandNames and m_bandHeights. The detail band is not in this
// list; rebuildScene draws it right after the page header.
const ReportBandKind kBands[] = {ReportBandKind::PageHeader, ReportBandKind::Summary,
                                 ReportBandKind::PageFooter};
const QString kBandNames[] = {QStringLiteral("页眉"), QStringLiteral("汇总"),
                              QStringLiteral("页脚")};
const QString kAlignNames[] = {QStringLiteral("左对齐"), QStringLiteral("居中"),
                               QStringLiteral("右对齐")};
const QString kCustomPaper = QStringLiteral("自定义");

// Keys of QGraphicsItem::data telling what a drawn item stands for.
enum ItemKey { KindKey, BandKey, IndexKey };

// Anything other than Center or Right maps to left alignment.
Qt::Alignment Alignment(ReportAlign align)
{
    switch (align) {
    case ReportAlign::Center:
        return Qt::AlignHCenter;
    case ReportAlign::Right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

// Text in a rectangle given in millimetres, drawn as the page renderer draws it: in device
// pixels with a font of the size the text has at this zoom. A font scaled by the painter
// instead is hinted and emboldened at the wrong size, which smears bold Chinese text.
void PaintText(QPainter *painter, const QRectF &mm, const QString &text, double points, bool bold,
               Qt::Alignment align, const QString &family)
{
    // Worked example: at kScale the world transform has m11 = 3, so pixelsPerMm is 3, and a 16-pt
    // title gets a pixel size of qRound(16 × 0.3528 × 3) = qRound(16.93) = 17. Using hypot keeps
    // the scale right even when the transform rotates.
    painter->save();
    const QTransform toDevice = painter->worldTransform();
    const QRectF box = toDevice.mapRect(mm);
    const double pixelsPerMm = std::hypot(toDevice.m11(), toDevice.m12());
    // The rectangle is mapped before the transform is reset, so the text is drawn in device
    // pixels. save and restore give the caller its transform back.
    painter->resetTransform();
    // An empty family falls back to the application's default font family. The pixel size is held
    // at 1 or more so tiny point sizes still make a valid font.
    QFont font(family.isEmpty() ? QFont().family() : family);
    font.setPixelSize(std::max(1, qRound(points * kPointMm * pixelsPerMm)));
    font.setBold(bold);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(box, align | Qt::AlignVCenter | Qt::TextWordWrap, text);
    painter->restore();
}

QPen OutlinePen(const QColor &colour, Qt::PenStyle style = Qt::SolidLine)
{
    // A zero-width cosmetic pen stays one device pixel wide at any zoom, so outlines do not
    // thicken by kScale.
    QPen pen(colour, 0, style);
    pen.setCosmetic(true);
    return pen;
}

// A text item of a band; dragging it reports the new position to the designer.
class TextItemView : public QGraphicsRectItem
{
public:
    // The rectangle is in item coordinates starting at 0,0. The position is the band top plus the
    // item's y, because the template stores y relative to its band.
    TextItemView(ReportDesigner *designer, ReportBandKind band, int index, double bandTop,
                 const ReportTextItem &item, const QString &family)
        : QGraphicsRectItem(0, 0, item.width, item.height)
        , m_designer(designer)
        , m_band(band)
        , m_index(index)
        , m_bandTop(bandTop)
        , m_item(item)
        , m_family(family)
    {
        setPos(item.x, bandTop + item.y);
        setData(KindKey, int(Kind::Item));
        setData(BandKey, int(band));
        setData(IndexKey, index);
        // Without ItemSendsGeometryChanges, itemChange would not receive the position changes that
        // snap and report the drag.
        setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // Framed items are outlined in solid black and unframed ones in dotted gray. A selected
        // item is drawn with a blue dashed outline instead.
        painter->setPen(m_item.frame ? OutlinePen(Qt::black) : OutlinePen(Qt::gray, Qt::DotLine));
        if (isSelected())
            painter->setPen(OutlinePen(Qt::blue, Qt::DashLine));
        painter->drawRect(rect());
        PaintText(painter, rect(), m_item.text, m_item.fontSize, m_item.bold,
                  Alignment(m_item.align), m_family);
    }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override
    {
        // While dragging, the position is rounded to 0.1 mm and kept at or right of 0 and at or
        // below the band top. Dragging to (12.34, bandTop − 3) lands at (12.3, bandTop).
        if (change == ItemPositionChange) {
            const QPointF wanted = value.toPointF();
            return QPointF(std::max(0.0, qRound(wanted.x() * 10) / 10.0),
                           std::max(m_bandTop, qRound(wanted.y() * 10) / 10.0));
        }
        // The reported y is band-relative. The designer drops these reports while it is
        // rebuilding.
        if (change == ItemPositionHasChanged)
            m_designer->itemMoved(m_band, m_index, pos().x(), pos().y() - m_bandTop);
        return QGraphicsRectItem::itemChange(change, value);
    }

private:
    ReportDesigner *m_designer;
    ReportBandKind m_band;
    int m_index;
    double m_bandTop;
    // This is a copy taken when the scene was built. It is not updated afterwards; the next
    // rebuildScene replaces the whole view item.
    ReportTextItem m_item;
    QString m_family;
};

// A detail column: its title above the field text of a sample row.
class ColumnView : public QGraphicsRectItem
{
public:
    // The rectangle covers the title and one sample row, and titleHeight splits them. No BandKey
    // is set, so rebuildScene ignores the band when matching a column. Columns can be selected but
    // not dragged; they are reordered with the buttons or the arrow keys.
    ColumnView(int index, const QRectF &rect, const ReportColumn &column, double titleHeight,
               const printing::ReportDetail &detail, const QString &family)
        : QGraphicsRectItem(rect)
        , m_column(column)
        , m_titleHeight(titleHeight)
        , m_fontSize(detail.fontSize)
        , m_family(family)
    {
        setData(KindKey, int(Kind::Column));
        setData(IndexKey, index);
        setFlags(ItemIsSelectable);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF box = rect();
        const QRectF title(box.x(), box.y(), box.width(), m_titleHeight);
        const QRectF row(box.x(), box.y() + m_titleHeight, box.width(),
                         box.height() - m_titleHeight);
        // The highlight is filled first, so the outlines and text are drawn over it.
        if (isSelected())
            painter->fillRect(box, QColor(210, 225, 250));
        painter->setPen(OutlinePen(Qt::black));
        painter->drawRect(title);
        painter->drawRect(row);
        // The title is always bold and centred. The sample row shows the field expression in the
        // column's own alignment.
        PaintText(painter, title, m_column.title, m_fontSize, true, Qt::AlignHCenter, m_family);
        PaintText(painter, row, m_column.field, m_fontSize, false, Alignment(m_column.align),
                  m_family);
    }

private:
    ReportColumn m_column;
    double m_titleHeight;
    double m_fontSize;
    QString m_family;
};

// Values run from 0 to maximum mm, shown to 0.1 mm, and each arrow click steps 0.5 mm.
QDoubleSpinBox *MillimetreBox(double maximum = 500)
{
    auto *box = new QDoubleSpinBox;
    box->setRange(0, maximum);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// The code converts between ReportAlign and these indexes with plain int casts, so the entries
// follow the enum's order.
QComboBox *AlignBox()
{
    auto *box = new QComboBox;
    for (const QString &name : kAlignNames)
        box->addItem(name);
    return box;
}

// A new template: a title, the page number and three columns on A4.
printing::ReportTemplate BlankTemplate()
{
    // The blank template is used when there is no source file, or when the source cannot be read.
    printing::ReportTemplate report;
    report.pageHeader.height = 15;
    report.pageHeader.items.append(
        {QStringLiteral("`单据标题"), 0, 0, 190, 10, 16, true, ReportAlign::Center, false});
    report.detail.columns = {
        {QStringLiteral("序号"), QStringLiteral("@序号"), 15, ReportAlign::Center},
        {QStringLiteral("名称"), QStringLiteral("@名称"), 80, ReportAlign::Left},
        {QStringLiteral("数量"), QStringLiteral("@数量"), 30, ReportAlign::Right}};
    report.pageFooter.height = 6;
    report.pageFooter.items.append(
        {QStringLiteral("第 `PAGENUM 页"), 0, 0, 190, 6, 9, false, ReportAlign::Center, false});
    return report;
}

} // namespace

// Scaling the view by kScale lets every scene coordinate stay in millimetres. Both the view and
// its viewport are filtered, so arrow and Delete keys reach eventFilter whichever one has focus.
// load runs last because it fills editor widgets that the tabs create.
ReportDesigner::ReportDesigner(const QString &path, Prompter &prompter, QWidget *parent,
                               const QString &startFrom)
    : QDialog(parent)
    , m_path(path)
    , m_prompter(prompter)
{
    setWindowTitle(msg::kDesignerCaption + QStringLiteral(" - ")
                   + QFileInfo(path).completeBaseName());
    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene);
    m_view->scale(kScale, kScale);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    connect(m_scene, &QGraphicsScene::selectionChanged, this,
            &ReportDesigner::sceneSelectionChanged);

    auto *tabs = new QTabWidget;
    tabs->addTab(buildTextTab(), QStringLiteral("文字"));
    tabs->addTab(buildColumnTab(), QStringLiteral("明细列"));
    tabs->addTab(buildPaperTab(), QStringLiteral("纸张与区域"));
    tabs->setFixedWidth(400);

    auto *side = new QVBoxLayout;
    side->addWidget(tabs, 1);
    side->addWidget(buildButtons());
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(side);
    resize(kDesignerSize);

    load(path, startFrom);
}

// The scene and the column table are destroyed with the dialog's children and signal their
// last selection changes then; nothing is left to update.
ReportDesigner::~ReportDesigner()
{
    m_scene->disconnect(this);
    m_columns->disconnect(this);
}

void ReportDesigner::load(const QString &path, const QString &startFrom)
{
    // The file at path is opened if it exists; otherwise startFrom serves as a starting copy. Save
    // always writes to m_path. With neither file, or when reading fails (after a message), the
    // blank template stays.
    const QString source = QFileInfo::exists(path) ? path : startFrom;
    m_report = BlankTemplate();
    if (!source.isEmpty()) {
        QString error;
        if (const auto loaded = printing::LoadReportTemplate(source, &error))
            m_report = *loaded;
        else
            m_prompter.info(msg::TemplateUnreadable(QFileInfo(source).completeBaseName()),
                            msg::kCaptionHint);
    }
    // The dialog counts as unmodified even when it started from startFrom, so closing without
    // edits asks nothing.
    m_modified = false;
    showPaper();
    fillColumnTable();
    rebuildScene();
    showSelectedItem();
}

QWidget *ReportDesigner::buildTextTab()
{
    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    // This combo's index selects from kBands in addTextItem.
    m_newItemBand = new QComboBox;
    for (const QString &name : kBandNames)
        m_newItemBand->addItem(name);
    auto *add = new QPushButton(QStringLiteral("添加文字"));
    add->setObjectName(QStringLiteral("addText"));
    auto *remove = new QPushButton(QStringLiteral("删除"));
    remove->setObjectName(QStringLiteral("deleteSelection"));
    connect(add, &QPushButton::clicked, this, &ReportDesigner::addTextItem);
    connect(remove, &QPushButton::clicked, this, &ReportDesigner::deleteSelection);
    auto *adding = new QHBoxLayout;
    adding->addWidget(m_newItemBand);
    adding->addWidget(add);
    adding->addWidget(remove);
    form->addRow(QStringLiteral("加到："), adding);

    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("itemText"));
    m_x = MillimetreBox();
    m_y = MillimetreBox();
    m_width = MillimetreBox();
    m_height = MillimetreBox();
    m_fontSize = new QDoubleSpinBox;
    m_fontSize->setRange(4, 72);
    m_fontSize->setDecimals(1);
    m_bold = new QCheckBox(QStringLiteral("粗体"));
    m_frame = new QCheckBox(QStringLiteral("边框"));
    // The filled-in text printed as a barcode (EAN-13 or Code 128).
    m_barcode = new QCheckBox(QStringLiteral("条码"));
    m_barcode->setObjectName(QStringLiteral("itemBarcode"));
    m_align = AlignBox();
    form->addRow(QStringLiteral("文字："), m_text);
    form->addRow(QStringLiteral("左："), m_x);
    form->addRow(QStringLiteral("上："), m_y);
    form->addRow(QStringLiteral("宽："), m_width);
    form->addRow(QStringLiteral("高："), m_height);
    form->addRow(QStringLiteral("字号（磅）："), m_fontSize);
    form->addRow(QStringLiteral("对齐："), m_align);
    auto *flags = new QHBoxLayout;
    flags->addWidget(m_bold);
    flags->addWidget(m_frame);
    flags->addWidget(m_barcode);
    form->addRow(QString(), flags);
    auto *hint = new QLabel(QStringLiteral("拖动文字或用方向键移动（Ctrl：0.1 毫米）。\n"
                                           "`变量  @明细列  `PAGENUM 页码  `Date 日期  "
                                           "`Time 时间"));
    hint->setWordWrap(true);
    form->addRow(hint);

    // textEdited, unlike textChanged, does not fire for the setText in showSelectedItem. Every
    // editor change rewrites the whole item through applyItemEditors.
    connect(m_text, &QLineEdit::textEdited, this, &ReportDesigner::applyItemEditors);
    for (QDoubleSpinBox *box : {m_x, m_y, m_width, m_height, m_fontSize})
        connect(box, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyItemEditors);
    for (QCheckBox *box : {m_bold, m_frame, m_barcode})
        connect(box, &QCheckBox::toggled, this, &ReportDesigner::applyItemEditors);
    connect(m_align, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyItemEditors);
    return tab;
}

QWidget *ReportDesigner::buildColumnTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    m_columns = new QTableWidget(0, 4);
    m_columns->setObjectName(QStringLiteral("columns"));
    m_columns->setHorizontalHeaderLabels({QStringLiteral("标题"), QStringLiteral("字段"),
                                          QStringLiteral("宽度(mm)"), QStringLiteral("对齐")});
    m_columns->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_columns->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_columns->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_columns, 1);
    connect(m_columns, &QTableWidget::itemChanged, this, &ReportDesigner::applyColumnTable);
    // The first argument is the new current row. It is −1 when the table empties, and is ignored
    // while code fills or selects rows. The band in this Selection is a placeholder, because
    // matching a column ignores it.
    connect(m_columns, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_updating && row >= 0)
            select({Kind::Column, ReportBandKind::PageHeader, row});
    });

    auto *buttons = new QHBoxLayout;
    // Delete and the move buttons act on the current selection. If a text item is selected, 删除列
    // removes that item, and the move buttons shift it 1 mm instead of moving a column.
    const std::pair<QString, std::function<void()>> actions[] = {
        {QStringLiteral("添加列"), [this] { addColumn(); }},
        {QStringLiteral("删除列"), [this] { deleteSelection(); }},
        {QStringLiteral("左移"), [this] { moveSelection(-1, 0); }},
        {QStringLiteral("右移"), [this] { moveSelection(1, 0); }},
    };
    for (const auto &[caption, action] : actions) {
        auto *button = new QPushButton(caption);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    auto *form = new QFormLayout;
    m_titleHeight = MillimetreBox(100);
    m_rowHeight = MillimetreBox(100);
    m_detailFont = new QDoubleSpinBox;
    m_detailFont->setRange(4, 72);
    m_grid = new QCheckBox(QStringLiteral("表格线"));
    form->addRow(QStringLiteral("标题行高："), m_titleHeight);
    form->addRow(QStringLiteral("明细行高："), m_rowHeight);
    form->addRow(QStringLiteral("字号（磅）："), m_detailFont);
    form->addRow(QString(), m_grid);
    layout->addLayout(form);
    for (QDoubleSpinBox *box : {m_titleHeight, m_rowHeight, m_detailFont})
        connect(box, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyPaper);
    connect(m_grid, &QCheckBox::toggled, this, &ReportDesigner::applyPaper);
    return tab;
}

QWidget *ReportDesigner::buildPaperTab()
{
    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    m_preset = new QComboBox;
    for (const printing::PaperPreset &preset : printing::PaperPresets())
        m_preset->addItem(preset.name);
    // The custom entry comes last, so its index equals the number of presets. showPaper selects it
    // when no preset matches the size.
    m_preset->addItem(kCustomPaper);
    // activated fires only on a user's choice, so showPaper's setCurrentIndex does not feed back
    // into presetChosen.
    connect(m_preset, &QComboBox::activated, this, &ReportDesigner::presetChosen);
    form->addRow(QStringLiteral("纸张："), m_preset);
    m_paperWidth = MillimetreBox(1000);
    m_paperHeight = MillimetreBox(2000);
    m_landscape = new QCheckBox(QStringLiteral("横向"));
    form->addRow(QStringLiteral("纸宽："), m_paperWidth);
    form->addRow(QStringLiteral("纸高："), m_paperHeight);
    form->addRow(QString(), m_landscape);
    const QString marginNames[] = {QStringLiteral("左边距："), QStringLiteral("上边距："),
                                   QStringLiteral("右边距："), QStringLiteral("下边距：")};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = MillimetreBox(100);
        form->addRow(marginNames[i], m_margins[i]);
    }
    // The three band-height boxes follow the kBands order.
    for (int i = 0; i < 3; ++i) {
        m_bandHeights[i] = MillimetreBox(1000);
        form->addRow(kBandNames[i] + QStringLiteral("高度："), m_bandHeights[i]);
    }
    QList<QDoubleSpinBox *> boxes = {m_paperWidth, m_paperHeight};
    boxes << m_margins[0] << m_margins[1] << m_margins[2] << m_margins[3] << m_bandHeights[0]
          << m_bandHeights[1] << m_bandHeights[2];
    for (QDoubleSpinBox *box : boxes)
        connect(box, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyPaper);
    connect(m_landscape, &QCheckBox::toggled, this, &ReportDesigner::applyPaper);
    return tab;
}

QWidget *ReportDesigner::buildButtons()
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    auto *save = new QPushButton(QStringLiteral("保存"));
    save->setObjectName(QStringLiteral("save"));
    auto *help = new QPushButton(msg::kUsageHelp);
    auto *close = new QPushButton(QStringLiteral("关闭"));
    connect(save, &QPushButton::clicked, this, &ReportDesigner::save);
    connect(help, &QPushButton::clicked, this,
            [this] { m_prompter.info(msg::kMarkerHelp, msg::kUsageHelp); });
    // Closing goes through done, which catches unsaved changes.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(save);
    row->addWidget(help);
    row->addWidget(close);
    return box;
}

bool ReportDesigner::save()
{
    QString error;
    // The folder is created first so that a new template can be saved to a path whose folder does
    // not exist yet. On failure a message is shown and the dialog stays modified.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!printing::SaveReportTemplate(m_path, m_report, &error)) {
        m_prompter.info(msg::kDesignerSaveFailed, msg::kCaptionHint);
        return false;
    }
    m_modified = false;
    return true;
}

void ReportDesigner::done(int result)
{
    // When there are unsaved changes and the user chooses to save, a failed save keeps the dialog
    // open. Declining closes it and drops the changes.
    if (m_modified && m_prompter.ask(msg::kDesignerAskSave, msg::kCaptionHint) && !save())
        return;
    QDialog::done(result);
}

void ReportDesigner::changed()
{
    m_modified = true;
}

void ReportDesigner::rebuildScene()
{
    // The scene is built from scratch. m_updating makes the selection signals from clear and
    // setSelected, and any item position reports, do nothing meanwhile.
    m_updating = true;
    m_scene->clear();
    // Every band is as wide as the paper's printable area.
    const double width = m_report.paper.printableSize().width();
    const QString &family = m_report.fontFamily;
    double top = 0;
    // Each band is drawn at least kMinBandView tall, so an empty band stays visible and its items
    // stay clickable. For example, a summary of height 0 is drawn 3 mm tall, and the next band
    // starts 3 + 4 = 7 mm lower. The label ignores the zoom, so it stays at normal screen size.
    const auto addBand = [&](const QString &name, double height) {
        const double shown = std::max(height, kMinBandView);
        auto *area = m_scene->addRect(0, top, width, shown, OutlinePen(Qt::lightGray),
                                      QColor(250, 250, 245));
        area->setZValue(-1);
        auto *label = m_scene->addSimpleText(name);
        label->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        label->setPos(width + 2, top);
        return shown;
    };
    for (int b = 0; b < 3; ++b) {
        const ReportBandKind kind = kBands[b];
        const printing::ReportBand &band = m_report.band(kind);
        const double shown = addBand(kBandNames[b], band.height);
        for (int i = 0; i < band.items.size(); ++i)
            m_scene->addItem(new TextItemView(this, kind, i, top, band.items[i], family));
        top += shown + kBandGap;
        // The detail is drawn right after the page header, title plus one row tall, with columns
        // laid side by side from x = 0. The blank template's 15, 80 and 30 mm columns start at 0,
        // 15 and 95.
        if (kind == ReportBandKind::PageHeader) {
            const printing::ReportDetail &detail = m_report.detail;
            const double height = detail.titleHeight + detail.rowHeight;
            addBand(QStringLiteral("明细"), height);
            double left = 0;
            for (int c = 0; c < detail.columns.size(); ++c) {
                const ReportColumn &column = detail.columns[c];
                m_scene->addItem(new ColumnView(c, QRectF(left, top, column.width, height), column,
                                                detail.titleHeight, detail, family));
                left += column.width;
            }
            top += height + kBandGap;
        }
    }
    // The selection is restored by matching kind and index, and also band for text items. With
    // Kind::None nothing is selected.
    for (QGraphicsItem *item : m_scene->items()) {
        const bool chosen = item->data(KindKey).toInt() == int(m_selection.kind)
                            && m_selection.kind != Kind::None
                            && item->data(IndexKey).toInt() == m_selection.index
                            && (m_selection.kind == Kind::Column
                                || item->data(BandKey).toInt() == int(m_selection.band));
        if (chosen)
            item->setSelected(true);
    }
    // Extra room on the right keeps the band labels, which sit past the band width, inside the
    // scrollable area.
    m_scene->setSceneRect(m_scene->itemsBoundingRect().adjusted(-2, -2, 20, 2));
    m_updating = false;
}

void ReportDesigner::sceneSelectionChanged()
{
    // Only the first selected item counts. An empty selection resets m_selection to a default
    // Selection.
    if (m_updating)
        return;
    const QList<QGraphicsItem *> chosen = m_scene->selectedItems();
    Selection selection;
    if (!chosen.isEmpty()) {
        const QGraphicsItem *item = chosen.first();
        selection = {Kind(item->data(KindKey).toInt()), ReportBandKind(item->data(BandKey).toInt()),
                     item->data(IndexKey).toInt()};
    }
    m_selection = selection;
    showSelectedItem();
    if (selection.kind == Kind::Column) {
        // The table row is selected under m_updating, so the table's currentCellChanged does not
        // call select and rebuild the scene again.
        m_updating = true;
        m_columns->selectRow(selection.index);
        m_updating = false;
    }
}

// Rebuilding is how the scene shows a selection made from code; the editors are then refilled for
// it.
void ReportDesigner::select(const Selection &selection)
{
    m_selection = selection;
    rebuildScene();
    showSelectedItem();
}

// The pointer points into m_report's list. Adding or removing items there can invalidate it, so
// callers use it at once. It is null for a column, for no selection, or for an index out of range.
ReportTextItem *ReportDesigner::selectedItem()
{
    if (m_selection.kind != Kind::Item)
        return nullptr;
    QList<ReportTextItem> &items = m_report.band(m_selection.band).items;
    return m_selection.index >= 0 && m_selection.index < items.size() ? &items[m_selection.index]
                                                                      : nullptr;
}

void ReportDesigner::showSelectedItem()
{
    const ReportTextItem *item = selectedItem();
    m_updating = true;
    // With no text item selected, the editors show a default item and are disabled.
    const ReportTextItem shown = item ? *item : ReportTextItem();
    m_text->setText(shown.text);
    m_x->setValue(shown.x);
    m_y->setValue(shown.y);
    m_width->setValue(shown.width);
    m_height->setValue(shown.height);
    m_fontSize->setValue(shown.fontSize);
    m_bold->setChecked(shown.bold);
    m_frame->setChecked(shown.frame);
    m_barcode->setChecked(shown.barcode);
    m_align->setCurrentIndex(int(shown.align));
    for (QWidget *editor : std::initializer_list<QWidget *>{
             m_text, m_x, m_y, m_width, m_height, m_fontSize, m_bold, m_frame, m_barcode, m_align})
        editor->setEnabled(item != nullptr);
    m_updating = false;
}

void ReportDesigner::applyItemEditors()
{
    // Every field is written from its widget, not only the one that changed. The rebuild replaces
    // the view item so that size, text and flags show.
    ReportTextItem *item = selectedItem();
    if (m_updating || !item)
        return;
    item->text = m_text->text();
    item->x = m_x->value();
    item->y = m_y->value();
    item->width = m_width->value();
    item->height = m_height->value();
    item->fontSize = m_fontSize->value();
    item->bold = m_bold->isChecked();
    item->frame = m_frame->isChecked();
    item->barcode = m_barcode->isChecked();
    item->align = ReportAlign(m_align->currentIndex());
    changed();
    rebuildScene();
}

// Only the template is updated here. The view item already stands at the new place, and rebuilding
// here would destroy the item still being dragged.
void ReportDesigner::itemMoved(ReportBandKind band, int index, double x, double y)
{
    if (m_updating)
        return;
    QList<ReportTextItem> &items = m_report.band(band).items;
    if (index < 0 || index >= items.size())
        return;
    items[index].x = x;
    items[index].y = y;
    changed();
    // The selected item's position boxes follow the drag under m_updating, so applyItemEditors
    // does not run and rebuild.
    if (m_selection.kind == Kind::Item && m_selection.band == band && m_selection.index == index) {
        m_updating = true;
        m_x->setValue(x);
        m_y->setValue(y);
        m_updating = false;
    }
}

void ReportDesigner::moveSelection(double dx, double dy)
{
    // For a column only the sign of dx matters: it moves one place left or right. Up and Down do
    // nothing for columns.
    if (m_selection.kind == Kind::Column) {
        if (dx != 0)
            moveColumn(m_selection.index, m_selection.index + (dx < 0 ? -1 : 1));
        return;
    }
    ReportTextItem *item = selectedItem();
    if (!item)
        return;
    // The new position is rounded to 0.1 mm and held at 0 or more within the band. x = 12.3 with
    // Ctrl+Left gives 12.2; x = 0 with Left gives max(0, −1) = 0.
    item->x = std::max(0.0, qRound((item->x + dx) * 10) / 10.0);
    item->y = std::max(0.0, qRound((item->y + dy) * 10) / 10.0);
    changed();
    rebuildScene();
    showSelectedItem();
}

void ReportDesigner::addTextItem()
{
    // currentIndex is −1 when the combo has no current entry, so it is clamped to the first band.
    // The band is raised to at least the new item's height so the item fits, and showPaper then
    // shows that height.
    const ReportBandKind kind = kBands[std::max(0, m_newItemBand->currentIndex())];
    printing::ReportBand &band = m_report.band(kind);
    ReportTextItem item;
    item.text = QStringLiteral("文字");
    band.height = std::max(band.height, item.height);
    band.items.append(item);
    changed();
    showPaper();
    select({Kind::Item, kind, int(band.items.size()) - 1});
    // Focusing and selecting the placeholder lets typing replace it at once.
    m_text->setFocus();
    m_text->selectAll();
}

void ReportDesigner::addColumn()
{
    // A new column gets a bare "@" field marker, a 20 mm width and left alignment.
    m_report.detail.columns.append(
        {QStringLiteral("新列"), QStringLiteral("@"), 20, ReportAlign::Left});
    changed();
    fillColumnTable();
    select({Kind::Column, ReportBandKind::PageHeader, int(m_report.detail.columns.size()) - 1});
    m_columns->selectRow(m_selection.index);
}

void ReportDesigner::deleteSelection()
{
    // The selected item or column is removed only if its index is still valid; otherwise nothing
    // happens. The selection is then cleared, because later indexes have shifted. The table is
    // refilled even when a text item was removed.
    if (m_selection.kind == Kind::Item && selectedItem())
        m_report.band(m_selection.band).items.removeAt(m_selection.index);
    else if (m_selection.kind == Kind::Column && m_selection.index >= 0
             && m_selection.index < m_report.detail.columns.size())
        m_report.detail.columns.removeAt(m_selection.index);
    else
        return;
    changed();
    fillColumnTable();
    select({});
}

void ReportDesigner::moveColumn(int from, int to)
{
    QList<ReportColumn> &columns = m_report.detail.columns;
    // Both indexes must be in range. Moving the last column right gives to == size, so nothing
    // changes. On success the selection follows the column to its new index.
    if (from < 0 || to < 0 || from >= columns.size() || to >= columns.size())
        return;
    columns.move(from, to);
    changed();
    fillColumnTable();
    select({Kind::Column, ReportBandKind::PageHeader, to});
    m_updating = true;
    m_columns->selectRow(to);
    m_updating = false;
}

void ReportDesigner::fillColumnTable()
{
    // Setting items and cell widgets here would emit itemChanged. m_updating keeps
    // applyColumnTable from reading the half-filled table.
    m_updating = true;
    const QList<ReportColumn> &columns = m_report.detail.columns;
    m_columns->setRowCount(int(columns.size()));
    for (int row = 0; row < columns.size(); ++row) {
        const ReportColumn &column = columns[row];
        m_columns->setItem(row, 0, new QTableWidgetItem(column.title));
        m_columns->setItem(row, 1, new QTableWidgetItem(column.field));
        m_columns->setItem(row, 2, new QTableWidgetItem(QString::number(column.width)));
        QComboBox *align = AlignBox();
        align->setCurrentIndex(int(column.align));
        // Each row gets its own alignment combo, and changing it writes the whole table back.
        connect(align, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyColumnTable);
        m_columns->setCellWidget(row, 3, align);
    }
    m_updating = false;
}

void ReportDesigner::applyColumnTable()
{
    // Every row is read back. Rows beyond either the table or the template size are skipped.
    if (m_updating)
        return;
    QList<ReportColumn> &columns = m_report.detail.columns;
    for (int row = 0; row < m_columns->rowCount() && row < columns.size(); ++row) {
        ReportColumn &column = columns[row];
        column.title = m_columns->item(row, 0)->text();
        column.field = m_columns->item(row, 1)->text();
        bool ok = false;
        const double width = m_columns->item(row, 2)->text().toDouble(&ok);
        // The width is kept unless the text parses to a positive number, so "abc" or "0" leaves
        // the old width.
        if (ok && width > 0)
            column.width = width;
        if (const auto *align = qobject_cast<QComboBox *>(m_columns->cellWidget(row, 3)))
            column.align = ReportAlign(align->currentIndex());
    }
    changed();
    rebuildScene();
}

void ReportDesigner::showPaper()
{
    // Every paper, band and detail box is filled from the template under m_updating, so applyPaper
    // does not run for each value.
    m_updating = true;
    const printing::ReportPaper &paper = m_report.paper;
    m_paperWidth->setValue(paper.width);
    m_paperHeight->setValue(paper.height);
    m_landscape->setChecked(paper.landscape);
    const double margins[] = {paper.margins.left(), paper.margins.top(), paper.margins.right(),
                              paper.margins.bottom()};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);
    for (int i = 0; i < 3; ++i)
        m_bandHeights[i]->setValue(m_report.band(kBands[i]).height);
    const printing::ReportDetail &detail = m_report.detail;
    m_titleHeight->setValue(detail.titleHeight);
    m_rowHeight->setValue(detail.rowHeight);
    m_detailFont->setValue(detail.fontSize);
    m_grid->setChecked(detail.grid);
    const QList<printing::PaperPreset> &presets = printing::PaperPresets();
    // The preset shown is the last one whose width and height both match. If none match, the index
    // equals the number of presets, which selects the custom entry.
    int preset = int(presets.size());
    for (int i = 0; i < presets.size(); ++i) {
        if (qFuzzyCompare(presets[i].width, paper.width)
            && qFuzzyCompare(presets[i].height, paper.height))
            preset = i;
    }
    m_preset->setCurrentIndex(preset);
    m_updating = false;
}

void ReportDesigner::presetChosen(int index)
{
    const QList<printing::PaperPreset> &presets = printing::PaperPresets();
    // Choosing the custom entry changes nothing and leaves the size boxes for manual editing.
    if (index < 0 || index >= presets.size())
        return;
    // Both boxes are set under m_updating, so applyPaper runs once with the new width and height
    // together, not after the width alone.
    m_updating = true;
    m_paperWidth->setValue(presets[index].width);
    m_paperHeight->setValue(presets[index].height);
    m_updating = false;
    applyPaper();
}

void ReportDesigner::applyPaper()
{
    if (m_updating)
        return;
    // All boxes are read into the template at once. showPaper then picks the preset that matches
    // the new size, so typing a preset's width and height by hand shows that preset and any other
    // size shows the custom entry.
    printing::ReportPaper &paper = m_report.paper;
    paper.width = m_paperWidth->value();
    paper.height = m_paperHeight->value();
    paper.landscape = m_landscape->isChecked();
    paper.margins = QMarginsF(m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(),
                              m_margins[3]->value());
    for (int i = 0; i < 3; ++i)
        m_report.band(kBands[i]).height = m_bandHeights[i]->value();
    printing::ReportDetail &detail = m_report.detail;
    detail.titleHeight = m_titleHeight->value();
    detail.rowHeight = m_rowHeight->value();
    detail.fontSize = m_detailFont->value();
    detail.grid = m_grid->isChecked();
    changed();
    showPaper();
    rebuildScene();
}

bool ReportDesigner::eventFilter(QObject *watched, QEvent *event)
{
    // Arrow keys move the selection by 1 mm, or 0.1 mm with Ctrl, and Delete removes it. These
    // keys are consumed, so the view does not scroll on them even when nothing is selected. All
    // other events go to the base class.
    if ((watched == m_view || watched == m_view->viewport()) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const double step = key->modifiers() & Qt::ControlModifier ? kFineStepMm : kStepMm;
        switch (key->key()) {
        case Qt::Key_Left:
            moveSelection(-step, 0);
            return true;
        case Qt::Key_Right:
            moveSelection(step, 0);
            return true;
        case Qt::Key_Up:
            moveSelection(0, -step);
            return true;
        case Qt::Key_Down:
            moveSelection(0, step);
            return true;
        case Qt::Key_Delete:
            deleteSelection();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace fm::ui
