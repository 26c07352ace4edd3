// The entries the host calls, in the calling interface of plugin-abi/foodmgr_plugin.h. The
// host loads the library for one call and unloads it afterwards, so every entry leaves
// nothing behind: the window, its children and the library's own connection are destroyed
// before it returns, and no meta-object or metatype of the library is ever registered.

#include "messagebox.h"
#include "messages.h"
#include "ownconnection.h"
#include "plugin-abi/foodmgr_plugin.h"
#include "tform_cktb.h"
#include "tform_tbjl.h"

#include <QCryptographicHash>
#include <QWidget>

namespace fm::recview {

namespace {

const QString kSystemAdministrator = QString::fromUtf8("系统管理员"); // holds every permission
const QString kAllPermissions = QString::fromUtf8("全部权限");
const QString kSeeCostPermission = QString::fromUtf8("显示成本价");

// Digits of the fixed text of Find_DLL.
constexpr qsizetype kFixedTextLength = 284;

bool IsUsable(const FmPluginCall *call)
{
    return call && call->abi_version == FM_PLUGIN_ABI_VERSION
           && call->struct_size >= sizeof(FmPluginCall);
}

QString Text(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// The permission test of the operator record: the system administrator and a role with
// every permission ("%全部权限%" past its first character) hold all of them.
bool CanSeeCost(const FmPluginOperator &user)
{
    if (Text(user.user_name) == kSystemAdministrator)
        return true;
    const QString permissions = Text(user.role_permissions);
    return permissions.indexOf(kAllPermissions + u'%', 1) >= 1
           || permissions.contains(u'%' + kSeeCostPermission + u'%');
}

// The window's entry: the library's own settings connection for the call, then the window
// shown modally over the calling window. The out result is not written.
template<typename Window> void ShowRecords(const FmPluginCall &call)
{
    auto *parent = static_cast<QWidget *>(call.parent_window);
    const OwnConnection settings(Text(call.settings_connection));
    if (!settings.isOpen()) {
        ShowInfo(parent, messages::SettingsUnavailable(settings.location(), settings.error()),
                 QString());
        return;
    }
    Window window({Text(call.main_connection), settings.name(), CanSeeCost(call.user)}, parent);
    window.exec();
}

// A text no caller reads; derived from a seed so that it is not stored as it is given.
QByteArray FixedText()
{
    QByteArray text;
    QByteArray block = QByteArray("recview");
    while (text.size() < kFixedTextLength) {
        block = QCryptographicHash::hash(block, QCryptographicHash::Sha256);
        text += block.toHex().toUpper();
    }
    return text.left(kFixedTextLength);
}

// Nothing may unwind into the host, which calls through a C interface: a failure the
// entry did not handle (memory exhausted) ends the call as if it had done nothing.
template<typename Body> void Guarded(const FmPluginCall *call, Body body)
{
    if (!IsUsable(call))
        return;
    try {
        body(*call);
    } catch (...) {
    }
}

} // namespace

} // namespace fm::recview

extern "C" {

FM_PLUGIN_EXPORT void show_DLL_From(const FmPluginCall *call)
{
    fm::recview::Guarded(call, fm::recview::ShowRecords<fm::recview::TForm_cktb>);
}

FM_PLUGIN_EXPORT void show_DLL_TBJL(const FmPluginCall *call)
{
    fm::recview::Guarded(call, fm::recview::ShowRecords<fm::recview::TForm_tbjl>);
}

// Leaves a fixed text in the result, cut to the buffer the host gave.
FM_PLUGIN_EXPORT void Find_DLL(const FmPluginCall *call)
{
    fm::recview::Guarded(call, [](const FmPluginCall &valid) {
        fm_plugin_set_result(&valid, fm::recview::FixedText().constData());
    });
}

} // extern "C"
