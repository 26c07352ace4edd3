#pragma once

#include "core/till/receipt.h"

#include <QFont>
#include <QPainter>
#include <QString>

#include <memory>

class QPrinter;

namespace fm::ui {

// The screen or printer font of a receipt line. The template's "黑体" and "隶书" become an
// installed Chinese sans and kai (or serif) family; a family that is not installed gives
// the application's default font. Size in points.
QFont ReceiptFont(const QString &family, int pointSize, bool bold);

// Receipts on the system's default printer (else the first one listed), line below line in
// the current font, a new page when the next line does not fit. With an output file the
// lines go to that PDF file instead, printers or not.
class QtReceiptPrinter : public till::TextPrinter
{
public:
    explicit QtReceiptPrinter(QString pdfFile = {});
    ~QtReceiptPrinter() override;

    bool available() const override;
    bool begin(const QString &jobName) override;
    void setFont(const QString &family, int pointSize, bool bold) override;
    bool printLine(const QString &text) override;
    bool end() override;

private:
    QString m_pdfFile;
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    QFont m_font;
    int m_top = 0; // of the next line, in device pixels from the printable area's top
    bool m_failed = false;
};

} // namespace fm::ui
