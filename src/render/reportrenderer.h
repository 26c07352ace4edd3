#pragma once

#include "core/printing/reportdata.h"
#include "core/printing/reporttemplate.h"

#include <QString>

class QPagedPaintDevice;

namespace fm::printing {

// Gives `device` the template's paper and orientation with no device margins, so the
// template's own margins count from the paper's edge. Call before painting starts.
void ApplyPageLayout(QPagedPaintDevice &device, const ReportTemplate &report);

// Paints the filled-in report on `device` (a printer or a PDF writer), one device page per
// report page; the page layout is applied first. False when painting cannot start.
bool RenderReport(QPagedPaintDevice &device, const ReportTemplate &report, const ReportData &data);

// The report as a PDF file. Needs a QGuiApplication for fonts.
bool WriteReportPdf(const QString &path, const ReportTemplate &report, const ReportData &data,
                    QString *error);

} // namespace fm::printing
