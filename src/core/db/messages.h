#pragma once

#include <QString>

namespace fm::db::messages {

inline const QString kServerLost =
    QStringLiteral("失败,连接不到服务器，请先确认服务器与网络能正常运行后，再打开本程序\r\n\r\n按["
                   "确定]后本程序将关闭！");

} // namespace fm::db::messages
