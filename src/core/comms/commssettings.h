#pragma once

#include "textexchange.h"

#include <QString>

namespace fm {
class IniFile;
}

namespace fm::comms {

// Keys of section 系统设置 of the settings file and their defaults.
inline const QString kSmsHostKey = QStringLiteral("短信平台地址");
inline const QString kSmsPortKey = QStringLiteral("短信平台端口");
inline const QString kSmsUserKey = QStringLiteral("短信平台账户");
inline const QString kSmsPasswordKey = QStringLiteral("短信平台密码");
inline constexpr quint16 kSmsPortDefault = 55;

inline const QString kUpdateHostKey = QStringLiteral("升级服务器地址");
inline const QString kUpdatePortKey = QStringLiteral("升级服务器端口");
inline const QString kUpdateUserKey = QStringLiteral("升级服务器账户");
inline const QString kUpdatePasswordKey = QStringLiteral("升级服务器密码");
inline const QString kUpdaterKey = QStringLiteral("升级程序");
inline constexpr quint16 kUpdatePortDefault = 82;
inline const QString kUpdateUserDefault = QStringLiteral("a");
inline const QString kUpdatePasswordDefault = QStringLiteral("q");
inline const QString kUpdaterDefault = QStringLiteral("Updata.exe");

// The SMS gateway: host, port and account; ports outside 1..65535 give the default.
ChannelEndpoint ReadSmsGateway(const IniFile &file);

struct UpdateSettings
{
    ChannelEndpoint server{QStringLiteral("127.0.0.1"), kUpdatePortDefault, kUpdateUserDefault,
                           kUpdatePasswordDefault};
    // A bare file name in the program folder.
    QString updater = kUpdaterDefault;
};
UpdateSettings ReadUpdateSettings(const IniFile &file);

} // namespace fm::comms
