#pragma once

#include "connection.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace fm::db::messages {

inline const QString kServerLost =
    QStringLiteral("失败,连接不到服务器，请先确认服务器与网络能正常运行后，再打开本程序\r\n\r\n按["
                   "确定]后本程序将关闭！");
inline const QString kUpdateFailed = QStringLiteral("数据库更新失败，请稍后再试！");
// A commit whose member side waits to be applied (Transaction::memberPending).
inline const QString kMemberChangesPending =
    QStringLiteral("操作已完成，但会员数据库暂时无法写入。\r\n会员的结余、积分和往来记录已记下，"
                   "将在连接恢复后（最迟在下次启动时）自动补记。");

inline QString DiskFull(const QString &location)
{
    return QStringLiteral("磁盘空间已满，数据没有保存！\r\n\r\n请清理 %1 所在的磁盘后再试。")
        .arg(QDir::toNativeSeparators(location));
}
inline QString ReadOnly(const QString &location)
{
    return QStringLiteral("数据文件 %1 或它所在的文件夹是只读的，数据没有保存！\r\n\r\n"
                          "请检查文件夹的写入权限，或把程序目录放在可写的磁盘上。")
        .arg(QDir::toNativeSeparators(location));
}
inline QString Damaged(const QString &location)
{
    return QStringLiteral("数据文件 %1 已损坏或不是本系统的数据库，程序不能使用它！\r\n\r\n"
                          "请用备份恢复这个文件（数据还原），或与技术支持联系。原文件没有被改动。")
        .arg(QDir::toNativeSeparators(location));
}
inline QString Empty(const QString &location)
{
    return QStringLiteral(
               "数据文件 %1 是空的（0 字节），可能在复制时或磁盘写满时被截断，程序不能使用它！"
               "\r\n\r\n请用备份恢复这个文件（数据还原），或与技术支持联系。原文件没有被改动。")
        .arg(QDir::toNativeSeparators(location));
}
inline const QString kBusy = QStringLiteral("数据库正被其他工作站或程序占用，请稍后再试！");
inline const QString kTooLong = QStringLiteral("有内容超过了数据库允许的长度，数据没有保存！");

// The message a failed write gives the operator: the kind of fault in words, else the
// general text with the engine's own words below it.
// What the operator is told about a failed statement: the cause in words where it is known,
// else `generic` followed by the engine's own words.
inline QString FailureMessage(const FailureInfo &failure, const QString &location,
                              const QString &generic = kUpdateFailed)
{
    switch (failure.kind) {
    case Failure::DiskFull:
        return DiskFull(location);
    case Failure::ReadOnly:
        return ReadOnly(location);
    case Failure::Damaged:
        return Damaged(location);
    case Failure::Busy:
        return kBusy;
    case Failure::TooLong:
        return kTooLong;
    case Failure::LostServer:
        return kServerLost;
    case Failure::None:
        return generic;
    default:
        return generic + QStringLiteral("\r\n\r\n") + failure.text;
    }
}

// The last failure of `connection` as the operator is told it.
inline QString LastFailureMessage(const Connection &connection)
{
    return FailureMessage(connection.lastFailure(), connection.location());
}

// The message for a write that failed on the main or member database (the main one
// first): what went wrong in words where known, else `generic` with the engine's words;
// `generic` alone when neither failed.
inline QString WriteFailureMessage(Connections &connections, const QString &generic)
{
    for (Connection *connection :
         {&connections.MainConnection(), &connections.MemberConnection()}) {
        if (connection->lastFailure().kind != Failure::None)
            return FailureMessage(connection->lastFailure(), connection->location(), generic);
    }
    return generic;
}

} // namespace fm::db::messages
