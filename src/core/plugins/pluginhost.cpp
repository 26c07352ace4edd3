/*
 * Finds plug-in libraries in the program folder or beside the executable, loads each one for a
 * single call and unloads it again. Invoke fills the FmPluginCall structure from the session's
 * connections, operator and server time, keeps every text alive as UTF-8 in one CallTexts for the
 * length of the entry, and reads the result back from a preset buffer. kFamilies maps the three
 * menu families of the settings file to their sections, captions and connection shapes.
 * ReadPluginMenus builds the menus from that file, and RunPluginMenuItem reads library and entry
 * again at click time. The card, warehouse-limit and import windows are called through CallPlugin
 * with fixed library and entry names.
 */
#include "pluginhost.h"

#include "core/common/inifile.h"
#include "core/common/prompter.h"
#include "core/startup/session.h"
#include "messages.h"
#include "plugin-abi/foodmgr_plugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringDecoder>

#include <deque>

namespace fm {

namespace {

namespace msg = plugins::messages;

// Copied into the result buffer before the entry runs, so an entry that writes nothing returns it.
// CallPlugin also returns it when the entry name cannot be resolved, and ReadMemberCard turns it
// into empty.
const QString kEntryMissingResult = QStringLiteral("err");
// Keys of an item's section: this one holds the library file name, the next one the entry function
// name.
const QString kLibraryKey = QStringLiteral("DLL");
const QString kEntryKey = QStringLiteral("ADD");

const QString kMemberCardLibrary = QStringLiteral("Mirelo.dll");
const QString kWarehouseLimitsLibrary = QStringLiteral("Welmaz.dll");
const QString kDataImportLibrary = QStringLiteral("Tesvani.dll");
// The entry name shared by the card-reader and warehouse-limit libraries.
const QString kWindowEntry = QStringLiteral("show_DLL_From");

// Ties one menu family to its settings sections, its top-level caption and the connection shape
// its entries receive.
struct FamilyInfo
{
    PluginFamily family;
    QString listSection; // holds the captions under "1", "2", ...
    QString itemPrefix;  // + caption names the section with the item's library and entry
    QString menuCaption;
    PluginShape shape;
};

// The row order fixes the order of the menus ReadPluginMenus returns.
const FamilyInfo kFamilies[] = {
    {PluginFamily::Extension, QStringLiteral("功能扩展"), QStringLiteral("扩展-"),
     msg::kExtensionMenu, PluginShape::OneConnection},
    {PluginFamily::Plugin, QStringLiteral("插件扩展"), QStringLiteral("插件-"), msg::kPluginMenu,
     PluginShape::ThreeConnections},
    {PluginFamily::Advanced, QStringLiteral("高级功能"), QStringLiteral("高级-"),
     msg::kAdvancedMenu, PluginShape::FourConnections},
};

// Linear search of kFamilies; every enumerator has a row, so the loop always returns.
const FamilyInfo &Family(PluginFamily family)
{
    for (const FamilyInfo &info : kFamilies) {
        if (info.family == family)
            return info;
    }
    Q_UNREACHABLE();
}

// On Windows the registered name is used as is. Elsewhere a trailing ".dll" in any case is swapped
// for the platform suffix, lib-prefixed form first: "abc.DLL" on Linux gives "libabc.so", then
// "abc.so".
QStringList CandidateFileNames(const QString &libraryFile)
{
#ifdef Q_OS_WIN
    return {libraryFile};
#else
    static const QString kWindowsSuffix = QStringLiteral(".dll");
    if (!libraryFile.endsWith(kWindowsSuffix, Qt::CaseInsensitive))
        return {libraryFile};
    const QString base = libraryFile.chopped(kWindowsSuffix.size());
#ifdef Q_OS_MACOS
    const QString suffix = QStringLiteral(".dylib");
#else
    const QString suffix = QStringLiteral(".so");
#endif
    return {QStringLiteral("lib") + base + suffix, base + suffix};
#endif
}

// Rejects anything that could reach outside the search folder: empty names, either separator,
// absolute paths and any "..". The check is on the substring, so "a..b.dll" is refused too.
bool IsBareFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QStringLiteral("..")) && !QDir::isAbsolutePath(name);
}

// Keeps the UTF-8 copies the call points into alive until the entry returns. A deque never
// moves its elements, so the pointers handed out stay valid.
class CallTexts
{
public:
    // Every call appends a new copy, even for a text already kept; each pointer stays valid until
    // the CallTexts is destroyed.
    const char *keep(const QString &text)
    {
        return m_texts.emplace_back(text.toUtf8()).constData();
    }
    // A connection that is not open becomes a null pointer, not an empty string.
    const char *name(const db::Connection *connection)
    {
        return connection ? keep(connection->name()) : nullptr;
    }

private:
    std::deque<QByteArray> m_texts;
};

