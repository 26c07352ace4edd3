#pragma once

#include "core/till/receipt.h"

#include <QDialog>

class QAction;
class QPrinter;
class QTextEdit;

namespace fm::ui {

// "小票格式预览": a receipt template as it would print, each line in its own font; the
// context menu's "打印" prints it on a printer the operator chooses.
class TForm_posyulan : public QDialog
{
    Q_OBJECT

public:
    TForm_posyulan(const QList<till::PreviewLine> &lines, QWidget *parent = nullptr);

    QTextEdit *view() const { return m_view; }
    QAction *printAction() const { return m_print; }

    // Prints the preview as the document "小票打印格式测试".
    void printOn(QPrinter &printer);

public slots:
    // Asks for a printer first; cancelling prints nothing.
    void print();

private:
    QTextEdit *m_view = nullptr;
    QAction *m_print = nullptr;
};

} // namespace fm::ui
