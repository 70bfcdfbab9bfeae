#include "store/ledger_address.h"

#include <QTest>

class LedgerAddressTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
};

void LedgerAddressTest::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("errorPart"); // empty: accepted
    QTest::newRow("file") << "/home/studio/Database.db" << false << ""
                          << "" << 5432 << ""
                          << "";
    QTest::newRow("file named like a scheme") << "postgresql.db" << false << ""
                                              << "" << 5432 << ""
                                              << "";
    QTest::newRow("full") << "postgresql://rossi@server.studio:5433/ritenute" << true << "rossi"
                          << "server.studio" << 5433 << "ritenute"
                          << "";
    QTest::newRow("short scheme, default port")
        << "postgres://rossi@10.0.0.5/ritenute" << true << "rossi"
        << "10.0.0.5" << 5432 << "ritenute"
        << "";
    QTest::newRow("no user: the system's") << "postgresql://localhost/ritenute" << true << ""
                                           << "localhost" << 5432 << "ritenute"
                                           << "";
    QTest::newRow("password refused")
        << "postgresql://rossi:segreta@server/ritenute" << true << "rossi"
        << "server" << 5432 << "ritenute"
        << "la password non va scritta";
    QTest::newRow("no database") << "postgresql://rossi@server:5432/" << true << "rossi"
                                 << "server" << 5432 << ""
                                 << "manca il nome del database";
    QTest::newRow("no host") << "postgresql:///ritenute" << true << ""
                             << "" << 5432 << "ritenute"
                             << "manca il nome del server";
    QTest::newRow("parameters refused")
        << "postgresql://rossi@server/ritenute?sslmode=disable" << true << "rossi"
        << "server" << 5432 << "ritenute"
        << "non ammette parametri";
    QTest::newRow("nested path") << "postgresql://rossi@server/a/b" << true << "rossi"
                                 << "server" << 5432 << "a/b"
                                 << "manca il nome del database";
}

void LedgerAddressTest::parse() {
    QFETCH(QString, text);
    QFETCH(bool, server);
    QFETCH(QString, user);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, errorPart);
    QString error;
    const store::LedgerAddress address = store::parseLedgerAddress(text, &error);
    QCOMPARE(store::isServerAddress(text), server);
    QCOMPARE(address.server, server);
    QVERIFY2(errorPart.isEmpty() ? error.isEmpty() : error.contains(errorPart), qPrintable(error));
    // The password never shows in a message or in the address the program keeps.
    QVERIFY(!error.contains(QLatin1String("segreta")));
    QVERIFY(!address.display().contains(QLatin1String("segreta")));
    if (!server) {
        QCOMPARE(address.path, text);
        QCOMPARE(address.display(), text);
        return;
    }
    QCOMPARE(address.user, user);
    QCOMPARE(address.host, host);
    QCOMPARE(address.port, port);
    QCOMPARE(address.database, database);
    if (errorPart.isEmpty())
        QCOMPARE(store::parseLedgerAddress(address.display()).display(), address.display());
}

QTEST_GUILESS_MAIN(LedgerAddressTest)
#include "tst_ledger_address.moc"
