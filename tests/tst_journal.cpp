// The journal of a test in progress, without a window: what it gives back after an
// interruption, entries torn or damaged, a journal held by a running program, and one
// that cannot be read at all.
#include "database/ResultsDatabase.h"
#include "storage/TestJournal.h"
#include "support/SampleRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

JournalState head()
{
    JournalState s;
    s.id = u"0b8f6a5e-1c2d-4e3f-9a8b-7c6d5e4f3a2b"_s;
    s.started = QDateTime(QDate(2026, 12, 22), QTime(10, 8, 36, 250));
    s.subjectCode = u"A-17; \"x\""_s;
    s.subjectName = u"Смирнова О.П."_s;
    s.operatorName = u"Петрова"_s;
    s.programVersion = u"VELK-Q12 v.1.00"_s;
    return s;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class JournalTest : public QObject {
    Q_OBJECT

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void givesBackWhereTheTestStopped();
    void tornOrDamagedEntries_data();
    void tornOrDamagedEntries();
    void allConfirmedIsCompleted();
    void unreadableJournalIsSetAside();
    void sittingsAddUpWithoutTheBreak_data();
    void sittingsAddUpWithoutTheBreak();
    void ownFoldersWhateverTheUmask();
    void whatOthersCouldChangeIsNotTaken();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

void JournalTest::givesBackWhereTheTestStopped()
{
    const QString folder = dir->filePath(u"state/VELK/journal"_s);
    {
        TestJournal journal;
        QString why;
        QVERIFY2(journal.begin(folder, head(), &why), qPrintable(why));
        for (int item = 1; item <= 3; ++item) {
            journal.recordRating(item, 5, QDateTime::currentDateTime());
            journal.recordRating(
                item, item, QDateTime::currentDateTime()); // the latest choice counts
            journal.confirm(item, QDateTime::currentDateTime());
        }
        journal.recordRating(4, 2, QDateTime::currentDateTime()); // chosen, not confirmed
        journal.flush();
        QCOMPARE(journal.error(), QString());
        // Held by this program: never offered to another.
        QCOMPARE(FindUnfinishedJournals(folder, nullptr).size(), size_t(0));
    } // the program ends without completing: the journal stays
#ifndef Q_OS_WIN // mode bits (Windows: the access list, the state folder's own)
    QCOMPARE(QFileInfo(folder).permissions() & QFile::Permissions(0x0077), QFile::Permissions());
#endif
    std::vector<UnfinishedJournal> found = FindUnfinishedJournals(folder, nullptr);
    QCOMPARE(found.size(), size_t(1));
    const JournalState& s = found[0].state;
    QCOMPARE(s.id, head().id);
    QCOMPARE(s.started, head().started);
    QCOMPARE(s.subjectCode, head().subjectCode);
    QCOMPARE(s.subjectName, head().subjectName);
    QCOMPARE(s.confirmed, 3);
    QCOMPARE(s.pendingRating(), 2);
    const TestRecord partial = s.record();
    QCOMPARE(partial.ratings[0], 1);
    QCOMPARE(partial.ratings[2], 3);
    QCOMPARE(partial.ratings[3], 0); // not confirmed: not in the record
#ifndef Q_OS_WIN
    QCOMPARE(QFileInfo(found[0].file->path()).permissions() & QFile::Permissions(0x0077),
        QFile::Permissions());
#endif

    // Taken over and completed; removed once the record is safe.
    TestJournal again;
    const QString path = found[0].file->path();
    QString why;
    QVERIFY(again.takeOver(std::move(found[0].file), found[0].state, found[0].intact, &why));
    for (int item = 4; item <= Resource::ItemCount; ++item) {
        again.recordRating(item, 3, QDateTime::currentDateTime());
        again.confirm(item, QDateTime::currentDateTime());
    }
    again.complete(head().started.addSecs(900));
    again.flush();
#ifndef Q_OS_WIN // Windows keeps a held journal locked against reading by others
    JournalState done;
    QVERIFY(ParseJournal(bytesOf(path), &done, &why));
    QVERIFY(done.completed.isValid());
    QCOMPARE(done.record().ratings[111], 3);
#endif
    again.remove();
    QVERIFY(!QFileInfo::exists(path));
}

void JournalTest::sittingsAddUpWithoutTheBreak_data()
{
    // A test answered in two sittings: items 1..50 within the first 300 s, an
    // interruption, the rest from the resumption 2 h later to the completion 400 s on.
    QTest::addColumn<bool>("timed"); // whether the entries carry their times (1.01 on)
    QTest::addColumn<bool>("resumed");
    QTest::addColumn<qint64>("answering");
    QTest::newRow("two sittings") << true << true << qint64(300 + 400);
    QTest::newRow("one sitting") << true << false << qint64(300 + 7200 + 400);
    QTest::newRow("a journal of 1.00, resumed") << false << true << qint64(-1);
}

void JournalTest::sittingsAddUpWithoutTheBreak()
{
    QFETCH(bool, timed);
    QFETCH(bool, resumed);
    QFETCH(qint64, answering);
    const QDateTime start = head().started;
    const QDateTime again = start.addSecs(300 + 7200), end = again.addSecs(400);
    QByteArray journal = JournalEntry(
        "H 1 " + head().id.toLatin1() + ' ' + TimeWithOffset(start).toLatin1() + " QQ QQ QQ QQ");
    auto at = [&](const QDateTime& t) {
        return timed ? ' ' + TimeWithOffset(t).toLatin1() : QByteArray();
    };
    for (int item = 1; item <= Resource::ItemCount; ++item) {
        const QDateTime t = item <= 50 ? start.addSecs(item * 6) : again.addSecs(item - 50);
        if (item == 51 && resumed)
            journal += JournalEntry("M " + TimeWithOffset(again).toLatin1());
        journal += JournalEntry("R " + QByteArray::number(item) + " 4" + at(t));
        journal += JournalEntry("C " + QByteArray::number(item) + at(t));
    }
    journal += JournalEntry("D " + TimeWithOffset(end).toLatin1());
    JournalState state;
    QString why;
    QVERIFY2(ParseJournal(journal, &state, &why), qPrintable(why));
    const TestRecord r = state.record();
    QCOMPARE(r.interrupted, resumed);
    QCOMPARE(r.durationSeconds(), qint64(300 + 7200 + 400));
    QCOMPARE(r.answeringSeconds, answering);
}

void JournalTest::tornOrDamagedEntries_data()
{
    QTest::addColumn<QString>("harm");
    QTest::addColumn<int>("confirmed"); // what is taken back
    QTest::addColumn<int>("pending");
    QTest::newRow("intact") << "none" << 2 << 4;
    QTest::newRow("last entry cut in its middle") << "cut" << 2 << 0;
    QTest::newRow("a byte flipped in an earlier entry") << "flip" << 1 << 0;
}

void JournalTest::tornOrDamagedEntries()
{
    QFETCH(QString, harm);
    QFETCH(int, confirmed);
    QFETCH(int, pending);
    const JournalState h = head();
    QByteArray bytes = JournalEntry("H 1 " + h.id.toLatin1() + ' '
        + h.started.toString(Qt::ISODateWithMs).toLatin1() + " QS0x Tg PA dg");
    const qsizetype damaged
        = bytes.size() + JournalEntry("R 1 3").size() + JournalEntry("C 1").size() + 2;
    for (const char* e : {"R 1 3", "C 1", "R 2 2", "C 2", "R 3 4"})
        bytes += JournalEntry(e);
    if (harm == u"cut")
        bytes.chop(5); // a power cut in the middle of the last entry
    else if (harm == u"flip")
        bytes[damaged] = '5'; // "C 1" stays, "R 2 2" becomes "R 5 2": never read as a rating
    JournalState s;
    QString why;
    QVERIFY(ParseJournal(bytes, &s, &why));
    QCOMPARE(s.confirmed, confirmed);
    QCOMPARE(s.pendingRating(), pending);
    for (int i = confirmed; i < Resource::ItemCount; ++i)
        if (i != confirmed)
            QCOMPARE(s.ratings[size_t(i)], 0);
}

void JournalTest::allConfirmedIsCompleted()
{
    // The program ended after the last confirmation reached the disk and before the
    // completion did: the journal is a completed record, never an item 113 to resume.
    const QString folder = dir->path();
    {
        TestJournal journal;
        QString why;
        QVERIFY2(journal.begin(folder, head(), &why), qPrintable(why));
        for (int item = 1; item <= Resource::ItemCount; ++item) {
            journal.recordRating(item, 2, QDateTime::currentDateTime());
            journal.confirm(item, QDateTime::currentDateTime());
        }
        journal.flush();
    }
    std::vector<UnfinishedJournal> found = FindUnfinishedJournals(folder, nullptr);
    QCOMPARE(found.size(), size_t(1));
    QVERIFY(found[0].state.completed.isValid());
    QCOMPARE(found[0].state.record().scaleSums, [] {
        TestRecord r;
        r.ratings.fill(2);
        r.computeSums();
        return r.scaleSums;
    }());
}

void JournalTest::unreadableJournalIsSetAside()
{
    const QString folder = dir->path();
    const QString bad = QDir(folder).filePath(u"20261222-100836000-x.journal"_s);
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a journal\n");
    f.close();
    QStringList aside;
    QCOMPARE(FindUnfinishedJournals(folder, &aside).size(), size_t(0));
    QCOMPARE(aside, QStringList{bad + u"-damaged"_s});
    QCOMPARE(bytesOf(aside[0]), QByteArray("not a journal\n")); // kept, not deleted
    QVERIFY(!QFileInfo::exists(bad));
}

// With umask 000 every folder the program makes of its state (and the settings' own)
// is still this account's alone.
void JournalTest::ownFoldersWhateverTheUmask()
{
#ifdef Q_OS_WIN
    QSKIP("no umask on Windows: a folder made there gets an access list of its own");
#else
    const mode_t before = umask(0);
    QString why;
    TestJournal journal;
    const bool begun = journal.begin(dir->filePath(u"state/VELK/journal"_s), head(), &why);
    TestRecord r = SampleRecord();
    r.id = head().id;
    const bool spooled = SpoolRecord(dir->filePath(u"state/VELK/spool"_s), r, u"room-1"_s, &why);
    umask(before);
    QVERIFY2(begun && spooled, qPrintable(why));
    for (const QString& folder :
        {u"state"_s, u"state/VELK"_s, u"state/VELK/journal"_s, u"state/VELK/spool"_s})
        QCOMPARE(QFileInfo(dir->filePath(folder)).permissions() & QFile::Permissions(0x0777),
            QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
#endif
}

// A state folder, a journal or a spooled record that another account owns or may write
// is not taken: another user could have put it there for this account's login to send.
void JournalTest::whatOthersCouldChangeIsNotTaken()
{
#ifdef Q_OS_WIN
    QSKIP("accounts and mode bits of Linux (Windows: the settings' access-list check)");
#else
    if (geteuid() != 0)
        QSKIP("needs root, to give files to another account");
    const passwd* nobody = getpwnam("nobody");
    QVERIFY(nobody);
    const QString journals = dir->filePath(u"state/VELK/journal"_s);
    const QString spool = dir->filePath(u"state/VELK/spool"_s);
    QString why;
    {
        TestJournal journal;
        QVERIFY2(journal.begin(journals, head(), &why), qPrintable(why));
        journal.recordRating(1, 3, QDateTime::currentDateTime());
        journal.confirm(1, QDateTime::currentDateTime());
        journal.flush();
    }
    TestRecord r = SampleRecord();
    r.id = head().id;
    QVERIFY2(SpoolRecord(spool, r, u"room-1"_s, &why), qPrintable(why));
    const QString record = spool + u"/"_s + r.id + u".record"_s;
    QCOMPARE(FindUnfinishedJournals(journals, nullptr).size(), size_t(1));
    QCOMPARE(SpooledRecords(spool).size(), size_t(1));

    // The record another's: unreadable, never sent.
    QCOMPARE(chown(QFile::encodeName(record).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    QStringList unreadable;
    QVERIFY(SpooledRecords(spool, &unreadable).empty());
    QCOMPARE(unreadable, QStringList{record});
    // The folders open to all: nothing taken, and nothing written into them.
    for (const QString& folder : {journals, spool})
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    QVERIFY(FindUnfinishedJournals(journals, nullptr).empty());
    unreadable.clear();
    QVERIFY(SpooledRecords(spool, &unreadable).empty());
    QVERIFY2(unreadable.value(0).contains(u"chmod 700"_s), qPrintable(unreadable.value(0)));
    TestRecord another = SampleRecord(u"B-2"_s);
    another.id = u"1b8f6a5e-1c2d-4e3f-9a8b-7c6d5e4f3a2b"_s;
    QVERIFY(!SpoolRecord(spool, another, u"room-1"_s, &why));
    TestJournal next;
    QVERIFY(!next.begin(journals, head(), &why));
    QVERIFY2(why.contains(u"может изменить другой пользователь"_s), qPrintable(why));
#endif
}

QTEST_GUILESS_MAIN(JournalTest)
#include "tst_journal.moc"
