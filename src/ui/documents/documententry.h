#pragma once

#include <QString>

class QWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

class DocumentEntryWindow;

// Opens the document entry window "单据录入" for a document type of the menu, maximised
// and non-modal. There is one window per working copy: when a window over the type's
// working copy is open already it is raised, and when it is the other entry window it is
// closed first (with its own close question) so two windows never edit one working copy.
// An unknown type opens nothing. Returns the window shown, null when none is.
DocumentEntryWindow *OpenDocumentEntry(Session &session, QWidget *mainWindow, const QString &type);

// Opens the sales entry window "商品销售" for sales (销售单) in the same way.
DocumentEntryWindow *OpenSalesEntry(Session &session, QWidget *mainWindow);

} // namespace fm::ui
