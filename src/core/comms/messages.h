#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of the command channel, the SMS window and the update check, exactly as the operator
// (or the status channel) sees them.
namespace fm::comms::messages {

// Status lines of the command-channel clients.
inline const QString kConnectFailed =
    QStringLiteral("cmd=0|<-msg=连接服务器失败，可能是网络不通！|<-");
// Followed by the date and time.
inline const QString kTextReceiving = QStringLiteral("开始接收字符串...");
// Followed by the date and time; a second line gives received "/" announced length.
inline const QString kTextReceived = QStringLiteral("字符串接收完毕");
inline const QString kLocalFileMissing = QStringLiteral("310本地文件不存在");
inline const QString kLocalFileUnreadable = QStringLiteral("330本地文件读取失败");
inline const QString kLocalFileNotCreated = QStringLiteral("本地文件创建失败");
inline const QString kFilesIdenticalUpload = QStringLiteral("文件相同不需要更新");
// Followed by the local whole-file checksum, kRemoteChecksum and the server's checksum.
inline const QString kBlocksUploaded = QStringLiteral("220断点文件发送成功! 本地crc32=");
inline const QString kRemoteChecksum = QStringLiteral("   远程crc32=");
// Followed by the size the server announced.
inline const QString kFileSize = QStringLiteral("文件大小");
inline const QString kFilesIdenticalDownload = QStringLiteral("文件相同，断点下载取消");
inline const QString kReceivingBlockList = QStringLiteral("开始接收远程CRC32表");
inline const QString kBlockListReceived = QStringLiteral("远程CRC32表接收完毕");
// Followed by wanted count, "/" and local block count.
inline const QString kDifferingBlocks = QStringLiteral("差异文件块");
inline const QString kBlocksReceived = QStringLiteral("断点接收完毕");

// The SMS window.
inline const QString kSmsCaption = QStringLiteral("短信发送");
inline const QString &kSystemHint = fm::messages::kSystemPromptCaption;
inline const QString kEmptyMessage = QStringLiteral("对不起,请输入要发送的内容！");
inline const QString kAdd = QStringLiteral("增加");
inline const QString kBatchAdd = QStringLiteral("批量增加");
inline const QString kClear = QStringLiteral("清空");
inline const QString kSend = QStringLiteral("发送");
inline const QString kPause = QStringLiteral("暂停");
// Followed by the number of recipients.
inline const QString kRecipientCount = QStringLiteral("对象：");
// Shown after the number, followed by the date and time.
inline const QString kSubmitted = QStringLiteral("提交成功 ");
inline const QString kSubmitFailed = QStringLiteral("提交失败 ");
// The failure log line: "[" time "] " number kFailedLogSuffix.
inline const QString kFailedLogSuffix = QStringLiteral("  提交失败");
// Refusal of a message holding the gateway's field separator.
inline const QString kMessageHasSeparator = QStringLiteral("对不起,短信内容不能包含“%^&”！");
// The gateway's word for an accepted message.
inline const QString kGatewayAccepted = QStringLiteral("提交成功");

// The update check: the first line of the request and the reply that announces an update.
inline const QString kUpdateRequestHeader = QStringLiteral("Quoral进销存管理系统升级验证");
inline const QString kUpdateAvailable = QStringLiteral("升级");

} // namespace fm::comms::messages
