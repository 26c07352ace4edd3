/*
 * Reads the SMS gateway and the update server from the system section of the settings file. Both
 * go through ReadEndpoint, which takes four keys in the order host, port, user, password, plus a
 * set of defaults.
 */
#include "commssettings.h"

#include "core/common/inifile.h"
#include "core/startup/settingkeys.h"

namespace fm::comms {

namespace {

ChannelEndpoint ReadEndpoint(const IniFile &file, const QString (&keys)[4],
                             const ChannelEndpoint &defaults)
{
    const QString &section = settings::kSystemSection;
    ChannelEndpoint endpoint;
    endpoint.host = file.readString(section, keys[0], defaults.host);
    const int port = file.readInteger(section, keys[1], defaults.port);
    // A zero or out-of-range port falls back to the default, so 70000 gives the default instead of
    // being cut to 16 bits.
    endpoint.port = (port > 0 && port <= 65535) ? quint16(port) : defaults.port;
    endpoint.userName = file.readString(section, keys[2], defaults.userName);
    endpoint.password = file.readString(section, keys[3], defaults.password);
    return endpoint;
}

} // namespace

ChannelEndpoint ReadSmsGateway(const IniFile &file)
{
    ChannelEndpoint defaults;
    defaults.port = kSmsPortDefault;
    return ReadEndpoint(file, {kSmsHostKey, kSmsPortKey, kSmsUserKey, kSmsPasswordKey}, defaults);
}

UpdateSettings ReadUpdateSettings(const IniFile &file)
{
    UpdateSettings result;
    // The struct's own initial server serves as the defaults, so absent keys keep its host, port
    // and account.
    result.server = ReadEndpoint(
        file, {kUpdateHostKey, kUpdatePortKey, kUpdateUserKey, kUpdatePasswordKey}, result.server);
    result.updater = file.readString(settings::kSystemSection, kUpdaterKey, kUpdaterDefault);
    return result;
}

} // namespace fm::comms
