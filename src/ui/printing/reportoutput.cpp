/*
 * Turns a named report template plus its data into a Qt print preview, a printed job or a designer
 * session. Preview and print share the same steps: load the template (telling the user through the
 * session's prompter when that fails), stamp a print time if the data has none, set the printer's
 * page from the template, then render. ReportPrintEngine feeds these functions its template name
 * and the grids it has collected.
 */
#include "reportoutput.h"

#include "core/common/prompter.h"
#include "core/printing/messages.h"
#include "core/printing/reportfiles.h"
#include "core/printing/reporttemplate.h"
#include "core/startup/session.h"
#include "render/reportrenderer.h"
#include "reportdesigner.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace fm::ui {

namespace {

namespace msg = printing::messages;

// Fits the preview on a 1366 x 768 screen.
constexpr QSize kPreviewSize(1000, 700);

// An empty path means no template of that name exists, and a file the loader cannot read gives
// nullopt. Both cases tell the user and end in nullopt, so callers only test the optional.
std::optional<printing::ReportTemplate> LoadForPrinting(Session &session, const QString &name)
{
    const QString path = printing::TemplateForPrinting(session.folder.home, name);
    if (path.isEmpty()) {
        session.prompter->info(msg::TemplateMissing(name), msg::kCaptionHint);
        return std::nullopt;
    }
    QString error;
    auto report = printing::LoadReportTemplate(path, &error);
    if (!report)
        session.prompter->info(msg::TemplateUnreadable(name), msg::kCaptionHint);
    return report;
}

// A time the caller already set is kept; only a missing one comes from the session's server clock.
void StampPrintTime(const Session &session, printing::ReportData &data)
{
    if (!data.printTime.isValid())
        data.printTime = session.ServerNow();
}

} // namespace

void PreviewReport(Session &session, QWidget *parent, const QString &templateName,
                   printing::ReportData data)
{
    const auto report = LoadForPrinting(session, templateName);
    if (!report)
        return;
    StampPrintTime(session, data);
    QPrinter printer(QPrinter::HighResolution);
    printing::ApplyPageLayout(printer, *report);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(templateName);
    preview.resize(kPreviewSize);
    // The lambda holds report and data by reference, which works because exec() below is modal and
    // both outlive it. Qt can emit paintRequested more than once, for example after a page setup
    // change, and each time the report is rendered anew.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter *target) { printing::RenderReport(*target, *report, data); });
    preview.exec();
}

bool PrintReport(Session &session, QWidget *parent, const QString &templateName,
                 printing::ReportData data)
{
    const auto report = LoadForPrinting(session, templateName);
    if (!report)
        return false;
    StampPrintTime(session, data);
    QPrinter printer(QPrinter::HighResolution);
    printing::ApplyPageLayout(printer, *report);
    QPrintDialog dialog(&printer, parent);
    // Cancelling the printer dialog returns false before anything is rendered.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return printing::RenderReport(printer, *report, data);
}

void DesignReport(Session &session, QWidget *parent, const QString &templateName)
{
    const QString path = printing::WorkingTemplatePath(session.folder.home, templateName);
    if (path.isEmpty()) {
        session.prompter->info(msg::TemplateMissing(templateName), msg::kCaptionHint);
        return;
    }
    // The working path is what gets edited and saved. The path printing would use is the starting
    // copy when the working file does not exist yet.
    ReportDesigner designer(path, *session.prompter, parent,
                            printing::TemplateForPrinting(session.folder.home, templateName));
    designer.exec();
}

ReportPrintEngine::ReportPrintEngine(Session &session, QWidget *parent)
    : m_session(session)
    , m_parent(parent)
{}

void ReportPrintEngine::showDesign()
{
    DesignReport(m_session, m_parent, templateName());
}

void ReportPrintEngine::showPreview()
{
    PreviewReport(m_session, m_parent, templateName(), printing::ReportDataFromGrids(grids()));
}

void ReportPrintEngine::showPrint()
{
    PrintReport(m_session, m_parent, templateName(), printing::ReportDataFromGrids(grids()));
}

} // namespace fm::ui
