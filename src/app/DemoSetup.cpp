#include "app/DemoSetup.h"

#include "app/PlainSettingsFormat.h"
#include "app/StartDefaults.h"
#include "core/Exceptions.h"
#include "core/PrivateFile.h"
#include "data/dataset/ClientDataSet.h"
#include "data/provider/DataSetProvider.h"
#include "data/sql/ProgramConnection.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"
#include "snapshot/DataSetPacketFile.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace lirko::demo {
namespace {

const QString kDatabaseName = QStringLiteral("lirko-demo.fdb");
const QString kSettingsName = QStringLiteral("Lirko.conf");

// Splits at each ";" outside quotes; "--" lines are comments.
QStringList splitStatements(const QString& script) {
    QString text;
    for (const QString& line : script.split(u'\n')) {
        if (!line.startsWith(QStringLiteral("--")))
            text += line + u'\n';
    }
    QStringList statements;
    QString current;
    QChar quote;
    for (const QChar c : text) {
        if (quote.isNull() && c == u';') {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            if (quote.isNull())
                quote = c;
            else if (quote == c)
                quote = QChar();
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

// The window's own connection, on the demo's database.
void configure(SQLConnection& connection, const QString& path, const InstallationSettings& settings,
               bool create = false) {
    ConnectionSettings values = settings;
    values.database = path;
    // The demo's table is made in dialect 1, whatever the settings came to name since.
    if (create)
        values.sqlDialect = QStringLiteral("1");
    setProgramDriver(connection);
    setProgramParams(connection, values);
}

void fill(const QString& path, const InstallationSettings& settings) {
    SQLConnection connection(QStringLiteral("SQLConnectionDemo"));
    configure(connection, path, settings, true);
    connection.createDatabase();
    // The table is committed on its own; the rows then go in one transaction.
    for (const QString& statement : tableStatements()) {
        const bool definition = statement.startsWith(QStringLiteral("CREATE"), Qt::CaseInsensitive);
        if (!definition && !connection.inTransaction())
            connection.startTransaction();
        connection.execute(statement);
    }
    // The demo's user is whoever --user names: every user may read and change its table.
    connection.execute(QStringLiteral("GRANT ALL ON LIR TO PUBLIC"));
    connection.commit();
    connection.close();
}

void writeSettings(const QString& settingsPath, const QString& databasePath) {
    // The file may come to hold a password: readable by the user only from its first byte.
    if (!createPrivateFile(settingsPath))
        failCreate(QDir::toNativeSeparators(settingsPath));
    QSettings settings(settingsPath, plainSettingsFormat());
    settings.setValue(QStringLiteral("Database"), databasePath);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        failCreate(QDir::toNativeSeparators(settingsPath));
}

} // namespace

QString folderPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Lirko/demo");
}

QStringList tableStatements() {
    QFile file(QStringLiteral(":/lirko/demo-lir.sql"));
    if (!file.open(QIODevice::ReadOnly))
        failOpen(file.fileName());
    return splitStatements(QString::fromUtf8(file.readAll()));
}

void createDatabase(const QString& path, const InstallationSettings& settings) {
    if (QFile::exists(path))
        failCreate(path, QStringLiteral("File exists"));
    // Made under another name and renamed when complete, so that an interrupted creation never
    // leaves a half-made database where the next start would take it as the demo.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    try {
        fill(part, settings);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        failCreate(path);
    }
}

void writeFirstSnapshot(const QString& databasePath, const InstallationSettings& settings,
                        const QString& snapshotPath) {
    // The same components and connection settings as the window's, so the file is the one its
    // exit would write after a start that changed nothing.
    SQLConnection connection(QStringLiteral("SQLConnectionDemo"));
    configure(connection, databasePath, settings);
    connection.open();
    SQLQuery query(QStringLiteral("SQLDataSetDemo"));
    query.setConnection(&connection);
    query.setSql({kDefaultQueryText});
    DataSetProvider provider(QStringLiteral("DataSetProviderDemo"));
    provider.setDataSet(&query);
    snapshot::DataSetPacketFile packetFile;
    ClientDataSet rows(QStringLiteral("ClientDataSetDemo"));
    rows.setProviderName(provider.name());
    rows.setProviderLookup([&provider](const QString&) -> DataProvider* { return &provider; });
    rows.setPacketFile(&packetFile);
    rows.open();
    rows.saveToFile(snapshotPath, DataPacketFormat::Xml);
    rows.close();
    query.close();
    connection.close();
}

InstallationSettings start() {
    const QString folder = folderPath();
    if (!QDir().mkpath(folder))
        throw EFCreateError(QStringLiteral("Cannot create folder \"%1\".").arg(folder));
    const QString database = folder + u'/' + kDatabaseName;
    const QString settingsPath = folder + u'/' + kSettingsName;
    if (!QFile::exists(settingsPath))
        writeSettings(settingsPath, database);
    const InstallationSettings settings = InstallationSettings::load(settingsPath);
    if (!QFile::exists(database)) {
        createDatabase(database, settings);
        // The first start shows the demo's rows on every page instead of a missing file.
        const QString snapshot = folder + u'/' + kSnapshotFileName;
        if (!QFile::exists(snapshot))
            writeFirstSnapshot(database, settings, snapshot);
    }
    if (!QDir::setCurrent(folder))
        throw EFOpenError(QStringLiteral("Cannot open folder \"%1\".").arg(folder));
    return settings;
}

} // namespace lirko::demo
