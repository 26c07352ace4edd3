#pragma once

#include "core/masterdata/goods.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace fm::ui {

class FocusHighlighter;

// The goods editor "物品信息": creates a goods (caption "增加新物品", the reference list
// filling fields from a known code) or changes one ("修改物品基本信息", loaded by name, with
// the old name and main unit remembered for the rename and unit-change rules). Pages
// "商品属性", "其他计量单位", "图片" and "价格策略". Modal; isSaved() tells the opener
// whether a save happened so it can refresh its lists. Units and prices are stored only
// when the goods is saved.
class TForm_SP : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_SP(Session &session, QWidget *parent = nullptr);
    ~TForm_SP() override;

    // New goods with the opener's category preset (2 = none) and caption.
    void startNew(const QString &categoryName = {}, int categoryValue = 2,
                  const QString &caption = {});
    // Types a code or a name into a new goods, as an opener that searched for it has it.
    void presetNew(const QString &code, const QString &name);
    // Modify mode for the stored goods; false when no goods has that name.
    bool loadGoods(const QString &name);

    bool isSaved() const { return m_saved; }

    // Where "上传图片" gets its file; a file dialog unless a test replaces it.
    void setPictureChooser(std::function<QString()> chooser)
    {
        m_choosePicture = std::move(chooser);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildMainFields();
    QWidget *buildAttributesPage();
    QWidget *buildUnitsPage();
    QWidget *buildPicturePage();
    QWidget *buildStrategyPage();
    QLayout *buildButtons();
    QLineEdit *priceEdit(const char *name);
    QComboBox *fixedList(const QStringList &items, const char *name);
    struct Action
    {
        const char *text;
        const char *name; // object name, for tests
        void (TForm_SP::*slot)();
    };
    QVBoxLayout *actionButtons(const QList<Action> &actions);

    void fill(const GoodsRecord &record);
    GoodsRecord record() const;
    void save(bool keepOpen);
    void offerInitialStock(const GoodsRecord &goods);
    void chooseCategory();
    void applyAutomaticCode();
    void lookUpReference();
    void fieldLeft(QWidget *field);
    void openGroupEditor(QComboBox *list, const QString &kind);
    void setGroupItems(QComboBox *list, const QString &kind, const QString &current);

    void showUnits();
    void addUnit();
    void modifyUnit();
    void deleteUnit();

    void loadPicture();
    void uploadPicture();
    void deletePicture();
    void takePicture();
    void storePicture(const QByteArray &bytes);
    void viewPicture();

    Session &m_session;
    bool m_modify = false;
    bool m_saved = false;
    QString m_oldName;
    QString m_oldUnit;
    int m_categoryValue = 2;
    QList<GoodsUnit> m_otherUnits;
    QStringList m_unitDescriptions;
    QByteArray m_pictureBytes;
    std::function<QString()> m_choosePicture;
    FocusHighlighter *m_highlighter = nullptr;

    QLineEdit *m_code = nullptr;
    QPushButton *m_autoCode = nullptr;
    QLineEdit *m_secondCode = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_category = nullptr;
    QLabel *m_specLabel = nullptr;
    QLineEdit *m_spec = nullptr;
    QComboBox *m_unit = nullptr;
    QLineEdit *m_prices[4] = {};
    QComboBox *m_producer = nullptr;

    QTabWidget *m_pages = nullptr;
    QLineEdit *m_lowerLimit = nullptr;
    QLineEdit *m_shelfNumber = nullptr;
    QComboBox *m_shelfUnit = nullptr;
    QCheckBox *m_discount = nullptr;
    QCheckBox *m_points = nullptr;
    QComboBox *m_colourGroup = nullptr;
    QComboBox *m_sizeGroup = nullptr;
    QCheckBox *m_quickEntry = nullptr;
    QWidget *m_costRow = nullptr;
    QLineEdit *m_cost = nullptr;
    QLabel *m_costUnit = nullptr;

    QTableWidget *m_units = nullptr;
    QLabel *m_picture = nullptr;

    QCheckBox *m_strategyOn = nullptr;
    QGroupBox *m_strategyGroup = nullptr;
    QComboBox *m_walkInBase = nullptr;
    QComboBox *m_memberBase = nullptr;
    QLineEdit *m_walkInFactor = nullptr;
    QLineEdit *m_memberFactor = nullptr;

    QPushButton *m_saveContinue = nullptr;
    QPushButton *m_saveExit = nullptr;
};

} // namespace fm::ui
