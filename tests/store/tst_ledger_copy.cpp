#include "store/change_record.h"
#include "store/connection.h"
#include "store/ledger_copy.h"
#include "store/transaction.h"
#include "support/test_database.h"
#include "support/test_server.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using store::CopyOutcome;

namespace {

const QStringList kTables = {
    "Anno",     "periodo",     "Tributo",  "Percentuale",           "Soggetti",
    "Ritenute", "TassoLegale", "Proroghe", "ScadenzaDichiarazione", "Opzioni"};

// Every row of every table of `tables` in key order, a NULL as "<null>", a date as ISO text.
QStringList dump(const QString& address, const QStringList& tables = kTables) {
    if (const Status s = store::openDatabase(address); !s.ok())
        return {s.error()};
    QStringList rows;
    for (const QString& table : tables) {
        Result<QSqlQuery> q = store::run("SELECT * FROM " + table + " ORDER BY 1");
        if (!q.ok())
            rows << q.error();
        while (q.ok() && q.value.next()) {
            QStringList values{table};
            for (int i = 0; i < q.value.record().count(); ++i)
                values << (q.value.isNull(i) ? QString("<null>") : q.value.value(i).toString());
            rows << values.join('|');
        }
    }
    store::closeDatabase();
    return rows;
}

qint64 count(const QString& table) {
    Result<QSqlQuery> q = store::run("SELECT count(*) FROM " + table);
    return q.ok() && q.value.next() ? q.value.value(0).toLongLong() : -1;
}

void addRecord(qint64 user, const QString& name, const QVariant& date, qint64 taxable) {
    TestDatabase::exec("INSERT INTO Ritenute (ID_A, denominazione, FT, data, imponibile, "
                       "aliquota, ritenuta, totale, pag, datap, anno, utente, scadenza) "
                       "VALUES (?, ?, ?, ?, ?, 2000, ?, ?, 'S', NULL, '2024', ?, ?)",
                       {user, name, "1/A", date, taxable, taxable / 5, taxable + taxable / 5,
                        QString::number(user), date});
}

// A second, empty database of the engine under test: a file in `dir`, or one on the server.
class OtherDatabase {
public:
    explicit OtherDatabase(const QTemporaryDir& dir) {
        if (!TestDatabase::onServer()) {
            address_ = dir.filePath("other.db");
            return;
        }
        QString error;
        address_ = test_server::url(name(), &error);
        ok_ = test_server::administer({drop(), "CREATE DATABASE " + name()}, &error);
    }
    ~OtherDatabase() {
        if (TestDatabase::onServer())
            test_server::administer({drop()}, nullptr);
    }
    bool ok() const { return ok_; }
    const QString& address() const { return address_; }

private:
    static QString name() {
        return QStringLiteral("velarco_copy_%1").arg(QCoreApplication::applicationPid());
    }
    static QString drop() { return "DROP DATABASE IF EXISTS " + name() + " WITH (FORCE)"; }
    QString address_;
    bool ok_ = true;
};

} // namespace

class LedgerCopyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void refusals_data();
    void refusals();
    void failedCopyLeavesTargetEmpty();
};

void LedgerCopyTest::roundTrip_data() {
    QTest::addColumn<int>("records");
    QTest::newRow("empty ledger") << 0;
    QTest::newRow("ledger") << 3;
    QTest::newRow("more rows than a progress step") << 10005;
}

// The engine under test to a file and back into an empty database of the same engine:
// every row, key, NULL, date and amount arrives unchanged, and new keys follow the old.
void LedgerCopyTest::roundTrip() {
    QFETCH(int, records);
    QTemporaryDir dir;
    TestDatabase source;
    QVERIFY2(source.ok(), qPrintable(source.error()));
    const qint64 user = TestDatabase::addSubject("D'ANGELO & FIGLI", true);
    TestDatabase::addSubject("BIANCHI");
    TestDatabase::exec("DELETE FROM Anno WHERE Anno = (SELECT min(Anno) FROM Anno)");
    TestDatabase::exec("INSERT INTO Tributo (codice, Causale) VALUES ('9999', 'È così')");
    TestDatabase::exec("INSERT INTO Opzioni (chiave, valore) VALUES ('prova', 'S')");
    {
        // Many records without their entries (as another tool writes a file): the record of
        // changes is copied as any table, and this keeps the copy's time to the records.
        const store::RecordedAs unrecorded(store::connection(), store::Azione::Manutenzione);
        Transaction batch(store::connection());
        for (int i = 0; i < records; ++i)
            addRecord(user, QString("SOGGETTO %1").arg(i % 7),
                      i % 3 ? QVariant(QString("2024-%1-15").arg(i % 12 + 1, 2, 10, QChar('0')))
                            : QVariant(QMetaType::fromType<QString>()),
                      123456789012LL + i);
        QVERIFY(batch.commit().ok());
    }
    const QStringList original = dump(source.path());
    const QStringList recorded = dump(source.path(), {"Modifiche"});
    QCOMPARE(recorded.size(), 5);

    const QString file = dir.filePath("copy.db");
    const store::CopyResult toFile = store::copyLedger(source.path(), file);
    QVERIFY2(toFile.outcome == CopyOutcome::Copied, qPrintable(toFile.message));
    QCOMPARE(toFile.figures.size(), kTables.size() + 1);
    QCOMPARE(toFile.figures.at(1).table, QString("Ritenute"));
    QCOMPARE(toFile.figures.at(1).rows, qint64(records));
    // The record as it was, checked, then the copy's own entry.
    QCOMPARE(toFile.figures.last().rows, qint64(recorded.size()));

    OtherDatabase back(dir);
    QVERIFY(back.ok());
    const store::CopyResult toOther = store::copyLedger(file, back.address());
    QVERIFY2(toOther.outcome == CopyOutcome::Copied, qPrintable(toOther.message));
    QCOMPARE(dump(file), original);
    QCOMPARE(dump(back.address()), original);
    const QStringList copied = dump(back.address(), {"Modifiche"});
    QCOMPARE(copied.mid(0, recorded.size()), recorded);
    QCOMPARE(copied.size(), recorded.size() + 2);
    for (const QString& entry : copied.mid(recorded.size()))
        QVERIFY2(entry.contains("|copia|<null>|<null>|<null>|<null>|<null>"), qPrintable(entry));

    QVERIFY(store::openDatabase(back.address()).ok());
    const qint64 next = TestDatabase::addSubject("NUOVO");
    QCOMPARE(next, user + 2);
    store::closeDatabase();
}

