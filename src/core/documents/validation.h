#pragma once

#include "posting.h"

#include <QStringList>

namespace fm {

struct DocumentType;

// The largest quantity, price or amount a document may carry. Beyond it a double no longer
// keeps the cents of a sum, and no shop's document comes near it.
inline constexpr double kLargestAmount = 1e12;

// The rules the entry windows hold the operator to while typing, applied alike to every
// document posted or held, whoever hands it in: a document has a named line; quantities
// and prices are numbers from 0 to kLargestAmount, and so are the line amounts and the
// total; the settlement's amounts are numbers from 0, the discount at most the amount due;
// no text is longer than the columns it is stored in (lengths from the schema model, so
// both engines refuse alike). Returns one message per fault, in the windows' words where
// they have one, naming the line and the field; empty when the document may go on.
QStringList ValidateDocument(const DocumentType &type, const WorkingDocument &document,
                             const Settlement *settlement);

} // namespace fm
