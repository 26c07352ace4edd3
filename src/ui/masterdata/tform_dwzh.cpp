/*
 * Runs a three-page wizard on a stacked widget for one extra unit of a goods item. Page 0 takes
 * the unit name and whether the main unit is the larger one, page 1 the count n relating the two,
 * and page 2 four prices. Each forward step checks its own page and fills the next page's labels
 * from earlier answers before switching; the back buttons only change the page index. Nothing is
 * stored here: after acceptance the caller reads unit() and description(), which are recomputed
 * from the widgets.
 */
#include "tform_dwzh.h"

#include "core/common/prompter.h"
#include "core/masterdata/goods.h"
#include "core/masterdata/goodsfields.h"
#include "core/masterdata/messages.h"
#include "core/startup/session.h"
#include "focushighlighter.h"
#include "ui/common/numberfield.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = masterdata::messages;

namespace {

// Row captions of the price page, in the same order as m_prices and as the purchase, retail,
// wholesale and member prices read by preset and unit().
const char *const kPriceLabels[] = {"采购价：", "零售价：", "批发价：", "会员价："};

// Turning off auto-default keeps any page button from becoming the dialog's default. Enter is then
// left to the fields' returnPressed connections.
QPushButton *Button(const QString &text, QWidget *page, QHBoxLayout *row)
{
    auto *button = new QPushButton(text, page);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace

TForm_DWZH::TForm_DWZH(Session &session, const QString &goodsName, const QString &mainUnit,
                       QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_goodsName(goodsName)
    , m_mainUnit(mainUnit)
{
    setWindowTitle(QStringLiteral("其他计量单位设置"));
    setModal(true);
    // The order in which pages are added fixes the indices 0, 1 and 2 used by the step and back
    // handlers.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildUnitPage());
    m_pages->addWidget(buildRatioPage());
    m_pages->addWidget(buildPricePage());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    setFixedSize(440, 280);
}

QWidget *TForm_DWZH::buildUnitPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("unitPage"));
    m_unit = new QComboBox(page);
    m_unit->setObjectName(QStringLiteral("unit"));
    m_unit->setEditable(true);
    m_unit->addItems(CommonUnitNames(m_session.connections.MainConnection()));
    // Starts with empty text; the common unit names stay available in the drop-down.
    m_unit->setCurrentText(QString());
    m_mainIsLarger =
        new QRadioButton(QStringLiteral("【") + m_mainUnit + QStringLiteral("】是大单位"));
    m_mainIsSmaller =
        new QRadioButton(QStringLiteral("【") + m_mainUnit + QStringLiteral("】是小单位"));
    // The main unit being the larger one is the starting choice.
    m_mainIsLarger->setChecked(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(Button(QStringLiteral("下一步"), page, buttons), &QPushButton::clicked, this,
            &TForm_DWZH::toRatioPage);
    // Enter in the unit text advances the same way as 下一步.
    connect(m_unit->lineEdit(), &QLineEdit::returnPressed, this, &TForm_DWZH::toRatioPage);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("计量单位设置")));
    layout->addWidget(new QLabel(QStringLiteral("请输入您要设置的其他计量单位")));
    layout->addWidget(m_unit);
    layout->addWidget(m_mainIsLarger);
    layout->addWidget(m_mainIsSmaller);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

// Locks the name field, so only the larger/smaller choice and the later pages stay editable; focus
// goes straight to the radio buttons.
void TForm_DWZH::fixUnit(const QString &unit)
{
    m_unit->setCurrentText(unit);
    m_unit->setEnabled(false);
    m_mainIsLarger->setFocus();
}

QWidget *TForm_DWZH::buildRatioPage()
{
    auto *page = new QWidget;
    m_question = new QLabel(page);
    m_question->setWordWrap(true);
    m_larger = new QLabel(page);
    m_smaller = new QLabel(page);
    m_n = new QLineEdit(page);
    m_n->setObjectName(QStringLiteral("ratio"));
    MakeNumberField(m_n);
    m_n->setAlignment(Qt::AlignCenter);
    // Enter in the ratio field advances to the price page.
    connect(m_n, &QLineEdit::returnPressed, this, &TForm_DWZH::toPricePage);
    auto *equation = new QHBoxLayout;
    equation->addWidget(m_larger);
    equation->addWidget(m_n);
    equation->addWidget(m_smaller);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(Button(QStringLiteral("上一步"), page, buttons), &QPushButton::clicked, this,
            [this] { m_pages->setCurrentIndex(0); });
    connect(Button(QStringLiteral("下一步"), page, buttons), &QPushButton::clicked, this,
            &TForm_DWZH::toPricePage);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("比率设置")));
    layout->addWidget(m_question);
    layout->addLayout(equation);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

