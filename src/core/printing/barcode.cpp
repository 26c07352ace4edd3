/*
 * Turns a label code into paintable shapes with libzint. BarcodeKindFor chooses EAN-13 or Code 128
 * from the digits, and DrawBarcode encodes the code and renders it to zint's vector form.
 * TakeShapes then copies the foreground rectangles and text lines into a BarcodeDrawing. The zint
 * symbol is held by a unique_ptr that calls ZBarcode_Delete on every return path.
 */
#include "barcode.h"

#include <zint.h>

#include <memory>

namespace fm::printing {

namespace {

using Symbol = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

// Accepts only ASCII 0 to 9 and rejects the empty string.
bool AllDigits(const QString &text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

// The EAN-13 check digit of the first 12 digits: weights 1 and 3 from the left.
int Ean13CheckDigit(const QString &digits)
{
    // For 400638133393 the weighted sum is 89, giving (10 - 9) % 10 = 1. The outer % 10 turns a
    // sum that is a multiple of ten into 0 rather than 10.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

BarcodeText::Anchor AnchorOf(int halign)
{
    // zint's halign 1 maps to left and 2 to right; 0 and any other value centre the text.
    switch (halign) {
    case 1:
        return BarcodeText::Anchor::Left;
    case 2:
        return BarcodeText::Anchor::Right;
    default:
        return BarcodeText::Anchor::Centre;
    }
}

void TakeShapes(const zint_vector &vector, BarcodeDrawing &drawing)
{
    drawing.width = vector.width;
    drawing.height = vector.height;
    // Only the foreground (colour -1) is painted; the paper is the background.
    for (const zint_vector_rect *rect = vector.rectangles; rect; rect = rect->next)
        if (rect->colour == -1)
            drawing.bars.append({rect->x, rect->y, rect->width, rect->height});
    // Text lengths are byte counts of zint's UTF-8 text, and that is how they are decoded.
    for (const zint_vector_string *string = vector.strings; string; string = string->next)
        drawing.texts.append(
            {string->x, string->y, string->fsize, AnchorOf(string->halign),
             QString::fromUtf8(reinterpret_cast<const char *>(string->text), string->length)});
}

} // namespace

BarcodeKind BarcodeKindFor(const QString &code)
{
    if (AllDigits(code) && code.size() == 12)
        return BarcodeKind::Ean13;
    // A 13-digit code with a wrong check digit is not rejected; it falls back to Code 128.
    if (AllDigits(code) && code.size() == 13 && Ean13CheckDigit(code) == code.at(12).digitValue())
        return BarcodeKind::Ean13;
    return BarcodeKind::Code128;
}

BarcodeDrawing DrawBarcode(const QString &code, BarcodeKind kind, double barHeight)
{
    BarcodeDrawing drawing;
    drawing.kind = kind;
    if (code.isEmpty()) {
        drawing.error = QStringLiteral("empty code");
        return drawing;
    }
    Symbol symbol(ZBarcode_Create(), &ZBarcode_Delete);
    // ZBarcode_Create returns null when it cannot allocate.
    if (!symbol) {
        drawing.error = QStringLiteral("out of memory");
        return drawing;
    }
    // BARCODE_EANX takes both the 12-digit and the 13-digit forms that BarcodeKindFor chooses.
    symbol->symbology = kind == BarcodeKind::Ean13 ? BARCODE_EANX : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->height = float(barHeight);
    const QByteArray data = code.toUtf8();
    int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.data()),
                                 int(data.size()));
    // Results below ZINT_ERROR are warnings and still render; only errors skip rendering.
    if (result < ZINT_ERROR)
        result = ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (result >= ZINT_ERROR || !symbol->vector) {
        drawing.error = QString::fromUtf8(symbol->errtxt);
        // Falls back to the numeric code when zint gave no text.
        if (drawing.error.isEmpty())
            drawing.error = QStringLiteral("zint error %1").arg(result);
        return drawing;
    }
    TakeShapes(*symbol->vector, drawing);
    // For EAN-13 the encoded digits come from zint's human-readable text; Code 128 keeps the input
    // as given.
    drawing.encoded = kind == BarcodeKind::Ean13
                          ? QString::fromUtf8(reinterpret_cast<const char *>(symbol->text))
                          : code;
    return drawing;
}

} // namespace fm::printing
