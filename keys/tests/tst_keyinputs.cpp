// SPDX-License-Identifier: GPL-3.0-or-later
#include "midikeymap.h"
#include "seriallines.h"

#include <QTest>

using vantrel::keys::KeyChange;
using vantrel::keys::KeyContact;
using vantrel::keys::MidiKeyMap;
using vantrel::keys::SerialLines;
using vantrel::keys::SerialWiring;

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

} // namespace

class TestKeyInputs : public QObject {
    Q_OBJECT
private slots:
    void serialLinesByWiring_data();
    void serialLinesByWiring();
    void midiNotes_data();
    void midiNotes();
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

QTEST_GUILESS_MAIN(TestKeyInputs)
#include "tst_keyinputs.moc"