// Core has no Gui: the screen is read through the application's property, which exists only
// when the application is a GUI one.
void *PrimaryScreen()
{
    // Gives null when no application object exists. It also gives null when the property is
    // absent, because an invalid QVariant converts to a null QObject pointer.
    QCoreApplication *application = QCoreApplication::instance();
    return application ? application->property("primaryScreen").value<QObject *>() : nullptr;
}

// The member connection is the separate member database when one is open, otherwise main. Shape 1
// gets a single connection: member when the call asks for it, else main. Shapes 2 and 3 get main,
// settings and print, and shape 3 adds member. Fields a shape does not use stay null from the
// zeroed structure.
void FillConnections(Session &session, const PluginCall &call, CallTexts &texts, FmPluginCall &out)
{
    db::Connections &connections = session.connections;
    const db::Connection *member =
        connections.separateMember ? connections.separateMember.get() : connections.main.get();
    if (call.shape == PluginShape::OneConnection) {
        out.main_connection = texts.name(call.memberConnection ? member : connections.main.get());
        return;
    }
    out.main_connection = texts.name(connections.main.get());
    out.settings_connection = texts.name(connections.settings.get());
    out.print_connection = texts.name(connections.print.get());
    if (call.shape == PluginShape::FourConnections)
        out.member_connection = texts.name(member);
}

// Every text field of the operator is kept as UTF-8; the port is a number and is copied directly.
void FillOperator(const TUserInfo &user, CallTexts &texts, FmPluginOperator &out)
{
    out.user_name = texts.keep(user.userName);
    out.role = texts.keep(user.role);
    out.role_permissions = texts.keep(user.rolePermissions);
    out.areas = texts.keep(user.areas);
    out.full_name = texts.keep(user.fullName);
    out.department = texts.keep(user.department);
    out.password_digest = texts.keep(user.passwordDigest);
    out.warehouse = texts.keep(user.warehouse);
    out.file_host = texts.keep(user.fileHost);
    out.file_port = user.filePort;
}

// The entry's result: the bytes up to the first zero, never past the buffer even when the
// entry wrote no terminator; empty when they are not UTF-8.
QString TakeResult(const QByteArray &buffer)
{
    // qstrnlen is capped at the buffer's size, so an unterminated 4096-byte result is read whole
    // and never beyond.
    const QByteArrayView bytes(buffer.constData(), qstrnlen(buffer.constData(), buffer.size()));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString result = decoder.decode(bytes);
    // The decoder records invalid sequences, so a result that is partly valid is still dropped
    // entirely.
    return decoder.hasError() ? QString() : result;
}

// texts and buffer are locals, so every pointer placed in out is valid only until Invoke returns.
// The entry runs synchronously in between.
QString Invoke(Session &session, const PluginCall &call, FmPluginEntry entry)
{
    CallTexts texts;
    // Value-initialised so that connections and fields the shape leaves unset are null or zero.
    FmPluginCall out{};
    out.struct_size = sizeof(FmPluginCall);
    out.abi_version = FM_PLUGIN_ABI_VERSION;
    out.shape = static_cast<uint32_t>(call.shape);
    out.application = QCoreApplication::instance();
    out.screen = PrimaryScreen();
    FillConnections(session, call, texts, out);
    out.statement_prefix = texts.keep(kStatementPrefix);
    out.parameter = texts.keep(call.parameter);
    out.parent_window = call.parentWindow;
    FillOperator(session.user, texts, out.user);
    // The server clock, not the local one, converted to the day-count convention.
    out.server_now_days = ToDayCount(session.ServerNow());

    // The buffer is zero-filled, so the preset "err" is followed by a terminator even if the entry
    // never touches the buffer.
    QByteArray buffer(kPluginResultCapacity, '\0');
    const QByteArray preset = kEntryMissingResult.toUtf8();
    std::copy(preset.begin(), preset.end(), buffer.begin());
    out.result = buffer.data();
    out.result_capacity = static_cast<uint32_t>(buffer.size());
    entry(&out);
    return TakeResult(buffer);
}

// Entry function names in the import library for each kind; every enumerator returns, so the end
// is unreachable.
QString ImportEntry(BaseDataImport kind)
{
    switch (kind) {
    case BaseDataImport::Goods:
        return QStringLiteral("sp_info");
    case BaseDataImport::Customers:
        return QStringLiteral("kh_info");
    case BaseDataImport::Suppliers:
        return QStringLiteral("gys_info");
    }
    Q_UNREACHABLE();
}

} // namespace

