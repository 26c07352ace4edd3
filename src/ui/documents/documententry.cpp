#include "documententry.h"

#include "core/documents/doctypes.h"
#include "tform_danju.h"
#include "tform_db_input.h"

#include <QApplication>

namespace fm::ui {

namespace {

DocumentEntryWindow *OpenWindowOver(const QString &type)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<DocumentEntryWindow *>(widget);
        if (window && window->isVisible() && window->workingType() == type)
            return window;
    }
    return nullptr;
}

void Show(DocumentEntryWindow *window)
{
    window->showMaximized();
    window->raise();
    window->activateWindow();
}

// The window over the type's working copy: the open one of the right kind raised, else a
// new one made by `create` once an open one of the other kind agreed to close. Null when
// that one stays open.
template<typename Window, typename Create>
DocumentEntryWindow *OpenOver(const QString &type, Create create)
{
    DocumentEntryWindow *open = OpenWindowOver(type);
    if (open && qobject_cast<Window *>(open)) {
        open->showNormal();
        Show(open);
        return open;
    }
    if (open && !open->close())
        return nullptr;
    DocumentEntryWindow *window = create();
    window->setAttribute(Qt::WA_DeleteOnClose);
    Show(window);
    return window;
}

const DocumentType *SalesEntryType()
{
    for (const DocumentType &type : SalesEntryTypes())
        if (type.name == QStringLiteral("销售单"))
            return &type;
    return nullptr;
}

} // namespace

DocumentEntryWindow *OpenDocumentEntry(Session &session, QWidget *mainWindow, const QString &type)
{
    const DocumentType *found = nullptr;
    for (const DocumentType &candidate : DocumentTypes())
        if (candidate.name == type && candidate.finishing != FinishingCommand::CounterSettlement)
            found = &candidate;
    if (!found)
        return nullptr;
    return OpenOver<TForm_DanJu>(found->name,
                                 [&] { return new TForm_DanJu(session, *found, mainWindow); });
}

DocumentEntryWindow *OpenSalesEntry(Session &session, QWidget *mainWindow)
{
    const DocumentType *type = SalesEntryType();
    if (!type)
        return nullptr;
    return OpenOver<TForm_DB_InPut>(type->name,
                                    [&] { return new TForm_DB_InPut(session, *type, mainWindow); });
}

} // namespace fm::ui
