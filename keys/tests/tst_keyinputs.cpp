// SPDX-License-Identifier: GPL-3.0-or-later
#include "midikeymap.h"
#include "seriallines.h"
#include "statuslinekeysource.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using vantrel::keys::KeyChange;
using vantrel::keys::KeyContact;
using vantrel::keys::MidiKeyMap;
using vantrel::keys::SerialLines;
using vantrel::keys::SerialWiring;
using vantrel::keys::StatusLineKeySource;
using vantrel::keys::StatusLinePort;

Q_DECLARE_METATYPE(SerialWiring)

namespace {

// "S+" straight down, "D-" dot up, "A+" dash (dah) down; one read's changes
// joined by ',', the reads by '|'.
QString written(const QList<KeyChange> &changes)
{
    QStringList out;
    for (const KeyChange &c : changes) {
        const char *name = c.contact == KeyContact::Straight ? "S" : c.contact == KeyContact::Dot ? "D" : "A";
        out << QString::fromLatin1(name) + (c.down ? u'+' : u'-');
    }
    return out.join(u',');
}

double steadyMs()
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count())
        / 1e6;
}

// A key interface with no hardware: the lines follow a script, read by
// read: at rest, the dot paddle (CTS) for reads 10-19, the dash (DSR) for
// 30-39, the dot again for 50-69, and from read 80 on, held.
struct LineScript {
    std::atomic<int> reads{0};
    bool openFails = false;
    int goneAt = -1; // this read and every later one fail
};

class ScriptedPort : public StatusLinePort {
public:
    explicit ScriptedPort(LineScript &script) : m_script(script) {}
    vantrel::Status open() override
    {
        if (m_script.openFails)
            return vantrel::Failure{QStringLiteral("no such port")};
        return {};
    }
    vantrel::Result<Lines> read() override
    {
        const int n = m_script.reads++;
        if (m_script.goneAt >= 0 && n >= m_script.goneAt)
            return vantrel::Failure{QStringLiteral("port gone")};
        return Lines{(n >= 10 && n < 20) || (n >= 50 && n < 70) || n >= 80, n >= 30 && n < 40};
    }

private:
    LineScript &m_script;
};

struct Keyed {
    KeyContact contact;
    bool down;
    double atMs;
};

} // namespace

class TestKeyInputs : public QObject {
    Q_OBJECT
private slots:
    void serialLinesByWiring_data();
    void serialLinesByWiring();
    void midiNotes_data();
    void midiNotes();
    void statusLinesAreTimedWhereTheyAreRead();
    void statusLinePortThatFailsOrGoes();
};

void TestKeyInputs::serialLinesByWiring_data()
{
    QTest::addColumn<SerialWiring>("wiring");
    QTest::addColumn<QString>("changes");
    // Every row reads the same lines: CTS closes, DSR closes, CTS opens,
    // DSR opens, both close at once; then the port goes.
    QTest::newRow("straight key on CTS") << SerialWiring::StraightOnCts << QStringLiteral("S+||S-||S+|S-");
    QTest::newRow("straight key on DSR") << SerialWiring::StraightOnDsr << QStringLiteral("|S+||S-|S+|S-");
    QTest::newRow("dot on CTS, dash on DSR")
        << SerialWiring::DotCtsDashDsr << QStringLiteral("D+|A+|D-|A-|D+,A+|D-,A-");
    QTest::newRow("dot on DSR, dash on CTS")
        << SerialWiring::DotDsrDashCts << QStringLiteral("A+|D+|A-|D-|A+,D+|A-,D-");
}

void TestKeyInputs::serialLinesByWiring()
{
    QFETCH(SerialWiring, wiring);
    QFETCH(QString, changes);
    SerialLines lines(wiring);
    const QList<std::pair<bool, bool>> reads = {
        {true, false}, {true, true}, {false, true}, {false, false}, {true, true}};
    QStringList out;
    for (const auto &[cts, dsr] : reads) {
        out << written(lines.read(cts, dsr));
        // Polled again with nothing changed: nothing to tell.
        QVERIFY(lines.read(cts, dsr).isEmpty());
    }
    out << written(lines.releaseAll());
    QCOMPARE(out.join(u'|'), changes);
}

