#include "app/startup_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class StartupOptionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void databaseBesideProgramWins();
    void installedProgramUsesDataFolder_data();
    void installedProgramUsesDataFolder();
    void options_data();
    void options();
};

void StartupOptionsTest::databaseBesideProgramWins() {
    QTemporaryDir program;
    QTemporaryDir data;
    const QString inData = QDir(data.path()).filePath("Database.db");
    QCOMPARE(defaultDatabasePath(program.path(), data.path()), inData);
    QFile portable(QDir(program.path()).filePath("Database.db"));
    QVERIFY(portable.open(QIODevice::WriteOnly));
    portable.close();
    QCOMPARE(defaultDatabasePath(program.path(), data.path()), portable.fileName());
}

// A ledger lies beside the program in every row; the program runs from `program` and was
// installed into `installed` (folders under one temporary root; "bin" links to "usr/bin").
void StartupOptionsTest::installedProgramUsesDataFolder_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("beside");
    QTest::newRow("portable copy") << "portable"
                                   << "usr/bin" << true;
    QTest::newRow("installed") << "usr/bin"
                               << "usr/bin" << false;
    QTest::newRow("installed, trailing slash") << "usr/bin/"
                                               << "usr/bin" << false;
    QTest::newRow("started through a link") << "bin"
                                            << "usr/bin" << false;
    QTest::newRow("install folder missing") << "portable"
                                            << "opt/none" << true;
    QTest::newRow("install folder inside") << "usr"
                                           << "usr/bin" << true;
}

void StartupOptionsTest::installedProgramUsesDataFolder() {
    QFETCH(QString, program);
    QFETCH(QString, installed);
    QFETCH(bool, beside);
    QTemporaryDir root;
    QTemporaryDir data;
    const QDir dir(root.path());
    QVERIFY(dir.mkpath("usr/bin") && dir.mkpath("portable"));
    QVERIFY(QFile::link(dir.filePath("usr/bin"), dir.filePath("bin")));
    for (const QString folder : {"usr/bin", "portable", "usr"}) {
        QFile ledger(QDir(dir.filePath(folder)).filePath("Database.db"));
        QVERIFY(ledger.open(QIODevice::WriteOnly));
    }
    const QString path = defaultDatabasePath(
        portableFolder(dir.filePath(program), dir.filePath(installed)), data.path());
    const QString inData = QDir(data.path()).filePath("Database.db");
    QCOMPARE(path == inData, !beside);
    if (beside)
        QCOMPARE(QFileInfo(path).canonicalPath(),
                 QFileInfo(dir.filePath(program)).canonicalFilePath());
}

