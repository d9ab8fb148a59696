// SPDX-License-Identifier: GPL-3.0-or-later
#include "clitestsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// export-audio end to end: the options as a user types them, the file the
// player gets. The sound itself is checked by the export's own tests.
class TestExportAudio : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first and skips the other tests if it fails, as without the folder none of
    // them has a place to write.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void formatFromOptionOrName_data();
    void formatFromOptionOrName();
    void lengthFollowsTheSpeed();
    void spokenAnswersLengthenTheFile();
    void usageErrors_data();
    void usageErrors();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();

private:
    QTemporaryDir m_dir;
};

namespace {

// The data size of a plain PCM WAV as written by the export (RIFF header,
// "fmt " chunk of 16 bytes, then "data"); -1 when it is not one.
qint64 wavFrames(const QByteArray &file)
{
    // Bytes 4 to 7 hold the RIFF size, which is passed over without a check.
    if (!file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return -1;
    qsizetype at = 12;
    // Goes on only while a whole 8-byte chunk header is left, so reading the id and size stays
    // inside the file.
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        // The result is in frames, not bytes: a frame is one 16-bit mono sample. The tests count
        // 48 frames to the millisecond, so 96 bytes of data are 1 ms. The size is taken from the
        // chunk header as declared.
        if (id == "data")
            return size / 2;
        // RIFF pads a chunk of odd size with one byte that the size leaves out: a chunk of 5 bytes
        // moves on by 14.
        at += 8 + size + (size & 1);
    }
    return -1;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, which wavFrames turns into -1.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TestExportAudio::formatFromOptionOrName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("wav by name") << QStringLiteral("a.wav") << QStringList{} << QByteArray("RIFF");
    // The capital letters check that the ending is matched without regard to case.
    QTest::newRow("ogg by name") << QStringLiteral("a.OGG") << QStringList{} << QByteArray("OggS");
    QTest::newRow("mp3 by name") << QStringLiteral("a.mp3") << QStringList{}
                                 << QByteArray("\xff\xfb", 2); // an MPEG-1 layer III frame
    QTest::newRow("unknown name is wav") << QStringLiteral("a.audio") << QStringList{} << QByteArray("RIFF");
    // The name asks for MP3 and the option for Ogg, so the first bytes tell which of them won.
    QTest::newRow("option beats name")
        << QStringLiteral("b.mp3") << QStringList{"--format=ogg"} << QByteArray("OggS");
}

void TestExportAudio::formatFromOptionOrName()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, magic);
    const QString path = m_dir.filePath(name);
    const Run run =
        runCli(QStringList{"export-audio", "--output=" + path} + options + QStringList{"cq", "de"}, {});
    QCOMPARE(run.exitCode, 0);
    // An export that succeeds is silent on standard error, also when the name has an unknown
    // ending.
    QCOMPARE(run.err, QByteArray());
    const QByteArray file = readFile(path);
    QVERIFY2(file.startsWith(magic), file.left(4).toHex().constData());
}

void TestExportAudio::lengthFollowsTheSpeed()
{
    // "e e" from standard input at 12 WPM: dot 100 ms, word gap 700 ms, the
    // last dot, then the half-second tail.
    const QString path = m_dir.filePath(QStringLiteral("speed.wav"));
    const Run run = runCli({"export-audio", "--wpm=12", "--output=" + path, "-"}, "e e\n");
    QCOMPARE(run.exitCode, 0);
    // Exact to the frame: 1400 ms at 48 frames each is 67200. The line end after the second "e"
    // must add no further gap.
    QCOMPARE(wavFrames(readFile(path)), qint64(48) * (100 + 700 + 100 + 500));
    // Farnsworth stretches only the gap between the items.
    const Run slower =
        runCli({"export-audio", "--wpm=12", "--effective-wpm=6", "--output=" + path, "e", "e"}, {});
    QCOMPARE(slower.exitCode, 0);
    // The marks keep their 12 WPM length, so the gap alone has to take up the slower pace and
    // grows to more than twice its 700 ms. The bound is 48 * 2100 = 100800 frames.
    QVERIFY(wavFrames(readFile(path)) > qint64(48) * (100 + 1400 + 100 + 500));
}

