#include "application.h"

#include "applicationwindow.h"
#include "ui/common/dialogprompter.h"
#include "core/startup/programfolder.h"
#include "core/startup/session.h"
#include "core/startup/startup.h"
#include "keyringpasswordstore.h"
#include "tdenglu1.h"
#include "tformlogin.h"

#include <QApplication>
#include <QCommandLineParser>

#include <memory>

namespace fm::ui {

namespace {

QString HomeOption(const QApplication &app)
{
    QCommandLineParser parser;
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("程序目录"),
                                  QStringLiteral("DIR"));
    parser.addOption(home);
    parser.addHelpOption();
    parser.process(app);
    return parser.value(home);
}

} // namespace

int RunFoodMgr(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("foodmgr"));
    const QString installation = QApplication::applicationDirPath();

    Session session(ProgramFolder(ResolveProgramFolder(HomeOption(app), installation)));
    DialogPrompter prompter;
    session.prompter = &prompter;
    StartupHooks hooks;
    hooks.installationFolder = installation;
    hooks.connectNetwork = [](Session &s) {
        return ConnectWorkstation(s, nullptr, &s.serverAddressText);
    };
    if (RunStartup(session, hooks) == StartupOutcome::Quit)
        return 1;

    KeyringPasswordStore keyring;
    TFormlogin login(session, &keyring);
    std::unique_ptr<ApplicationWindow> mainWindow;
    QObject::connect(&login, &TFormlogin::loggedIn, [&] {
        prompter.status(QString());
        mainWindow = std::make_unique<ApplicationWindow>(session);
        mainWindow->show();
    });
    login.show();
    return QApplication::exec();
}

} // namespace fm::ui
