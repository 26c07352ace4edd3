#include "applicationwindow.h"

#include "core/startup/session.h"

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
    // Fits a 1366x768 screen with the task bar and window frame.
    resize(1280, 680);
}

} // namespace fm::ui
