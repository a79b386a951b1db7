#include "DemoSetup.h"
#include "InstallationSettings.h"
#include "LastChance.h"
#include "LirkoForm.h"
#include "components/Application.h"
#include "components/TerminationSignal.h"
#include "snapshot/PacketPreload.h"

#include <QLineEdit>
#include <algorithm>
#include <cstring>
#include <memory>

using namespace lirko;

int main(int argc, char** argv) {
    // --demo: the demo database and its own settings, made when missing (DemoSetup.h).
    const bool demoRun =
        std::any_of(argv + std::min(argc, 1), argv + argc,
                    [](const char* argument) { return std::strcmp(argument, "--demo") == 0; });
    // The snapshot file is read and parsed while the database is reached and the default query
    // runs; create step 4 takes the result. The demo works in a folder of its own, which its
    // settings make: its snapshot is read from there once they exist.
    const auto preloadSnapshot = [] {
        return std::make_unique<snapshot::PacketPreload>(QStringLiteral("lir.xml"));
    };
    std::unique_ptr<snapshot::PacketPreload> snapshotPreload;
    if (!demoRun)
        snapshotPreload = preloadSnapshot();
    Application application(argc, argv);
    std::unique_ptr<TFormLirko> formLirko;
    try {
        const InstallationSettings settings =
            demoRun ? demo::start() : InstallationSettings::load();
        if (demoRun)
            snapshotPreload = preloadSnapshot();
        formLirko = std::make_unique<TFormLirko>(settings, std::move(snapshotPreload));
    } catch (const std::exception& error) {
        showLastChance(error);
        return 1;
    }
    // The database client took the termination signals while connecting; take them back so
    // that they end the program as closing the window does.
    quitOnTerminationSignals(application);
    formLirko->FormCreate();
    // A termination request that came while a box of the create sequence was open ends the
    // program as if the window had opened and been closed at once.
    if (!terminationRequested()) {
        formLirko->showMaximized();
        formLirko->EditHakuehto->setFocus();
        application.exec();
    }
    formLirko.reset();
    return 0;
}
