#pragma once

#include "core/printing/printjob.h"
#include "core/printing/reportdata.h"

#include <QString>

class QWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// Report output for the windows that print: the program folder's template `templateName`
// (the working one, else its factory copy) filled with `data`. A missing or unreadable
// template is reported and nothing is shown. Without a print time in `data` the session's
// clock gives it.
void PreviewReport(Session &session, QWidget *parent, const QString &templateName,
                   printing::ReportData data);
// Asks for the printer first; false when cancelled or nothing could be printed.
bool PrintReport(Session &session, QWidget *parent, const QString &templateName,
                 printing::ReportData data);
// Opens the designer modally on the working template, starting from the factory copy when
// there is no working one yet.
void DesignReport(Session &session, QWidget *parent, const QString &templateName);

// The program's own print engine, used when the outside engine library is absent: the
// tables handed in become the report data (ReportDataFromGrids) of the named template.
class ReportPrintEngine : public printing::CollectingPrintEngine
{
public:
    ReportPrintEngine(Session &session, QWidget *parent);

    void showDesign() override;
    void showPreview() override;
    void showPrint() override;

private:
    Session &m_session;
    QWidget *m_parent;
};

} // namespace fm::ui
