#include "app/CommandLine.h"
#include "app/DemoSetup.h"
#include "app/InstallationSettings.h"
#include "app/LastChance.h"
#include "app/LirkoForm.h"
#include "app/StartConnect.h"
#include "app/StartDefaults.h"
#include "app/ThemeSetting.h"
#include "components/application/Application.h"
#include "components/progress/TerminationSignal.h"
#include "snapshot/PacketPreload.h"

#include <QLineEdit>
#include <QMetaObject>
#include <cstdio>
#include <memory>

using namespace lirko;

int main(int argc, char** argv) {
    // Read before anything else: --help, --version and a mistake need no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = parseCommandLine(arguments);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        std::fputs(commandLine.text.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Misuse:
        std::fputs(commandLine.text.toLocal8Bit().constData(), stderr);
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    // From here on a termination signal is never lost: one that comes while the window is built
    // ends the program as soon as the build is over, as the start-up failure box's OK or as
    // closing the window would.
    catchTerminationSignals();
    // --demo: the demo database and its own settings, made when missing (DemoSetup.h).
    const bool demoRun = commandLine.demo;
    // The snapshot file is read and parsed while the database is reached and the default query
    // runs; the create sequence's load of lir.xml takes the result. The demo works in a folder of
    // its own, which its settings make: its snapshot is read from there once they exist.
    const auto preloadSnapshot = [] {
        return std::make_unique<snapshot::PacketPreload>(kSnapshotFileName);
    };
    std::unique_ptr<snapshot::PacketPreload> snapshotPreload;
    if (!demoRun)
        snapshotPreload = preloadSnapshot();
    Application application(argc, argv);
    // The theme chosen last; the system's needs nothing (the toolkit's -style still works).
    if (const Theme theme = loadThemeSetting(); theme != Theme::System)
        applyTheme(theme);
    std::unique_ptr<TFormLirko> formLirko;
    QString settingsNote;
    try {
        const InstallationSettings settings =
            settingsForStart(demoRun ? demo::start() : InstallationSettings::load(), commandLine,
                             processEnvironment);
        settingsNote = databaseSettingNote(settings);
        if (demoRun)
            snapshotPreload = preloadSnapshot();
        const StartRequest start{!commandLine.database.isEmpty(), commandLine.table};
        // A start on a named database asks to correct a connect that fails; the first try
        // takes the snapshot read already, each later one reads it again.
        formLirko = buildWindowAsking(settings, start, [&] {
            return snapshotPreload ? std::move(snapshotPreload) : preloadSnapshot();
        });
    } catch (const std::exception& error) {
        // A termination request ends the box as its OK does, and the program with it.
        quitOnTerminationSignals(application);
        showLastChance(error, settingsNote);
        return 1;
    }
    // Termination signals end the program as closing the window does, also one caught while the
    // window was built.
    quitOnTerminationSignals(application);
    formLirko->FormCreate();
    // A termination request that came while a box of the create sequence was open ends the
    // program as if the window had opened and been closed at once.
    if (!terminationRequested()) {
        formLirko->showMaximized();
        formLirko->EditHakuehto->setFocus();
        // Changes of the last run that were not sent are offered once the window shows.
        QMetaObject::invokeMethod(
            formLirko.get(),
            [form = formLirko.get()] { runHandled([form] { form->OfferResume(); }); },
            Qt::QueuedConnection);
        // A database without LIR, or an unknown table: the table chooser opens over the window.
        if (formLirko->choosesTableAtStart())
            QMetaObject::invokeMethod(
                formLirko.get(),
                [form = formLirko.get()] { runHandled([form] { form->ShowTableChooser(); }); },
                Qt::QueuedConnection);
        application.exec();
    }
    formLirko.reset();
    return 0;
}
