#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace fm {

class IniFile;
struct Session;

// Which connections a plug-in entry receives (see plugin-abi/foodmgr_plugin.h).
enum class PluginShape {
    OneConnection = 1,    // extension menu items and calls from windows
    ThreeConnections = 2, // plug-in menu items: main, settings, print
    FourConnections = 3,  // advanced menu items: main, settings, print, member
};

struct PluginCall
{
    QString library; // file name as registered, e.g. "recview.dll"; no folder allowed
    QString entry;
    PluginShape shape = PluginShape::OneConnection;
    QString parameter;
    void *parentWindow = nullptr;  // the calling window's QWidget*, handed through untouched
    bool memberConnection = false; // shape 1 only: pass MemberConnection instead of Main
};

// Bytes of the result buffer handed to every entry, the terminating zero included.
inline constexpr int kPluginResultCapacity = 4096;

// The leading text of the host's select statements, passed to every entry unchanged.
inline const QString kStatementPrefix = QStringLiteral("select * from ");

// The existing file in `home` that `libraryFile` names, or empty. Only bare names are
// accepted: a name with a folder separator or ".." gives empty whatever exists there. A name
// ending in ".dll" (any case) stands for the platform's library, "x.dll" for "libx.so" or
// else "x.so"; other names are looked up as written.
QString ResolvePluginFile(const QString &home, const QString &libraryFile);

// The file a plug-in name stands for: in the program folder, else beside the program file
// (session.executablePath), where the plug-ins shipped with the program are installed, as
// a program folder apart from the installation (~/.local/share/foodmgr, --home) lacks them.
// Empty when neither holds it.
QString FindPluginFile(const Session &session, const QString &libraryFile);

// Loads the library found by FindPluginFile, calls the entry once and unloads it again.
// A library that is missing, refused or not loadable shows its file name + "文件错误" and
// gives empty; a missing entry is silent and gives "err". An entry that left a result that
// is not valid UTF-8 gives empty.
QString CallPlugin(Session &session, const PluginCall &call);

// A date-time as days since 1899-12-30 00:00 with the time of day as fraction, the
// convention older plug-ins expect; the time zone is ignored (wall-clock time).
double ToDayCount(const QDateTime &time);

// The three menu families registered in the settings file.
enum class PluginFamily { Extension, Plugin, Advanced };

struct PluginMenuItem
{
    PluginFamily family;
    QString caption;
};

struct PluginMenu
{
    PluginFamily family;
    QString caption; // the top-level menu caption
    QList<PluginMenuItem> items;
};

// One menu per registration section that has keys, in the order 功能扩展, 插件扩展, 高级功能
// (a section whose values are all empty still gives its menu, without items). Items are
// the non-empty values of the keys "1" up to the section's key count.
QList<PluginMenu> ReadPluginMenus(const IniFile &settings);

// Looks the item's library and entry up in the settings file at the time of the click and
// calls them with the family's shape, the terminal identifier as parameter and
// `parentWindow`. A missing library or entry is reported and nothing is called. Returns
// the entry's result, which the menu does not use.
QString RunPluginMenuItem(Session &session, const PluginMenuItem &item, void *parentWindow);

// The member number the card reader plug-in read; empty when nothing was read or the
// plug-in is missing (which is reported).
QString ReadMemberCard(Session &session, void *parentWindow, bool memberConnection);

// The per-warehouse stock-limit window of the goods editor.
void OpenWarehouseLimits(Session &session, void *parentWindow, const QString &goodsName);

enum class BaseDataImport { Goods, Customers, Suppliers };

// True when the data-import plug-in is present, which the main window needs to show its
// import menu.
bool HasDataImportPlugin(const Session &session);

// The data-import plug-in's window for one kind of base data; without the plug-in file the
// operator is told and nothing is called.
void ImportBaseData(Session &session, void *parentWindow, BaseDataImport kind);

} // namespace fm
