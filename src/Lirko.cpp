#include "DemoSetup.h"
#include "InstallationSettings.h"
#include "LastChance.h"
#include "LirkoForm.h"
#include "components/Application.h"
#include "components/TerminationSignal.h"

#include <QLineEdit>
#include <memory>

using namespace lirko;

int main(int argc, char** argv) {
    Application application(argc, argv);
    // --demo: the demo database and its own settings, made when missing (DemoSetup.h).
    const bool demoRun = application.arguments().indexOf(QStringLiteral("--demo"), 1) > 0;
    std::unique_ptr<TFormLirko> formLirko;
    try {
        formLirko =
            std::make_unique<TFormLirko>(demoRun ? demo::start() : InstallationSettings::load());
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