QWidget *TForm_DWZH::buildPricePage()
{
    auto *page = new QWidget;
    m_purchaseHint = new QLabel(page);
    m_saleHint = new QLabel(page);
    auto *form = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        // Each price starts as 0 until preset or the operator changes it.
        m_prices[i] = new QLineEdit(QStringLiteral("0"), page);
        m_prices[i]->setObjectName(QStringLiteral("price%1").arg(i));
        MakeNumberField(m_prices[i]);
        m_prices[i]->setAlignment(Qt::AlignCenter);
        form->addRow(QString::fromUtf8(kPriceLabels[i]), m_prices[i]);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(Button(QStringLiteral("上一步"), page, buttons), &QPushButton::clicked, this,
            [this] { m_pages->setCurrentIndex(1); });
    auto *finishButton = Button(QStringLiteral("完成"), page, buttons);
    finishButton->setObjectName(QStringLiteral("finish"));
    connect(finishButton, &QPushButton::clicked, this, &TForm_DWZH::finish);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("价格设置")));
    layout->addWidget(m_purchaseHint);
    layout->addWidget(m_saleHint);
    layout->addLayout(form);
    layout->addLayout(buttons);
    return page;
}

void TForm_DWZH::preset(const GoodsUnit &unit)
{
    m_unit->setCurrentText(unit.name);
    // Turns the stored ratio back into the two inputs that WizardRatio combines in unit(): the
    // larger/smaller choice and the n text.
    const WizardReading reading = ReadWizardRatio(unit.ratio);
    (reading.mainIsLarger ? m_mainIsLarger : m_mainIsSmaller)->setChecked(true);
    m_n->setText(reading.n);
    const double prices[] = {unit.purchasePrice, unit.retailPrice, unit.wholesalePrice,
                             unit.memberPrice};
    for (int i = 0; i < 4; ++i)
        m_prices[i]->setText(QuantityText(prices[i], m_session.settings.quantityFormat));
}

void TForm_DWZH::toRatioPage()
{
    // An empty result means the name is accepted. Any other text is shown as the refusal, and the
    // wizard stays on page 0.
    const QString refusal = CheckOtherUnitName(m_unit->currentText(), m_mainUnit);
    if (!refusal.isEmpty()) {
        m_session.prompter->info(refusal, msg::kSystemHint);
        m_unit->setFocus();
        return;
    }
    const QString unit = m_unit->currentText().trimmed();
    const bool mainLarger = m_mainIsLarger->isChecked();
    // Orders the pair by the radio choice. With main unit 箱, other unit 瓶 and "main is larger"
    // checked, the labels read "1箱 = " before the field and "瓶" after it.
    const QString larger = mainLarger ? m_mainUnit : unit;
    const QString smaller = mainLarger ? unit : m_mainUnit;
    m_question->setText(msg::RatioQuestion(larger, m_goodsName, smaller));
    m_larger->setText(QStringLiteral("1") + larger + QStringLiteral(" = "));
    m_smaller->setText(smaller);
    m_pages->setCurrentIndex(1);
    m_n->setFocus();
}

void TForm_DWZH::toPricePage()
{
    double n = 0;
    // ReadWizardNumber decides whether n is acceptable. On refusal the page's question is repeated
    // as the prompt and focus returns to the field.
    if (!ReadWizardNumber(m_n->text(), &n)) {
        m_session.prompter->info(QStringLiteral("请输入") + m_question->text(), msg::kSystemHint);
        m_n->setFocus();
        return;
    }
    const QString unit = m_unit->currentText().trimmed();
    // Both hints name the other unit, the one these prices belong to.
    m_purchaseHint->setText(QStringLiteral("请设置您从供应商那采购 一") + unit
                            + QStringLiteral(" 的价格："));
    m_saleHint->setText(QStringLiteral("请设置您销售给顾客 一") + unit
                        + QStringLiteral(" 的价格："));
    m_pages->setCurrentIndex(2);
    m_prices[0]->setFocus();
    // Selecting the preset text lets typing replace it at once.
    m_prices[0]->selectAll();
}

void TForm_DWZH::finish()
{
    // The prices are not checked here; unit() reads them after the dialog closes.
    accept();
}

GoodsUnit TForm_DWZH::unit() const
{
    // Starts at 1, and the read's result is ignored. On the normal path toPricePage has already
    // accepted this text.
    double n = 1;
    ReadWizardNumber(m_n->text(), &n);
    return {m_unit->currentText().trimmed(),   WizardRatio(n, m_mainIsLarger->isChecked()),
            NumberOrZero(m_prices[0]->text()), NumberOrZero(m_prices[1]->text()),
            NumberOrZero(m_prices[2]->text()), NumberOrZero(m_prices[3]->text())};
}

QString TForm_DWZH::description() const
{
    // Uses n as typed (trimmed), not the parsed ratio, together with the larger/smaller choice.
    return WizardUnitDescription(m_mainUnit, m_unit->currentText().trimmed(), m_n->text().trimmed(),
                                 m_mainIsLarger->isChecked());
}

} // namespace fm::ui
