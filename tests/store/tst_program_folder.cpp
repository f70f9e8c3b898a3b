// Where the ledger lives: the program's own folder while it holds the ledger and can be written,
// otherwise the user's data folder, which is given a ledger once and never a second time.
#include "store/dmod1.h"
#include "store/program_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {
// A file that cannot be opened reads as an empty byte array, so the checks against non-empty texts
// also fail when the file is absent.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Succeeds only when every byte was written.
bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

class TstProgramFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // holds names the subfolders made in the fake program folder; own says whether the program
    // folder is expected back rather than the user's folder. A backdatabase folder alone is enough
    // to keep the program folder.
    void choice_data() {
        QTest::addColumn<QStringList>("holds");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("own");
        QTest::newRow("build folder") << QStringList{"data", "backdatabase"} << true << true;
        QTest::newRow("ledger missing, backups kept") << QStringList{"backdatabase"} << true << true;
        QTest::newRow("installed, no ledger beside it") << QStringList{} << true << false;
        QTest::newRow("read-only copy") << QStringList{"data", "backdatabase"} << false << false;
    }

    void choice() {
        QFETCH(QStringList, holds);
        QFETCH(bool, writable);
        QFETCH(bool, own);
        // Root ignores the owner's permission bits, so the read-only case cannot be made.
        if (!writable && geteuid() == 0) QSKIP("every folder can be written by root");
        QTemporaryDir exe;
        for (const QString& sub : holds)
            QVERIFY(QDir(exe.path()).mkdir(sub));
        // Read and enter for the owner, no write.
        if (!writable) QFile::setPermissions(exe.path(), QFile::ReadOwner | QFile::ExeOwner);
        // This path is only compared; the test never creates it.
        const QString user = QStringLiteral("/home/someone/.local/share/yunshan");
        QCOMPARE(store::chooseProgramFolder(exe.path(), user), own ? exe.path() : user);
        // Gives write permission back so QTemporaryDir can remove the folder.
        QFile::setPermissions(exe.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void userFolderGetsALedgerOnceAndFollowsTheTemplate() {
        QTemporaryDir installed, user;
        const QString templ = installed.filePath(QStringLiteral("systemdata.ysn"));
        const QString ledger = store::Tdmod1::dataFilePath(user.path());
        const QString copy = store::Tdmod1::templatePath(user.path());
        QVERIFY(write(templ, "pristine"));
        // The template is made read-only for everyone.
        QFile::setPermissions(templ, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

        QVERIFY(store::prepareUserFolder(user.path(), templ));
        QCOMPARE(contents(ledger), QByteArray("pristine"));
        QCOMPARE(contents(copy), QByteArray("pristine"));
        // A template installed read-only still gives a ledger its user can write.
        QCOMPARE(QFile::permissions(ledger) & (QFile::ReadOwner | QFile::WriteOwner),
                 QFile::ReadOwner | QFile::WriteOwner);

        // The user changes the ledger and a newer template arrives; the second prepare must keep
        // the ledger and refresh only the template copy.
        QVERIFY(write(ledger, "the user's own"));
        // Write permission is restored so the template can be rewritten.
        QFile::setPermissions(templ, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(write(templ, "upgraded"));
        QVERIFY(store::prepareUserFolder(user.path(), templ));
        QCOMPARE(contents(ledger), QByteArray("the user's own"));
        QCOMPARE(contents(copy), QByteArray("upgraded"));

        // Without a template nothing is placed and the missing ledger is reported by the start.
        QTemporaryDir empty;
        // A missing template makes prepareUserFolder return false.
        QVERIFY(!store::prepareUserFolder(empty.path(), installed.filePath(QStringLiteral("none"))));
        QVERIFY(!QFile::exists(store::Tdmod1::dataFilePath(empty.path())));
    }
};

QTEST_GUILESS_MAIN(TstProgramFolder)
#include "tst_program_folder.moc"