void TestExportAudio::spokenAnswersLengthenTheFile()
{
    const QString plain = m_dir.filePath(QStringLiteral("plain.wav"));
    const QString spoken = m_dir.filePath(QStringLiteral("spoken.wav"));
    // The yardstick: the same text with the same keying but no voice, so any extra length in the
    // other file comes from the pause and the speech.
    QCOMPARE(runCli({"export-audio", "--output=" + plain, "--speak=none", "73"}, {}).exitCode, 0);
    const Run run =
        runCli({"export-audio", "--output=" + spoken, "--speak=cmn", "--answer-pause=500", "73"}, {});
    // Without a working speech engine there is nothing to measure, so the test is skipped. Any
    // other failure still fails at the exit code below.
    if (run.exitCode == 1 && run.err.contains("eSpeak"))
        QSKIP(run.err.constData());
    QCOMPARE(run.exitCode, 0);
    // The pause and at least a quarter second of speech.
    QVERIFY(wavFrames(readFile(spoken)) > wavFrames(readFile(plain)) + 48 * (500 + 250));
}

void TestExportAudio::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("named");
    // The only row without an output; the others give one, so that the missing --output cannot be
    // what gets them refused.
    QTest::newRow("no output") << QStringList{"cq"} << QByteArray("--output");
    QTest::newRow("bad format") << QStringList{"--format=flac", "--output=x.wav", "cq"} << QByteArray("flac");
    QTest::newRow("too fast") << QStringList{"--wpm=99", "--output=x.wav", "cq"} << QByteArray("99");
    QTest::newRow("effective above") << QStringList{"--wpm=15", "--effective-wpm=20", "--output=x.wav", "cq"}
                                     << QByteArray("effective");
    QTest::newRow("unknown voice") << QStringList{"--speak=fr", "--output=x.wav", "cq"} << QByteArray("fr");
    // A switch takes no value, and the message has to quote the argument as it was typed.
    QTest::newRow("switch with value")
        << QStringList{"--telegraph=yes", "--output=x.wav", "cq"} << QByteArray("--telegraph=yes");
    QTest::newRow("negative gap") << QStringList{"--extra-gap=-5", "--output=x.wav", "cq"}
                                  << QByteArray("extra-gap");
}

void TestExportAudio::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, named);
    const Run run = runCli(QStringList{"export-audio"} + args, {});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(named), run.err.constData());
    // The rows name x.wav without a folder, so this looks in the working directory of the test. A
    // stray x.wav there would fail it.
    QVERIFY(!QFile::exists(QStringLiteral("x.wav")));
}

void TestExportAudio::failuresLeaveNoFile_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("named");
    // The folders are missing under m_dir and must not be created for the user.
    QTest::newRow("missing folder") << QStringLiteral("no/such/x.wav") << QByteArray("cq")
                                    << QByteArray("x.wav");
    // The two bytes are "Ä" in UTF-8. With no character that can be keyed the export fails, and
    // the message has to show the one it could not use.
    QTest::newRow("nothing to key") << QStringLiteral("empty.wav") << QByteArray("\xc3\x84 \n")
                                    << QByteArray("\xc3\x84");
    // The message lists the characters that have no telegraph code, parted by spaces.
    QTest::newRow("telegraph of latin")
        << QStringLiteral("latin.wav") << QByteArray("abc") << QByteArray("a b c");
}

void TestExportAudio::failuresLeaveNoFile()
{
    QFETCH(QString, output);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, named);
    const QString path = m_dir.filePath(output);
    QStringList args{"export-audio", "--output=" + path};
    // The switch hangs on the name of the row: rename the row without changing this and "abc" goes
    // in as ordinary text.
    if (QTest::currentDataTag() == QByteArray("telegraph of latin"))
        args << "--telegraph";
    const Run run = runCli(args, input);
    // The options are all valid here, so the code is 1 and not the 2 of usageErrors.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(named), run.err.constData());
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestExportAudio)
#include "tst_exportaudio.moc"
