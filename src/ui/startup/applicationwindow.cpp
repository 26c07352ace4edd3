/*
 * Builds the main window frame. The title is the settings title followed by " V" and the version
 * text, and the status bar shows the operator label. The system menu's one action opens operator
 * account management after a permission check.
 */
#include "applicationwindow.h"

#include "core/mainwindow/permissions.h"
#include "core/startup/session.h"
#include "ui/mainwindow/tquanxianshezhi1.h"

#include <QMenu>
#include <QMenuBar>

#include <QLabel>
#include <QStatusBar>

namespace fm::ui {

QString OperatorLabelText(const Session &session)
{
    return QStringLiteral("操作员:") + session.user.userName + QStringLiteral("  [")
           + session.user.fullName + QStringLiteral("]");
}

ApplicationWindow::ApplicationWindow(Session &session, QWidget *parent)
    : QMainWindow(parent)
    , m_session(session)
{
    setWindowTitle(session.settings.title + QStringLiteral(" V") + session.versionText);
    statusBar()->addWidget(new QLabel(OperatorLabelText(session), this));
    QMenu *system = menuBar()->addMenu(QStringLiteral("系统设置(&S)"));
    system->addAction(QStringLiteral("操作员帐户管理"), this, [this] {
        // Without the permission the action returns and no dialog opens.
        if (!RequirePermission(m_session, QStringLiteral("操作员帐户管理")))
            return;
        Tquanxianshezhi1 operators(m_session, this);
        operators.exec();
    });
    // Fits a 1366x768 screen with the task bar and window frame.
    resize(1280, 680);
}

} // namespace fm::ui
