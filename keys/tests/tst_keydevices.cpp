// SPDX-License-Identifier: GPL-3.0-or-later
#include "keysource.h"

#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace vantrel::keys;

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
    const auto sources = systemKeySources();
    KeySourceSettings settings;
    settings.serialPort = QStringLiteral("ttyVANTREL-none");
    auto key = sources->make(KeySourceKind::Serial, settings);
    QVERIFY(key);
    QString why;
    QVERIFY(!key->start(&why));
    QVERIFY2(why.contains(settings.serialPort), qPrintable(why));

    settings.serialPort.clear();
    key = sources->make(KeySourceKind::Serial, settings);
    QVERIFY(!key->start(&why));
    QVERIFY(!why.isEmpty());
}

// A pseudo-terminal (what socat makes to stand for a port) has no status
// lines: it opens, but cannot feed a key, and says so.
void TestKeyDevices::serialPortWithoutStatusLines()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) < 0 || unlockpt(master) < 0)
        QSKIP("no pseudo-terminals here");
    KeySourceSettings settings;
    settings.serialPort = QString::fromLocal8Bit(ptsname(master));
    auto key = systemKeySources()->make(KeySourceKind::Serial, settings);
    QString why;
    const bool started = key->start(&why);
    close(master);
    QVERIFY(!started);
    QVERIFY2(why.contains(QStringLiteral("DTR")), qPrintable(why));
}

void TestKeyDevices::midiWithoutSequencer()
{
    if (QFile::exists(QStringLiteral("/dev/snd/seq")))
        QSKIP("this machine has a sequencer");
    const auto sources = systemKeySources();
    QString why;
    QVERIFY(sources->ports(KeySourceKind::Midi, &why).isEmpty());
    QVERIFY2(why.contains(QStringLiteral("MIDI")), qPrintable(why));
    auto key = sources->make(KeySourceKind::Midi, KeySourceSettings());
    why.clear();
    QVERIFY(!key->start(&why));
    QVERIFY2(why.contains(QStringLiteral("MIDI")), qPrintable(why));
}

QTEST_GUILESS_MAIN(TestKeyDevices)
#include "tst_keydevices.moc"
