/*
 * Holds the fixed Chinese texts for start-up, login, maintenance and connecting, each as an inline
 * constant shared by every file that includes this header. Two captions are references to the
 * common message texts, so they always show the same words as the rest of the program. Blanks and
 * line breaks inside the strings belong to the text as it is displayed.
 */
#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of start-up, login and connecting, exactly as the operator sees them.
namespace fm::startup::messages {

inline const QString kCaptionDatabaseFileMissing = QStringLiteral("数据库文件未找到");
inline const QString kDataFileMissing =
    QStringLiteral("没有找到数据库文件,程序无法运行！\n请重新安装本程序，或与技术支持联系。");
// The trailing blanks are part of the shown text.
inline const QString kPrintDatabaseMissing =
    QStringLiteral("没有找到打印插件，打印功能将失效！        ");
// The "\r\n" splits the message into two lines.
inline const QString kMemberChangesStillPending =
    QStringLiteral("会员数据库中还有上次未能写入的结余、积分或往来记录，现在仍然无法写入。\r\n"
                   "这些数据已保存在主数据库中，将在下次启动时再次补记。");
inline const QString kStatusUpgrading = QStringLiteral("正在升级数据库...");
inline const QString kStatusStarting = QStringLiteral("数据库正在启动...");
inline const QString kStatusConnecting = QStringLiteral("正在连接数据库......");
inline const QString kStatusLoggingIn = QStringLiteral("正在登陆，数据接收中...");

inline const QString kCaptionLoginFailed = QStringLiteral("登录失败");
// The trailing blanks are part of the shown text.
inline const QString kLoginFailed = QStringLiteral("请输入正确的用户名和密码！   ");
inline const QString kDefaultPasswordHint = QStringLiteral("管理员默认密码是：");
inline const QString kNoKeyring =
    QStringLiteral("本机没有可用的系统密钥环：只记住用户名，密码不会被保存。");
inline const QString kCapsLockOn = QStringLiteral("大写锁定已打开");
inline const QString kReceiptFooter = QStringLiteral("请保管好本单据！");

// A reference, not a copy, so it always holds the common caption's text.
inline const QString &kCaptionSystem = fm::messages::kSystemPromptCaption;
inline const QString kInvalidServiceCode = QStringLiteral("无效管理密码");
inline const QString kNoMaintenanceRight = QStringLiteral("操作无权限！      ");
// A reference to the common choice caption, like kCaptionSystem.
inline const QString &kCaptionChoose = fm::messages::kChooseCaption;
inline const QString kConfirmMaintenance = QStringLiteral("你确定要执行本操作吗？");
inline const QString kMaintenanceDone = QStringLiteral(" 操作完成！           ");

// Connecting a workstation to the shared database.
inline const QString kDefaultAccountSetName = QStringLiteral("Quoral软件数据库");
// Followed by the entry's number when a numbered entry of the account-set list has no name.
inline const QString kAccountSetNamePrefix = QStringLiteral("账套");
// The texts down to kCaptionConnectFailed label the connect dialog and report its failure.
inline const QString kCaptionConnectDialog = QStringLiteral("连接数据库...");
inline const QString kAccountSetLabel = QStringLiteral("选择账套：");
inline const QString kAddressLabel = QStringLiteral("连接地址：");
inline const QString kPortLabel = QStringLiteral("连接端口：");
inline const QString kUseVpnLabel = QStringLiteral("使用VPN连接");
inline const QString kConnectButton = QStringLiteral("连接");
inline const QString kCancelButton = QStringLiteral("取消");
// Shown by ConnectionProcedure::run() under kCaptionConnectFailed when a connection attempt fails.
inline const QString kConnectFailed = QStringLiteral("连接失败，请检查连接地址是否可用！");
inline const QString kCaptionConnectFailed = QStringLiteral("连接失败");

// Reaching a server through the relay service.
inline const QString kCaptionVpn = QStringLiteral("正在建立VPN连接");
// The texts down to kExitButton belong to the relay connection steps.
inline const QString kServerAddressLabel = QStringLiteral("服务器地址：");
// Followed by the direct address being tried.
inline const QString kStatusTestingLan = QStringLiteral("正在测试内网");
inline const QString kStatusTestingVpn = QStringLiteral("正在测试VPN通道");
inline const QString kStatusNetworkFailed = QStringLiteral("网络连接失败！");
inline const QString kRestartVpnLink = QStringLiteral("重启VPN网络");
inline const QString kExitButton = QStringLiteral("退 出");

} // namespace fm::startup::messages