void LedgerCopyTest::refusals_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("says");
    // {ledger}: the filled ledger of the engine under test; {full}: a file holding a
    // subject; {dir}: a temporary folder.
    QTest::newRow("target holds data")
        << "{ledger}"
        << "{full}" << int(CopyOutcome::TargetHoldsData) << "contiene già";
    QTest::newRow("same database")
        << "{ledger}"
        << "{ledger}" << int(CopyOutcome::TargetHoldsData) << "stesso database";
    QTest::newRow("missing source")
        << "{dir}/nessuno.db"
        << "{dir}/nuovo.db" << int(CopyOutcome::SourceNotOpened) << "non esiste";
    QTest::newRow("missing target folder")
        << "{ledger}"
        << "{dir}/manca/nuovo.db" << int(CopyOutcome::TargetNotOpened) << "cartella non esiste";
    QTest::newRow("password in the address")
        << "{ledger}"
        << "postgresql://ufficio:segreta@localhost/ritenute" << int(CopyOutcome::TargetNotOpened)
        << "password non va scritta";
}

void LedgerCopyTest::refusals() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(int, outcome);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString full = dir.filePath("pieno.db");
    QVERIFY(store::openDatabase(full).ok());
    TestDatabase::addSubject("GIÀ QUI");
    store::closeDatabase();
    TestDatabase ledger;
    QVERIFY2(ledger.ok(), qPrintable(ledger.error()));
    TestDatabase::addSubject("ROSSI", true);
    const auto resolve = [&](QString text) {
        return text.replace("{ledger}", ledger.path())
            .replace("{full}", full)
            .replace("{dir}", dir.path());
    };
    const store::CopyResult result = store::copyLedger(resolve(source), resolve(target));
    QCOMPARE(int(result.outcome), outcome);
    QVERIFY2(result.message.contains(says), qPrintable(result.message));
    QVERIFY(!result.message.contains("segreta"));
    QCOMPARE(count("Soggetti"), qint64(1));
    QVERIFY(store::openDatabase(full).ok());
    QCOMPARE(count("Soggetti"), qint64(1));
    store::closeDatabase();
}

// A row the target refuses after the subjects and records went in: the transaction
// takes them all back and the target stays without data.
void LedgerCopyTest::failedCopyLeavesTargetEmpty() {
    QTemporaryDir dir;
    const QString source = dir.filePath("origine.db");
    QVERIFY(store::openDatabase(source).ok());
    const qint64 user = TestDatabase::addSubject("ROSSI", true);
    addRecord(user, "BIANCHI", "2024-05-16", 100000);
    // Written past the check a ledger keeps, as an older tool could have done.
    TestDatabase::exec("PRAGMA ignore_check_constraints = ON");
    TestDatabase::exec("INSERT INTO Anno (Anno) VALUES ('20X4')");
    store::closeDatabase();

    OtherDatabase target(dir);
    QVERIFY(target.ok());
    const store::CopyResult result = store::copyLedger(source, target.address());
    QCOMPARE(int(result.outcome), int(CopyOutcome::Failed));
    QVERIFY2(result.message.contains("Anno, riga con ID"), qPrintable(result.message));
    QVERIFY(store::openDatabase(target.address()).ok());
    QCOMPARE(count("Soggetti"), qint64(0));
    QCOMPARE(count("Ritenute"), qint64(0));
    QCOMPARE(count("periodo"), qint64(12));
    store::closeDatabase();
}

QTEST_GUILESS_MAIN(LedgerCopyTest)
#include "tst_ledger_copy.moc"
