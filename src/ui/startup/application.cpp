#include "application.h"

#include "core/comms/tmyupdate.h"
#include "core/db/lostserver.h"
#include "core/mainwindow/menutable.h"
#include "core/startup/programfolder.h"
#include "core/startup/session.h"
#include "core/startup/startup.h"
#include "keyringpasswordstore.h"
#include "tdenglu1.h"
#include "tformlogin.h"
#include "ui/common/dialogprompter.h"
#include "ui/mainwindow/tformmain.h"
#include "ui/masterdata/tform_spcxzd.h"
#include "ui/till/tform_pos.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace fm::ui {

namespace {

struct CommandLine
{
    QString home;
    bool tillStart = false;
};

// --home DIR, and the first positional argument, which may start the program for the till.
CommandLine ParseCommandLine(const QApplication &app)
{
    QCommandLineParser parser;
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("程序目录"),
                                  QStringLiteral("DIR"));
    parser.addOption(home);
    parser.addHelpOption();
    parser.process(app);
    return {parser.value(home), parser.positionalArguments().value(0) == kTillStartArgument};
}

} // namespace

bool InstallChineseTranslations(QCoreApplication &app)
{
    // Owned by the application, which outlives every dialog that uses it.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's Chinese translations (qtbase_zh_CN.qm) are missing: standard buttons stay "
                 "in English");
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

int RunFoodMgr(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("foodmgr"));
    InstallChineseTranslations(app);
    const QString installation = QApplication::applicationDirPath();

    const CommandLine commandLine = ParseCommandLine(app);
    Session session(ProgramFolder(ResolveProgramFolder(commandLine.home, installation)));
    DialogPrompter prompter;
    session.prompter = &prompter;
    StartupHooks hooks;
    hooks.installationFolder = installation;
    hooks.connectNetwork = [](Session &s) {
        return ConnectWorkstation(s, nullptr, &s.serverAddressText);
    };
    if (RunStartup(session, hooks) == StartupOutcome::Quit)
        return 1;
    // Started once the program folder is complete; runs beside the login window and is
    // stopped (and waited for briefly) when the run ends.
    const std::unique_ptr<comms::TMyUPdate> updateCheck =
        comms::StartUpdateCheck(session.folder.home);
    // A shared server that goes away ends this and every other copy of the program.
    const db::LostServerHandler serverLost =
        db::MakeLostServerHandler(prompter, db::EndAllCopiesOfProgram);
    if (session.edition.isNetwork())
        session.connections.main->setLostServerHandler(serverLost);

    KeyringPasswordStore keyring;
    TFormlogin login(session, &keyring);
    std::unique_ptr<TFormMain> mainWindow;
    // Closing the hidden login window ends the run; quit() makes sure of it even when no
    // window was visible any more.
    auto endProgram = [&login] {
        login.close();
        QCoreApplication::quit();
    };
    QObject::connect(&login, &TFormlogin::loggedIn, [&] {
        prompter.status(QString());
        if (session.connections.separateMember)
            session.connections.separateMember->setLostServerHandler(serverLost);
        if (commandLine.tillStart) {
            // Started for the till alone: no main window, and the run ends with the till
            // (or at once when the operator may not use it).
            TForm_POS *till = till::OpenTill(session, nullptr);
            if (till)
                QObject::connect(till, &QObject::destroyed, endProgram);
            else
                endProgram();
            return;
        }
        // A run for goods lookup only shows the goods query and ends with it.
        if (session.settings.goodsQueryOnly) {
            ShowGoodsQuery(session, nullptr);
            endProgram();
            return;
        }
        mainWindow = std::make_unique<TFormMain>(session, commandLine.tillStart);
        mainWindow->setPasswordStore(&keyring);
        QObject::connect(mainWindow.get(), &TFormMain::closed, endProgram);
        mainWindow->showMaximized();
    });
    login.show();
    return QApplication::exec();
}

} // namespace fm::ui
