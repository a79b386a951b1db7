/*
 * Turns the argument list into a CommandLine value, then lays that value over the settings read
 * from the file. parseCommandLine neither prints nor exits: help, version and misuse come back as
 * an action with the text to show, so it can run before the application object exists.
 * settingsForStart then applies the database, the read-only flag, the user and the password,
 * asking for environment variables through a function handed to it; processEnvironment has the
 * shape for that and reads the real process environment.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace lirko {
namespace {

const QString kVersion = QStringLiteral(LIRKO_VERSION);

// The order of sources told here is the one settingsForStart follows; change both together.
const QString kDescription = QStringLiteral(
    "Browse and edit one table of a Firebird database.\n"
    "\n"
    "DATABASE is a database file, or host:path, or host/port:path on a Firebird server.\n"
    "The user name comes from --user, then ISC_USER, then the settings file; the password\n"
    "from ISC_PASSWORD, then the settings file (never from the command line). Without\n"
    "arguments Lirko opens the database of ~/.config/Lirko/Lirko.conf with \"select * from lir\".");

// The toolkit's own options that take a value; the application object reads them later.
const char* const kToolkitValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "style",         "stylesheet", "session",
    "display",     "geometry",           "title",
};
// These take no value, so in "-reverse base.fdb" the second word still counts as DATABASE.
const char* const kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The parser's help under the program's own usage line (it names the program only once the
// application object exists, and the help is wanted before).
QString helpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const qsizetype lineEnd = text.indexOf(u'\n');
    // The usage line goes up to its newline, which stays; a text without a newline is replaced
    // whole.
    text.replace(0, lineEnd < 0 ? text.size() : lineEnd,
                 QStringLiteral("Usage: lirko [options] [DATABASE [TABLE]]"));
    return text;
}

QString usageWith(const QCommandLineParser& parser, const QString& fault) {
    return fault + QStringLiteral("\n\n") + helpText(parser);
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Firebird's and the toolkit's tools take single-dash words as options (-user, -platform).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(kDescription);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    // NAME must be a word of its own or follow "=": with single-dash words read as long options,
    // "-uNAME" is looked up as an option called uNAME and refused.
    const QCommandLineOption user({QStringLiteral("u"), QStringLiteral("user")},
                                  QStringLiteral("Connect as user NAME."), QStringLiteral("NAME"));
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral(
            "Open the demo database under ~/.local/share/Lirko/demo, made when missing."));
    const QCommandLineOption readOnly(
        QStringLiteral("read-only"),
        QStringLiteral("Only read: no row of the database can be changed (the page XML can)."));
    parser.addOptions({help, version, user, demo, readOnly});
    // The parser refuses options it does not know, so the toolkit's are declared too, though their
    // values are not read here. Without a value name, "fusion" in "-style fusion" would be taken
    // for DATABASE.
    for (const char* name : kToolkitValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kToolkitFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // These declarations only feed the help; the parser accepts any number of positional
    // arguments, so the count is checked after parsing.
    parser.addPositionalArgument(
        QStringLiteral("DATABASE"),
        QStringLiteral("The database to open (a path or host[/port]:path)."),
        QStringLiteral("[DATABASE"));
    parser.addPositionalArgument(QStringLiteral("TABLE"),
                                 QStringLiteral("The table to show, with \"select * from TABLE\"."),
                                 QStringLiteral("[TABLE]]"));

    CommandLine result;
    // The program's name comes first in the list the parser reads.
    QStringList withProgram = arguments;
    // The parser skips the first entry, so without this the first real argument would be lost.
    withProgram.prepend(QStringLiteral("lirko"));
    // parse() reports a fault by its result, where process() would end the program. An unknown
    // option beats --help, as this test comes first.
    if (!parser.parse(withProgram)) {
        result.action = CommandLine::Action::Misuse;
        result.text = usageWith(parser, parser.errorText());
        return result;
    }
    // Tested before the positional arguments, so "--help a b c" shows the help and not an error.
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        result.text = helpText(parser);
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        result.text = QStringLiteral("lirko ") + kVersion + u'\n';
        return result;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 2) {
        result.action = CommandLine::Action::Misuse;
        // For "a b c d" the message names the surplus: "Too many arguments: c d."
        result.text = usageWith(parser, QStringLiteral("Too many arguments: ") +
                                            positional.sliced(2).join(u' ') + u'.');
        return result;
    }
    // Without the option user stays unset, which lets settingsForStart go on to ISC_USER. A blank
    // name is refused; any other is kept as typed, outer spaces included.
    if (parser.isSet(user)) {
        result.user = parser.value(user);
        if (result.user->trimmed().isEmpty()) {
            result.action = CommandLine::Action::Misuse;
            result.text = usageWith(parser, QStringLiteral("The user name is empty."));
            return result;
        }
    }
    result.demo = parser.isSet(demo);
    result.readOnly = parser.isSet(readOnly);
    if (!positional.isEmpty())
        result.database = positional[0];
    if (positional.size() > 1)
        result.table = positional[1];
    if (result.demo && !result.database.isEmpty()) {
        result.action = CommandLine::Action::Misuse;
        result.text = usageWith(parser, QStringLiteral("--demo opens the demo database: name no "
                                                       "other database with it."));
        return result;
    }
    // No argument at all is fine and leaves database empty; an argument that is empty or only
    // spaces is misuse. An empty database therefore means that none was named.
    if (result.database.trimmed().isEmpty() && !positional.isEmpty()) {
        result.action = CommandLine::Action::Misuse;
        result.text = usageWith(parser, QStringLiteral("The database name is empty."));
        return result;
    }
    return result;
}

InstallationSettings
settingsForStart(InstallationSettings fromFile, const CommandLine& commandLine,
                 const std::function<std::optional<QString>(const char*)>& environment) {
    if (!commandLine.database.isEmpty()) {
        fromFile.database = commandLine.database;
        fromFile.databaseByDefault = false; // the file's Database plays no part
        fromFile.filePath.clear();
    }
    // The option can only switch read-only on; without it the value from the file stands.
    if (commandLine.readOnly)
        fromFile.readOnly = true;
    // The environment is asked only past this point, so otherwise the file's user and password
    // stay even when ISC_USER or ISC_PASSWORD is set.
    if (!commandLine.namesConnection())
        return fromFile;
    if (commandLine.user)
        fromFile.userName = *commandLine.user;
    else if (const auto user = environment("ISC_USER"); user && !user->isEmpty())
        fromFile.userName = *user;
    // Independent of where the user name came from. A variable set to an empty string counts as
    // absent and does not blank the file's password.
    if (const auto password = environment("ISC_PASSWORD"); password && !password->isEmpty())
        fromFile.password = *password;
    return fromFile;
}

std::optional<QString> processEnvironment(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

} // namespace lirko
