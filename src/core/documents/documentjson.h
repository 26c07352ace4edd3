#pragma once

#include "posting.h"

#include <QJsonObject>
#include <QStringList>

namespace fm {

struct Session;

struct ScriptedPosting
{
    bool ok = false;
    QString number;
    QStringList messages; // refusals in the system's own texts, or what was wrong in the JSON
};

// Posts one document handed in by a script, through the same command as the entry
// windows, as the operator of the session:
//   {"type": "销售单", "number": optional,
//    "header": {"对象", "仓库", "业务员", "电话", "地址", "送货车号", "制单日期"},
//    "lines": [{"名称", "数量", "单位", "单价", "仓库", ... any column of 临时数据表}],
//    "settlement": {"paid", "discount", "due" (default: the lines' total), "method",
//                   "invoice", "remark"}}
// Direction, prefix and counterpart kind come from the type. Types finished through the
// settlement dialog are settled (unpaid when "settlement" is missing); the others are
// archived or audited without money. Without a number the next one is taken, and another
// one when a workstation posting at the same moment takes it first. The operator needs the
// right to post settled types, as in the windows; the values are checked as the windows
// check them. Nothing touches the workstation's working copy.
// The session's prompter receives the refusals; the caller collects them.
ScriptedPosting PostDocumentFromJson(Session &session, const QJsonObject &json);

// Parses the document part of such JSON; fills `errors` with what is wrong.
WorkingDocument WorkingDocumentFromJson(const QJsonObject &json, QStringList *errors);

} // namespace fm
