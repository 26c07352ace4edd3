#pragma once

#include <QString>

namespace fm {

struct Session;

struct DocumentNumber
{
    QString number;
    int sequence = 0; // to be saved with SaveDocumentCounter once the document is posted
};

// A number no posted, held or draft document uses yet. With 单据编号按顺序递增 on: the
// prefix and the type's next sequence number in eight digits (CG-00000042); otherwise the
// prefix and the server time "yyMMddhhmmss", a second later for each number taken.
// The counter itself is not written here.
DocumentNumber NextDocumentNumber(Session &session, const QString &type, const QString &prefix);

// The time-based number whatever the setting: the prefix and the server time
// "yyMMddhhmmss", a second later for each number already in use.
QString NextTimeBasedNumber(Session &session, const QString &prefix);

// Records `sequence` as the type's last number (only with sequential numbering on). Called
// inside the posting transaction; the counter never goes back, so a late posting of an
// older number cannot hand out a used one again.
bool SaveDocumentCounter(Session &session, const QString &type, int sequence);

// Whether a posted document, or a held or draft one, uses the number.
bool DocumentNumberInUse(Session &session, const QString &number);

} // namespace fm
