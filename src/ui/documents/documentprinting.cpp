/*
 * Sends an entry window's print command to the report layer according to its mode, using the
 * document type's print title as the template name; the design mode opens the template with no
 * document data.
 */
#include "documentprinting.h"

#include "core/documents/documentprint.h"
#include "core/documents/documentsession.h"
#include "ui/printing/reportoutput.h"

namespace fm::ui {

void PrintGivenDocument(QWidget *parent, DocumentSession &session, const WorkingDocument &document,
                        PrintMode mode)
{
    Session &run = session.session();
    const QString &templateName = session.type().printTitle;
    switch (mode) {
    case PrintMode::Direct:
        PrintReport(run, parent, templateName, DocumentReportData(run, session.type(), document));
        break;
    case PrintMode::Preview:
        PreviewReport(run, parent, templateName, DocumentReportData(run, session.type(), document));
        break;
    case PrintMode::Design:
        DesignReport(run, parent, templateName);
        break;
    }
}

void PrintDocument(QWidget *parent, DocumentSession &session, PrintMode mode)
{
    // Saving first makes the printed data match the kept working copy; the document is then read
    // back from the session.
    session.saveWorkingCopy();
    PrintGivenDocument(parent, session, session.document(), mode);
}

} // namespace fm::ui
