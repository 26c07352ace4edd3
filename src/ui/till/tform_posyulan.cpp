/*
 * Builds a read-only preview of receipt lines and prints it. The constructor turns each preview
 * line into its own text block in the font that the line's family, point size and bold flag give,
 * puts the print action in the view's context menu and sizes the window. print asks for a printer
 * first; printOn prints the same text document on whatever printer it is handed.
 */
#include "tform_posyulan.h"

#include "receiptprinter.h"
#include "tillwindowtexts.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

// Narrow like the receipt roll, yet wide enough for the 52-character ruler at 9 points.
constexpr int kWidth = 480;
constexpr int kHeight = 600;

} // namespace

TForm_posyulan::TForm_posyulan(const QList<till::PreviewLine> &lines, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tilltext::kPreviewCaption);
    m_view = new QTextEdit(this);
    m_view->setObjectName(QStringLiteral("preview"));
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QTextEdit::NoWrap);
    QTextCursor cursor(m_view->document());
    // The first line goes into the document's existing empty block and each later line opens a new
    // one, so the preview never starts with a blank line; three lines insert two blocks.
    bool first = true;
    for (const till::PreviewLine &line : lines) {
        QTextCharFormat format;
        format.setFont(ReceiptFont(line.family, line.pointSize, line.bold));
        if (!first)
            cursor.insertBlock(QTextBlockFormat(), format);
        // The first line gets no insertBlock, so it takes its font only from this call; for later
        // lines it repeats the format the new block already carries.
        cursor.setCharFormat(format);
        cursor.insertText(line.text);
        first = false;
    }
    // Inserting leaves the cursor at the end, so it is moved back and the view opens at the top.
    m_view->moveCursor(QTextCursor::Start);

    m_print = new QAction(tilltext::kPrint, this);
    m_print->setObjectName(QStringLiteral("print"));
    connect(m_print, &QAction::triggered, this, &TForm_posyulan::print);
    // With ActionsContextMenu, right-clicking shows only the widget's own actions, here just the
    // print action, in place of the text edit's usual menu.
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_view->addAction(m_print);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    resize(kWidth, kHeight);
    m_view->setFocus();
}

void TForm_posyulan::print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        printOn(printer);
}

void TForm_posyulan::printOn(QPrinter &printer)
{
    printer.setDocName(tilltext::kPreviewDocument);
    m_view->document()->print(&printer);
}

} // namespace fm::ui
