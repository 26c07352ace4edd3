#pragma once

#include "core/printing/reportdata.h"
#include "workingcopy.h"

namespace fm {

struct Session;
struct DocumentType;

// A document being entered as its printout sees it: the data set "d1" of its lines (with
// 金额 and 截至日期, the production date plus the shelf life) and the variables of the
// document templates (number, dates, company, counterpart, amounts in figures and in
// capitals, balances before and after, points, the free attributes).
printing::ReportData DocumentReportData(Session &session, const DocumentType &type,
                                        const WorkingDocument &document);

} // namespace fm
