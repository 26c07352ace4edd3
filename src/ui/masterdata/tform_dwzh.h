#pragma once

#include "core/masterdata/units.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// The other-unit wizard "其他计量单位设置": unit name and which unit is the larger, the
// ratio between them, then the four prices of one new unit. Accepted only after all three
// pages; the opener checks the name against its list and stores nothing itself.
class TForm_DWZH : public QDialog
{
    Q_OBJECT

public:
    TForm_DWZH(Session &session, const QString &goodsName, const QString &mainUnit,
               QWidget *parent = nullptr);

    // Fills the pages from a listed unit, for "修改计量单位".
    void preset(const GoodsUnit &unit);
    // The unit is given and cannot be changed (stock rows of a unit without a ratio).
    void fixUnit(const QString &unit);

    // The result: the unit with its ratio as stored (see WizardRatio) and prices, and the
    // description the list shows.
    GoodsUnit unit() const;
    QString description() const;

private:
    QWidget *buildUnitPage();
    QWidget *buildRatioPage();
    QWidget *buildPricePage();
    void toRatioPage();
    void toPricePage();
    void finish();

    Session &m_session;
    QString m_goodsName;
    QString m_mainUnit;
    QStackedWidget *m_pages = nullptr;
    QComboBox *m_unit = nullptr;
    QRadioButton *m_mainIsLarger = nullptr;
    QRadioButton *m_mainIsSmaller = nullptr;
    QLabel *m_question = nullptr;
    QLabel *m_larger = nullptr;
    QLabel *m_smaller = nullptr;
    QLineEdit *m_n = nullptr;
    QLabel *m_purchaseHint = nullptr;
    QLabel *m_saleHint = nullptr;
    QLineEdit *m_prices[4] = {};
};

} // namespace fm::ui