void StartupOptionsTest::options_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error"); // the whole line, empty when sound
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("subject"); // the value read for --soggetto

    const int window = int(Command::Window);
    const int report = int(Command::Report);
    const int copy = int(Command::Copy);
    auto args = [](const char* line) {
        return QStringList{QStringLiteral("velarco")} +
               QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    QTest::newRow("none") << args("") << "" << window << ""
                          << "";
    QTest::newRow("database") << QStringList{"velarco", "--database", "/tmp/a b.db"} << "" << window
                              << "/tmp/a b.db"
                              << "";
    QTest::newRow("database=") << args("--database=/tmp/x.db") << "" << window << "/tmp/x.db"
                               << "";
    QTest::newRow("report with database")
        << args("--report FattureP --utente 1 --anno 2024 --pdf a.pdf --database x.db") << ""
        << report << "x.db"
        << "";
    QTest::newRow("values with =")
        << args("--report=RicercaS --soggetto=--database --pdf=a.pdf") << "" << report << ""
        << "--database";
    QTest::newRow("value that looks like an option")
        << args("--report RicercaS --soggetto --database --pdf a.pdf") << "" << report << ""
        << "--database";
    QTest::newRow("value with = inside")
        << args("--report RicercaS --soggetto=A=B --pdf a.pdf") << "" << report << ""
        << "A=B";

    QTest::newRow("misspelt option")
        << args("--databse /tmp/x.db") << "Opzione sconosciuta: --databse" << window << ""
        << "";
    QTest::newRow("misspelt with =")
        << args("--databse=/tmp/x.db") << "Opzione sconosciuta: --databse" << window << ""
        << "";
    QTest::newRow("unknown after a report") << args("--report StampaG --pdf a.pdf --veloce")
                                            << "Opzione sconosciuta: --veloce" << window << ""
                                            << "";
    QTest::newRow("single dash") << args("-style fusion") << "Opzione sconosciuta: -style" << window
                                 << ""
                                 << "";
    QTest::newRow("two dashes alone") << args("--") << "Opzione sconosciuta: --" << window << ""
                                      << "";
    QTest::newRow("bare word") << args("Database.db") << "Argomento non previsto: Database.db"
                               << window << ""
                               << "";
    QTest::newRow("stray value after an option")
        << args("--database a.db b.db") << "Argomento non previsto: b.db" << window << ""
        << "";
    QTest::newRow("path missing") << args("--database") << "Manca il valore dell'opzione --database"
                                  << window << ""
                                  << "";
    QTest::newRow("path empty") << args("--database=") << "Manca il valore dell'opzione --database"
                                << window << ""
                                << "";
    QTest::newRow("value missing at the end")
        << args("--report StampaG --pdf") << "Manca il valore dell'opzione --pdf" << window << ""
        << "";
    QTest::newRow("blank value") << QStringList{"velarco", "--report", "StampaG", "--pdf", "  "}
                                 << "Manca il valore dell'opzione --pdf" << window << ""
                                 << "";
    QTest::newRow("repeated option") << args("--report StampaG --report StampaS --pdf x.pdf")
                                     << "Opzione --report ripetuta" << window << ""
                                     << "";
    QTest::newRow("repeated database")
        << args("--database a.db --database=b.db") << "Opzione --database ripetuta" << window << ""
        << "";
    // Without --report the window would silently ignore them.
    QTest::newRow("report option without --report")
        << args("--anno 2024") << "L'opzione --anno vale solo insieme a --report" << window << ""
        << "";
    QTest::newRow("pdf without --report")
        << args("--database a.db --pdf a.pdf") << "L'opzione --pdf vale solo insieme a --report"
        << window << ""
        << "";
    const int check = int(Command::Check);
    const int backup = int(Command::Backup);
    QTest::newRow("check") << args("--database a.db --check") << "" << check << "a.db"
                           << "";
    QTest::newRow("backup") << args("--backup=copia.db --database a.db") << "" << backup << "a.db"
                            << "";
    QTest::newRow("check takes no value")
        << args("--check=yes") << "L'opzione --check non vuole un valore" << window << ""
        << "";
    QTest::newRow("backup without its copy")
        << args("--database a.db --backup") << "Manca il valore dell'opzione --backup" << window
        << ""
        << "";
    QTest::newRow("check and backup")
        << args("--check --backup c.db") << "Le opzioni --check e --backup non vanno insieme"
        << window << ""
        << "";
    QTest::newRow("backup and a report")
        << args("--report StampaG --pdf a.pdf --backup c.db")
        << "Le opzioni --report e --backup non vanno insieme" << window << ""
        << "";
    QTest::newRow("report option with check")
        << args("--check --anno 2024") << "L'opzione --anno non vale insieme a --check" << window
        << ""
        << "";
    QTest::newRow("shared ledger") << args("--database postgresql://ufficio@server:5433/ritenute")
                                   << "" << window << "postgresql://ufficio@server:5433/ritenute"
                                   << "";
    QTest::newRow("password in the address")
        << args("--database postgresql://ufficio:segreta@server/ritenute")
        << "Indirizzo del database non valido \"postgresql://ufficio@server:5432/ritenute\": la "
           "password non va scritta nell'indirizzo: usare PGPASSWORD o il file ~/.pgpass, "
           "oppure inserirla quando viene chiesta"
        << window << ""
        << "";
    QTest::newRow("copy") << args("--copy-database a.db postgresql://u@h/d") << "" << copy << ""
                          << "";
    QTest::newRow("copy, one address")
        << args("--copy-database a.db") << "Manca il secondo valore dell'opzione --copy-database"
        << copy << ""
        << "";
    QTest::newRow("copy with a report")
        << args("--copy-database a.db b.db --report ElencoR")
        << "Le opzioni --copy-database e --report non vanno insieme" << copy << ""
        << "";
    QTest::newRow("copy with a database")
        << args("--copy-database a.db b.db --database c.db")
        << "L'opzione --database non vale insieme a --copy-database" << copy << ""
        << "";
}

void StartupOptionsTest::options() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(int, command);
    QFETCH(QString, path);
    QFETCH(QString, subject);
    const StartupOptions options = parseStartupOptions(arguments);
    QCOMPARE(options.error, error);
    if (!error.isEmpty())
        return;
    QCOMPARE(int(options.command), command);
    QCOMPARE(options.databasePath, path);
    QCOMPARE(options.values.value(QStringLiteral("soggetto")), subject);
    if (command == int(Command::Copy))
        QCOMPARE(options.values.value(QStringLiteral("copy-database")).split('\n').size(), 2);
}

QTEST_GUILESS_MAIN(StartupOptionsTest)
#include "tst_startup_options.moc"
