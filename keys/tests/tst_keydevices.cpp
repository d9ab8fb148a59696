// SPDX-License-Identifier: GPL-3.0-or-later
#include "keysource.h"

#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace vantrel::keys;
using vantrel::Result;
using vantrel::Status;

// The real devices, as far as a machine without them allows: each says
// clearly why it cannot open.
class TestKeyDevices : public QObject {
    Q_OBJECT
private slots:
    void serialPortThatIsNotThere();
    void serialPortWithoutStatusLines();
    void midiWithoutSequencer();
};

void TestKeyDevices::serialPortThatIsNotThere()
{
    // A name that matches no device must still give a source; the failure belongs to start(), not
    // to make().
    const auto sources = systemKeySources();
    KeySourceSettings settings;
    settings.serialPort = QStringLiteral("ttyVANTREL-none");
    auto key = sources->make(KeySourceKind::Serial, settings);
    QVERIFY(key);
    Status started = key->start();
    QVERIFY(!started);
    // Holds only in a build with serial support, since the message of NoSerial names no port.
    QVERIFY2(started.message().contains(settings.serialPort), qPrintable(started.message()));

    // With no name to look for, the check is only that some message is given.
    settings.serialPort.clear();
    key = sources->make(KeySourceKind::Serial, settings);
    started = key->start();
    QVERIFY(!started);
    QVERIFY(!started.message().isEmpty());
}

// A pseudo-terminal (what socat makes to stand for a port) has no status
// lines: it opens, but cannot feed a key, and says so.
void TestKeyDevices::serialPortWithoutStatusLines()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    // The other end can be opened only after both grantpt() and unlockpt() have succeeded.
    if (master < 0 || grantpt(master) < 0 || unlockpt(master) < 0)
        QSKIP("no pseudo-terminals here");
    KeySourceSettings settings;
    // ptsname() returns a static buffer, so its text is copied into a QString at once.
    settings.serialPort = QString::fromLocal8Bit(ptsname(master));
    auto key = systemKeySources()->make(KeySourceKind::Serial, settings);
    const Status started = key->start();
    // The master stays open until start() has returned, or the port would be gone while it is
    // tried. It is closed before the checks because a failing QVERIFY leaves the function.
    close(master);
    QVERIFY(!started);
    QVERIFY2(started.message().contains(QStringLiteral("DTR")), qPrintable(started.message()));
}

void TestKeyDevices::midiWithoutSequencer()
{
    // With a sequencer present the calls below could succeed, so the test means something only
    // without one.
    if (QFile::exists(QStringLiteral("/dev/snd/seq")))
        QSKIP("this machine has a sequencer");
    const auto sources = systemKeySources();
    const Result<QList<KeyPort>> ports = sources->ports(KeySourceKind::Midi);
    QVERIFY(!ports);
    QVERIFY2(ports.message().contains(QStringLiteral("MIDI")), qPrintable(ports.message()));
    // Default settings are enough here: without a sequencer, start() must fail whatever port is
    // chosen.
    auto key = sources->make(KeySourceKind::Midi, KeySourceSettings());
    const Status started = key->start();
    QVERIFY(!started);
    QVERIFY2(started.message().contains(QStringLiteral("MIDI")), qPrintable(started.message()));
}

QTEST_GUILESS_MAIN(TestKeyDevices)
#include "tst_keydevices.moc"
