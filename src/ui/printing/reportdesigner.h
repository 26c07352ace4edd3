#pragma once

#include "core/printing/reporttemplate.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QTableWidget;

namespace fm {
class Prompter;
}

namespace fm::ui {

// The report template editor: the page's bands drawn to scale, text items moved by drag or
// arrow keys and edited beside it, the detail columns in a table, and the paper. Saves to
// the template file it was opened on.
class ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    // Edits `path`. When that file does not exist yet the editing starts from `startFrom`
    // (a factory copy) or, without one, from a small blank layout.
    ReportDesigner(const QString &path, Prompter &prompter, QWidget *parent = nullptr,
                   const QString &startFrom = {});
    ~ReportDesigner() override;

    const printing::ReportTemplate &report() const { return m_report; }
    bool isModified() const { return m_modified; }
    bool save();

    // What is selected: a text item of a band, or a detail column.
    struct Selection
    {
        enum class Kind { None, Item, Column } kind = Kind::None;
        printing::ReportBandKind band = printing::ReportBandKind::PageHeader;
        int index = -1;
    };
    const Selection &selection() const { return m_selection; }

    // Called by the drawn items while they are dragged; `y` counts from the band's top.
    void itemMoved(printing::ReportBandKind band, int index, double x, double y);

    // Moves the selected text item by the given millimetres, or a selected column left or
    // right by one place (dx < 0 or > 0).
    void moveSelection(double dx, double dy);
    void addTextItem();
    void deleteSelection();
    void addColumn();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTextTab();
    QWidget *buildColumnTab();
    QWidget *buildPaperTab();
    QWidget *buildButtons();
    void load(const QString &path, const QString &startFrom);

    void rebuildScene();
    void sceneSelectionChanged();
    void select(const Selection &selection);
    void showSelectedItem();
    void applyItemEditors();
    void fillColumnTable();
    void applyColumnTable();
    void moveColumn(int from, int to);
    void showPaper();
    void applyPaper();
    void presetChosen(int index);
    void changed();

    printing::ReportTextItem *selectedItem();

    QString m_path;
    Prompter &m_prompter;
    printing::ReportTemplate m_report;
    Selection m_selection;
    bool m_modified = false;
    bool m_updating = false; // editors or scene are being filled, not edited

    QGraphicsScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;

    QComboBox *m_newItemBand = nullptr;
    QLineEdit *m_text = nullptr;
    QDoubleSpinBox *m_x = nullptr;
    QDoubleSpinBox *m_y = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QDoubleSpinBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_frame = nullptr;
    QCheckBox *m_barcode = nullptr;
    QComboBox *m_align = nullptr;

    QTableWidget *m_columns = nullptr;
    QDoubleSpinBox *m_titleHeight = nullptr;
    QDoubleSpinBox *m_rowHeight = nullptr;
    QDoubleSpinBox *m_detailFont = nullptr;
    QCheckBox *m_grid = nullptr;

    QComboBox *m_preset = nullptr;
    QDoubleSpinBox *m_paperWidth = nullptr;
    QDoubleSpinBox *m_paperHeight = nullptr;
    QCheckBox *m_landscape = nullptr;
    QDoubleSpinBox *m_margins[4] = {};
    QDoubleSpinBox *m_bandHeights[3] = {};
};

} // namespace fm::ui
