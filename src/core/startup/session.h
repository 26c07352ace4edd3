#pragma once

#include "core/common/sessionclock.h"
#include "core/db/connection.h"
#include "programfolder.h"
#include "settings.h"

#include <QString>

namespace fm {

class Prompter;

// The logged-in operator.
struct TUserInfo
{
    QString userName;        // login name as typed
    QString role;            // 操作员.权限1
    QString rolePermissions; // "%name%%name%..." built by LoadRolePermissions
    QString areas;           // 操作员.权限2: "全部" or a delimited list of area names
    QString fullName;        // 姓名
    QString department;      // 部门
    QString passwordDigest;  // 密码, MD5 hex
    QString warehouse;       // 操作仓库, a warehouse name or "全部"
    QString fileHost;        // file-transfer host (empty)
    int filePort = 310;      // file-transfer port
};

// Company information printed on documents.
struct TGongSiInfo
{
    QString companyName;
    QString secondName;
    QString address;
    QString phone;
    QString receiptFooter;
};

// The edition descriptor (qrpe.dll).
struct TproInfo
{
    QString raw;
    QString industry; // 行业
    QString database; // 数据库: "网络版" selects the shared database
    QString banner;   // 横幅

    bool isNetwork() const { return database == QStringLiteral("网络版"); }
};

// Everything of one run that core operations read: the operator, company, edition,
// settings, connections, clock and workstation identity. Created once at start-up and
// passed by reference; nothing in core reads a hidden global.
struct Session
{
    explicit Session(ProgramFolder programFolder)
        : folder(std::move(programFolder))
    {}

    ProgramFolder folder;
    SystemSettings settings;
    TUserInfo user;
    TGongSiInfo company;
    TproInfo edition;
    QString versionText;
    QString executablePath;
    QString terminalIdentifier; // stable per workstation
    QString workstationNumber;  // scrambled disk serial; empty when unreadable
    QString serverAddress;      // network mode: the address and port connected to
    QString serverPort;
    QString serverAddressText; // the address as typed, possibly a server identifier
    bool vpnInUse = false;
    db::Connections connections;
    SessionClock clock;
    Prompter *prompter = nullptr;

    QDateTime ServerNow() const { return clock.ServerNow(); }
};

} // namespace fm