// Tries the candidate names in order inside home and returns the absolute path of the first one
// that is a regular file. A folder with a matching name does not count.
QString ResolvePluginFile(const QString &home, const QString &libraryFile)
{
    if (!IsBareFileName(libraryFile))
        return {};
    const QDir folder(home);
    for (const QString &name : CandidateFileNames(libraryFile)) {
        QString path = folder.absoluteFilePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString FindPluginFile(const Session &session, const QString &libraryFile)
{
    QString path = ResolvePluginFile(session.folder.home, libraryFile);
    // The fallback is skipped when no executable path is known, and the result then stays empty.
    if (path.isEmpty() && !session.executablePath.isEmpty())
        path = ResolvePluginFile(QFileInfo(session.executablePath).absolutePath(), libraryFile);
    return path;
}

QString CallPlugin(Session &session, const PluginCall &call)
{
    const QString path = FindPluginFile(session, call.library);
    QLibrary library(path);
    // With an empty path, load is never attempted, because the condition short-circuits on the
    // path check first.
    if (path.isEmpty() || !library.load()) {
        session.prompter->info(msg::FileError(call.library), msg::kCaptionFailed);
        return {};
    }
    // The entry name is looked up as the settings file spells it.
    const auto entry =
        reinterpret_cast<FmPluginEntry>(library.resolve(call.entry.toUtf8().constData()));
    // The result is decoded from the host's own buffer, so it stays valid after the unload below.
    QString result = entry ? Invoke(session, call, entry) : kEntryMissingResult;
    // The library is unloaded after every call, so the next call loads it afresh.
    library.unload();
    return result;
}

// Whole days come from the Julian day difference, and the fraction comes from milliseconds since
// midnight. For example, 1900-01-01 12:00 gives 2 + 43200000 / 86400000 = 2.5.
double ToDayCount(const QDateTime &time)
{
    static const qint64 kFirstDay = QDate(1899, 12, 30).toJulianDay();
    constexpr double kMillisecondsPerDay = 24.0 * 60 * 60 * 1000;
    return static_cast<double>(time.date().toJulianDay() - kFirstDay)
           + time.time().msecsSinceStartOfDay() / kMillisecondsPerDay;
}

QList<PluginMenu> ReadPluginMenus(const IniFile &settings)
{
    QList<PluginMenu> menus;
    for (const FamilyInfo &family : kFamilies) {
        // Keys are read by number up to the count, so "1", "3" with a count of two reads
        // "1" and "2": the missing "2" gives no item and "3" is never reached.
        const qsizetype count = settings.keys(family.listSection).size();
        if (count == 0)
            continue;
        // Items keep only family and caption; their library and entry are read again when clicked.
        PluginMenu menu{family.family, family.menuCaption, {}};
        for (qsizetype number = 1; number <= count; ++number) {
            const QString caption =
                settings.readString(family.listSection, QString::number(number));
            if (!caption.isEmpty())
                menu.items.append({family.family, caption});
        }
        menus.append(menu);
    }
    return menus;
}

// The settings file is reopened on each click, so edits to it apply without a restart. The section
// is the family prefix plus the caption: caption "X" in the extension family reads section "扩展-X".
QString RunPluginMenuItem(Session &session, const PluginMenuItem &item, void *parentWindow)
{
    const FamilyInfo &family = Family(item.family);
    const IniFile settings(session.folder.settingsFile());
    const QString section = family.itemPrefix + item.caption;
    const QString library = settings.readString(section, kLibraryKey);
    if (library.isEmpty()) {
        session.prompter->info(msg::kNoFunctionFile, msg::kCaptionNoPermission);
        return {};
    }
    const QString entry = settings.readString(section, kEntryKey);
    if (entry.isEmpty()) {
        session.prompter->info(msg::kNoEntry, msg::kCaptionInvalid);
        return {};
    }
    // Aggregate order is library, entry, shape, parameter, parentWindow; memberConnection keeps
    // its default of false.
    return CallPlugin(session,
                      {library, entry, family.shape, session.terminalIdentifier, parentWindow});
}

QString ReadMemberCard(Session &session, void *parentWindow, bool memberConnection)
{
    // memberConnection picks the member connection for this one-connection call (see
    // FillConnections).
    const QString result = CallPlugin(session, {kMemberCardLibrary,
                                                kWindowEntry,
                                                PluginShape::OneConnection,
                                                {},
                                                parentWindow,
                                                memberConnection});
    // "err" means the entry was missing or left the preset untouched; both become empty. A missing
    // library already gave empty after its message.
    return result == kEntryMissingResult ? QString() : result;
}

void OpenWarehouseLimits(Session &session, void *parentWindow, const QString &goodsName)
{
    // The goods name is the parameter, and the result is discarded.
    CallPlugin(session, {kWarehouseLimitsLibrary, kWindowEntry, PluginShape::OneConnection,
                         goodsName, parentWindow});
}

bool HasDataImportPlugin(const Session &session)
{
    // Only looks for the file; the library is not loaded here.
    return !FindPluginFile(session, kDataImportLibrary).isEmpty();
}

void ImportBaseData(Session &session, void *parentWindow, BaseDataImport kind)
{
    // Checked first so that a missing module shows kImportModuleMissing instead of CallPlugin's
    // file-name error.
    if (!HasDataImportPlugin(session)) {
        session.prompter->info(msg::kImportModuleMissing, msg::kCaptionFailed);
        return;
    }
    CallPlugin(session, {kDataImportLibrary, ImportEntry(kind), PluginShape::OneConnection,
                         session.terminalIdentifier, parentWindow});
}

} // namespace fm
