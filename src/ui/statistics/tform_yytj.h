#pragma once

#include "core/statistics/businessfigures.h"

#include <QDialog>
#include <QHash>

class QDateEdit;
class QLabel;
class QPagedPaintDevice;
class QPushButton;

namespace fm {
struct Session;
}

namespace fm::ui {

// "营业统计": one sheet of the period's purchases, sales, sales profit and cash book. "查询"
// fills it; "打印报表" prints the sheet as shown, the date controls replaced by a heading
// with the period and operator and a closing line with the day and the operator.
class TForm_YYTJ : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_YYTJ(Session &session, QWidget *parent = nullptr);

    // The text of a figure by its object name ("sales", "cashBalance", ...).
    QString figureText(const QString &name) const;

    // Paints the sheet as printed onto `device` and puts the window back as it was. False
    // when painting could not start.
    bool printSheet(QPagedPaintDevice &device);

public slots:
    // A failed read is told by the core and keeps the figures shown.
    void query();
    void printReport();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildSheet();
    QLabel *figure(const char *name, const QString &text);
    void showFigures(const statistics::BusinessSheetTexts &texts);
    // Between the two states of printing: the date controls, or the printed heading and
    // closing line.
    void showPrintedForm(bool printed);

    Session &m_session;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QPushButton *m_query = nullptr;
    QPushButton *m_print = nullptr;
    QList<QWidget *> m_dateControls;
    QLabel *m_printHeader = nullptr;
    QLabel *m_printFooter = nullptr;
    QHash<QString, QLabel *> m_figures;
};

// Opens the window (not modal); an open one is closed first.
void OpenBusinessStatistics(Session &session, QWidget *parent);

} // namespace fm::ui
