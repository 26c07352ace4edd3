/*
 * Holds the texts that the backup, restore, initialisation and attendance windows show, as string
 * constants, plus two helpers that build a text from a value. Some names are references to
 * captions shared in fm::messages, so they always read whatever text those hold. Trailing blanks
 * in several texts are part of the values and reach the user as they stand.
 */
#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of the backup, restore, initialisation and attendance windows as the user sees them.
namespace fm::backup::messages {

// A reference, not a copy, so this name and fm::messages::kSystemPromptCaption are one object.
inline const QString &kSystemPrompt = fm::messages::kSystemPromptCaption;
inline const QString &kHintInfo = fm::messages::kHintInfoCaption;

inline const QString kBackupFailed = QStringLiteral("数据备份失败，请检查备份路径！");
inline const QString kChooseBackupFile = QStringLiteral("请先选择备份文件！");
inline const QString kRestorePasswordCaption = QStringLiteral("请输入还原密码");
inline const QString kRestorePasswordPrompt =
    QStringLiteral("请输入您当时设置的还原密码，如果您没有设置密码，则跳过本提示。");
inline const QString kWrongPassword = QStringLiteral("请输入正确的还原密码！     ");
inline const QString kWrongPasswordCaption = QStringLiteral("还原密码错误");
inline const QString kRestored = QStringLiteral("数据还原完毕，请重新登陆本系统！");
inline const QString kUnsafeArchive =
    QStringLiteral("备份文件里有不属于本系统的文件名，为安全起见不予还原！");
inline const QString kRestoreFailed =
    QStringLiteral("数据还原失败，原有数据没有改动，请检查磁盘空间与文件夹权限后再试！");
// The file name is appended as it stands, with no quoting or shortening, so BackingUp("a.zip")
// gives "正在备份 a.zip".
inline QString BackingUp(const QString &file)
{
    return QStringLiteral("正在备份 ") + file;
}

// The two trailing blanks belong to the text shown.
inline const QString kInitialised = QStringLiteral("系统初始化成功  ");

// Attendance.
inline const QString kDataEmptyOrClosed = QStringLiteral("数据为空或数据库已经关闭！  ");
// The type is put first, so Clocked("签到") gives "签到成功!" followed by the trailing blanks; the type
// is not checked.
inline QString Clocked(const QString &type)
{
    return type + QStringLiteral("成功!              ");
}

// Texts of the windows themselves (captions, labels and commands).

// The folder chooser.
inline const QString kChooseFolderCaption = QStringLiteral("请选择目录");
inline const QString kChosenFolderLabel = QStringLiteral("选中路径：");
inline const QString kSave = QStringLiteral("保存");
inline const QString kCancel = QStringLiteral("取消");

// The backup settings and the restore.
inline const QString kBackupSettingsCaption = QStringLiteral("备份设置");
// Same text as kBackupSettingsCaption but a separate constant, so the page label and the window
// caption can change independently.
inline const QString kBackupSettingsPage = QStringLiteral("备份设置");
inline const QString kRestorePage = QStringLiteral("数据还原");
inline const QString kFirstFolderLabel = QStringLiteral("第一备份路径：");
inline const QString kSecondFolderLabel = QStringLiteral("第二备份路径：");
// This is the button text itself, not a caption or a label.
inline const QString kPickFolder = QStringLiteral("<<");
inline const QString kPasswordLabel = QStringLiteral("设置还原密码：");
inline const QString kPasswordNote = QStringLiteral("防止被他人非法还原");
inline const QString kKeepLastLabel = QStringLiteral("备份文件保留最后");
inline const QString kKeepLastNote = QStringLiteral("个，超过自动删除较早前文件！");
inline const QString kConfirm = QStringLiteral("确定");
inline const QString kChooseBackupFolder = QStringLiteral("选择备份文件存放路径");
inline const QString kFileNameHeader = QStringLiteral("文件名");
inline const QString kBackupTimeHeader = QStringLiteral("最后备份时间");
inline const QString kConfirmRestore = QStringLiteral("确认还原");
inline const QString kExit = QStringLiteral("退出");
// Names the foodctl backup command and pg_dump literally, so this text has to change if that
// command's name does.
inline const QString kSharedDatabaseNote =
    QStringLiteral("共享数据库模式下请在服务器上备份数据库（foodctl backup 使用 pg_dump）。");
inline const QString kSettingsNotSaved =
    QStringLiteral("备份设置保存失败，请检查程序目录是否可以写入！");
inline const QString kBackupFileGone = QStringLiteral("所选备份文件已不存在，请重新选择！");
inline const QString kDatabasesNotReopened =
    QStringLiteral("数据库无法重新打开，系统将关闭，请重新登陆本系统！");

// Closing the program in single-user mode.
inline const QString &kCloseChoiceCaption = fm::messages::kChooseCaption;
inline const QString kBackupAndClose = QStringLiteral("备份数据后关闭");
inline const QString kCloseDirectly = QStringLiteral("直接关闭系统");
inline const QString kBackupSettingsLink = QStringLiteral("数据备份设置");

// The initialisation.
inline const QString kInitialisationCaption = QStringLiteral("系统初始化设置");
// Another reference to a shared caption, so the heading follows fm::messages::kHintCaption.
inline const QString &kInitialisationHeading = fm::messages::kHintCaption;
inline const QString kInitialisationText1 =
    QStringLiteral("初始化设置将清空所有信息，可以选择是否保留");
inline const QString kInitialisationText2 = QStringLiteral("基本信息，财务信息或库存数据等。");
inline const QString kClose = QStringLiteral("关闭");

// The attendance window.
inline const QString kAttendanceCaption = QStringLiteral("考勤登记");
// Same text as kAttendanceCaption, kept separate so the page label can change on its own.
inline const QString kClockPage = QStringLiteral("考勤登记");
inline const QString kAttendanceQueryPage = QStringLiteral("考勤记录查询");
inline const QString kCurrentOperatorLabel = QStringLiteral("当前操作员:");
inline const QString kQueryMonthLabel = QStringLiteral("查询年月份：");
inline const QString kYear = QStringLiteral("年");
inline const QString kMonth = QStringLiteral("月");
inline const QString kQuery = QStringLiteral("查询");
inline const QString kDayHeader = QStringLiteral("日期");
inline const QString kWeekdayHeader = QStringLiteral("星期");
// Four column headers give two sign-in and sign-out pairs per day, numbered 一 and 二.
inline const QString kClockIn1Header = QStringLiteral("签到（一）");
inline const QString kClockOut1Header = QStringLiteral("签退（一）");
inline const QString kClockIn2Header = QStringLiteral("签到（二）");
inline const QString kClockOut2Header = QStringLiteral("签退（二）");

} // namespace fm::backup::messages
