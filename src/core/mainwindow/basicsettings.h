#pragma once

#include "core/db/rowset.h"
#include "core/documents/chooser.h"
#include "core/layout/gridlayout.h"

#include <QList>
#include <QString>

#include <optional>

namespace fm {

struct Session;

// One list of the basic settings window: the typed rows of 常用对象 or 对象管理 behind a
// category label and its right.
struct SettingsCategory
{
    QString label;      // "仓库设置", ...
    QString permission; // the right that opens it
    ListTable table;
    QString type; // 对象类型 of its rows
    QList<GridColumn> columns;
    bool hidden = false; // offered nowhere (categories are edited in the category tree)
};

// Every category in the order the window lists them, the hidden one last.
const QList<SettingsCategory> &SettingsCategories();

// The rows of a category in ID order, on the connection its rows live on (member types and
// areas with the members). Nullopt on a failed read.
std::optional<db::RowSet> LoadSettingsList(Session &session, const SettingsCategory &category);

enum class SettingsSave { Saved, Failed };

// Writes the rows changed since the last save, in one transaction over the main and the
// member database. A renamed row of a 对象管理 list whose new name another row of its type
// has is told and keeps its previous name (its other changes are saved); a renamed clerk
// is carried into the 业务员 of the posted documents of its side (采购 or 销售). Each row's
// originalName is the name it had when the list was read or last saved, so several renames
// in one batch each carry their own; after a save it holds the saved name. Failed: told,
// nothing written.
SettingsSave SaveSettingsRows(Session &session, const SettingsCategory &category,
                              QList<ListRow> &rows);

} // namespace fm