void TestKeyInputs::midiNotes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("note");
    QTest::addColumn<int>("velocity");
    QTest::addColumn<QString>("change"); // as written(), empty: none
    QTest::addColumn<int>("dotNote"); // the straight key's is 0, the dash's 2

    QTest::newRow("dot on") << 0x90 << 1 << 100 << QStringLiteral("D+") << 1;
    QTest::newRow("dot off") << 0x80 << 1 << 64 << QStringLiteral("D-") << 1;
    QTest::newRow("dash on, channel 10") << 0x99 << 2 << 127 << QStringLiteral("A+") << 1;
    QTest::newRow("note-on of velocity 0 is off") << 0x90 << 2 << 0 << QStringLiteral("A-") << 1;
    QTest::newRow("straight key's note") << 0x90 << 0 << 1 << QStringLiteral("S+") << 1;
    QTest::newRow("another note") << 0x90 << 60 << 100 << QString() << 1;
    QTest::newRow("a controller on the dot's number") << 0xb0 << 1 << 127 << QString() << 1;
    QTest::newRow("aftertouch") << 0xa0 << 1 << 127 << QString() << 1;
    QTest::newRow("dot set on the straight key's note") << 0x90 << 0 << 90 << QStringLiteral("D+") << 0;
}

void TestKeyInputs::midiNotes()
{
    QFETCH(int, status);
    QFETCH(int, note);
    QFETCH(int, velocity);
    QFETCH(QString, change);
    QFETCH(int, dotNote);
    const MidiKeyMap map(0, dotNote, 2);
    const auto got = map.read(quint8(status), quint8(note), quint8(velocity));
    QCOMPARE(got ? written({*got}) : QString(), change);
}

// The window thread is busy (it sleeps, taking no events) while the key is
// worked: every change still comes with the moment it was read, all of them
// before the thread was free again. Stopping lets go of the paddle the
// reader was told is down, and what was read but not yet handed over when
// it stopped never comes.
void TestKeyInputs::statusLinesAreTimedWhereTheyAreRead()
{
    LineScript script;
    StatusLineKeySource key([&] { return std::make_unique<ScriptedPort>(script); },
                            SerialWiring::DotCtsDashDsr);
    key.setClock(steadyMs);
    QList<Keyed> got;
    connect(&key, &StatusLineKeySource::keyed, this, [&](KeyContact c, bool down, double at) {
        got.append({c, down, at});
    });
    const vantrel::Status started = key.start();
    QVERIFY2(started, qPrintable(started.message()));
    for (int waited = 0; script.reads < 60 && waited < 10'000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QVERIFY(script.reads >= 60);
    const double busyUntil = steadyMs();
    QVERIFY(got.isEmpty()); // handed over, not emitted from the reading thread
    QCoreApplication::processEvents();
    QCOMPARE(got.size(), 5);
    const QList<QPair<KeyContact, bool>> expected = {{KeyContact::Dot, true},
                                                     {KeyContact::Dot, false},
                                                     {KeyContact::Dash, true},
                                                     {KeyContact::Dash, false},
                                                     {KeyContact::Dot, true}};
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].contact, expected[i].first);
        QCOMPARE(got[i].down, expected[i].second);
        QVERIFY2(got[i].atMs < busyUntil, qPrintable(QString::number(got[i].atMs - busyUntil)));
        if (i > 0)
            QVERIFY(got[i].atMs > got[i - 1].atMs);
    }

    // The dot let go and pressed again while this thread is busy once more.
    for (int waited = 0; script.reads < 90 && waited < 10'000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QVERIFY(script.reads >= 90);
    const double stoppedAt = steadyMs();
    key.stop();
    QCOMPARE(got.size(), 6);
    QCOMPARE(got.last().contact, KeyContact::Dot);
    QVERIFY(!got.last().down);
    QVERIFY(got.last().atMs >= stoppedAt);
    const int readsAtStop = script.reads;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QCoreApplication::processEvents();
    QCOMPARE(got.size(), 6);
    QCOMPARE(int(script.reads), readsAtStop);
}

void TestKeyInputs::statusLinePortThatFailsOrGoes()
{
    LineScript script;
    script.openFails = true;
    StatusLineKeySource key([&] { return std::make_unique<ScriptedPort>(script); },
                            SerialWiring::StraightOnCts);
    const vantrel::Status refused = key.start();
    QVERIFY(!refused);
    QCOMPARE(refused.message(), QStringLiteral("no such port"));

    // Unplugged with the key held: told once, and the key let go.
    script.openFails = false;
    script.goneAt = 15;
    QList<Keyed> got;
    connect(&key, &StatusLineKeySource::keyed, this, [&](KeyContact c, bool down, double at) {
        got.append({c, down, at});
    });
    QSignalSpy lost(&key, &StatusLineKeySource::lost);
    QVERIFY(key.start());
    QVERIFY(lost.wait(10'000));
    QCOMPARE(lost.size(), 1);
    QCOMPARE(lost[0][0].toString(), QStringLiteral("port gone"));
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0].contact, KeyContact::Straight);
    QVERIFY(got[0].down && !got[1].down);

    // And it can be started again.
    script.reads = 0;
    script.goneAt = -1;
    QVERIFY(key.start());
    key.stop();
}

QTEST_GUILESS_MAIN(TestKeyInputs)
#include "tst_keyinputs.moc"
