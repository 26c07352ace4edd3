#pragma once

#include <QList>
#include <QString>

// Barcodes as shapes to paint, encoded by libzint. Lengths are in the symbol's own units (one
// unit = the narrowest bar), with y growing downwards from the symbol's top edge.
namespace fm::printing {

enum class BarcodeKind { Ean13, Code128 };

struct BarcodeBar
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// A line of human-readable text under the bars: `x` is its anchor, `y` its baseline.
struct BarcodeText
{
    double x = 0;
    double y = 0;
    double size = 0; // font height
    enum class Anchor { Centre, Left, Right } anchor = Anchor::Centre;
    QString text;
};

struct BarcodeDrawing
{
    BarcodeKind kind = BarcodeKind::Code128;
    double width = 0; // the whole symbol, quiet zones and text included
    double height = 0;
    QList<BarcodeBar> bars;
    QList<BarcodeText> texts;
    QString encoded; // what the bars hold: for EAN-13 the 13 digits with the check digit
    QString error;   // the encoder's reason when nothing could be drawn

    bool ok() const { return error.isEmpty(); }
};

// The kind a label code gets: EAN-13 for 12 digits (libzint adds the check digit) or 13
// digits whose check digit is right, Code 128 for everything else.
BarcodeKind BarcodeKindFor(const QString &code);

// The barcode of `code` in `kind`, `barHeight` units tall. An empty code, or one the kind
// cannot hold, gives a drawing with `error` set and no bars.
BarcodeDrawing DrawBarcode(const QString &code, BarcodeKind kind, double barHeight = 50);
inline BarcodeDrawing DrawBarcode(const QString &code)
{
    return DrawBarcode(code, BarcodeKindFor(code));
}

} // namespace fm::printing
