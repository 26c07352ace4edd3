#pragma once

class QWidget;

namespace fm {
class DocumentSession;
}

namespace fm::ui {

// The batch grid of a goods entered by colour and size: one row per colour, one column
// per size, each cell a quantity. Confirmed quantities become lines of the document.
// False when the operator went back without adding anything.
bool EnterColourSizes(DocumentSession &session, QWidget *parent);

} // namespace fm::ui
