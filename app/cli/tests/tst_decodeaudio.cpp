// SPDX-License-Identifier: GPL-3.0-or-later
#include "clitestsupport.h"
#include "morsesignal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel::listening;

namespace {

// Checks the decode-audio command through its exit code, standard output and standard error, with
// WAV data passed by path or through standard input. keyedWav renders Morse at a known rate, pitch
// and speed, so a test can compare what the command reports with what went in. The random seed is
// fixed, which keeps the samples the same from run to run. Readable audio gives exit code 0 even
// when it holds no signal, audio that cannot be read gives 1, and a wrong command line gives 2.
// Files go into one temporary folder shared by the tests.
QByteArray keyedWav(const QString &text, double rate = 8000, double pitch = 700, double wpm = 20)
{
    SignalStyle style;
    style.sampleRate = rate;
    style.pitchHz = pitch;
    style.wpm = wpm;
    QRandomGenerator random(1);
    return wavFile(renderMorse(text, style, random), rate, WavEncoding::Pcm16);
}

} // namespace

class TestDecodeAudio : public QObject {
    Q_OBJECT
private slots:
    void readsAFileAndReports();
    void streamsStandardInput();
    void refusesWhatIsNoWav_data();
    void refusesWhatIsNoWav();
    void silenceGivesAnEmptyLine();
    void helpAndUsage();

private:
    // Lives as long as the test object, so a file written by one test or data row is still there
    // for the next. The name none.wav has to stay unused, because refusesWhatIsNoWav relies on it
    // being missing.
    QTemporaryDir m_dir;
};

void TestDecodeAudio::readsAFileAndReports()
{
    const QString path = m_dir.filePath(QStringLiteral("cq.wav"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(keyedWav(QStringLiteral("cq de bg1abc <sk>"), 22050, 650, 25));
    // Closing flushes the buffered bytes; the command must find the whole file when it opens the
    // path.
    file.close();
    Run run = runCli({QStringLiteral("decode-audio"), path}, {});
    QCOMPARE(run.exitCode, 0);
    // The prosign goes in as <sk> and comes out as <SK>, while letters stay in lower case.
    QCOMPARE(run.out, QByteArray("cq de bg1abc <SK>\n"));
    QCOMPARE(run.err, QByteArray());

    run = runCli({QStringLiteral("decode-audio"), QStringLiteral("--report"), path}, {});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(o.value(QStringLiteral("text")).toString(), QStringLiteral("cq de bg1abc <SK>"));
    QVERIFY(qAbs(o.value(QStringLiteral("pitch_hz")).toDouble() - 650) < 10);
    QVERIFY(qAbs(o.value(QStringLiteral("wpm")).toDouble() - 25) < 2.5);
    QVERIFY(o.value(QStringLiteral("snr_db")).toDouble() > 30); // no noise at all
    // A loose floor: with standard spacing the text is 149 dots long, and at 25 WPM a dot is 48
    // ms, so about 7.2 s.
    QVERIFY(o.value(QStringLiteral("duration_s")).toDouble() > 3);
    // One confidence a sign (<SK> is one), each clear on so clean a sound.
    const QJsonArray confidence = o.value(QStringLiteral("confidence")).toArray();
    // Ten letters and digits in "cq de bg1abc" plus the prosign; the spaces between words get no
    // entry.
    QCOMPARE(confidence.size(), 11);
    for (const QJsonValue &c : confidence)
        QVERIFY2(c.toDouble() > 0.8 && c.toDouble() <= 1, qPrintable(QString::number(c.toDouble())));
    // Pins the set of keys: the six read above and no others. A new report field has to be added
    // here too.
    QCOMPARE(o.size(), 6);
}

void TestDecodeAudio::streamsStandardInput()
{
    // As a writer to a pipe leaves it: a data chunk whose size says nothing.
    QByteArray wav = keyedWav(QStringLiteral("test de bg1abc"), 48000, 900, 30);
    // The data size sits at byte 40: 12 bytes of RIFF header, 24 of "fmt " chunk, then the four
    // letters "data". A size of 0 must not be taken as no audio.
    wav.replace(40, 4, QByteArray(4, '\0'));
    const Run run = runCli({QStringLiteral("decode-audio"), QStringLiteral("-")}, wav);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("test de bg1abc\n"));
}

void TestDecodeAudio::refusesWhatIsNoWav_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("why");

    const QByteArray good = keyedWav(QStringLiteral("e"));
    QTest::newRow("text") << QByteArray("cq cq de bg1abc\n") << QByteArray("not a WAV file");
    // The header still declares the full data size, so fewer bytes follow than promised. Unlike
    // the zero size in streamsStandardInput, this is an error.
    QTest::newRow("cut off") << good.left(good.size() / 2) << QByteArray("truncated");
    QByteArray adpcm = good;
    // Byte 20 is the low byte of the format tag, the first field after the 12-byte RIFF header and
    // the 8-byte chunk header. The samples themselves stay PCM.
    adpcm[20] = 2;
    QTest::newRow("ADPCM") << adpcm << QByteArray("unsupported encoding");
}

void TestDecodeAudio::refusesWhatIsNoWav()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, why);
    const QString path = m_dir.filePath(QStringLiteral("bad.wav"));
    QFile file(path);
    // Each row writes the same bad.wav, so the content of the row before has to go.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    const Run run = runCli({QStringLiteral("decode-audio"), path}, {});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("vantrel-cli decode-audio: " + path.toUtf8() + ": " + why),
             run.err.constData());

    // The same bytes through the pipe must give the same reason, with "standard input" where the
    // path stood.
    const Run piped = runCli({QStringLiteral("decode-audio"), QStringLiteral("-")}, bytes);
    QCOMPARE(piped.exitCode, 1);
    QVERIFY2(piped.err.startsWith("vantrel-cli decode-audio: standard input: " + why), piped.err.constData());

    const Run missing =
        runCli({QStringLiteral("decode-audio"), m_dir.filePath(QStringLiteral("none.wav"))}, {});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(missing.err.contains("none.wav: cannot open"));
}

void TestDecodeAudio::silenceGivesAnEmptyLine()
{
    // One second of zeros. No text is still a successful decode, and the line end is printed all
    // the same.
    const QByteArray silence = wavFile(std::vector<float>(16000, 0.0f), 16000, WavEncoding::Float32);
    Run run = runCli({QStringLiteral("decode-audio"), QStringLiteral("-")}, silence);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("\n"));
    // A header with no samples at all: the report must still come out, with a duration of zero.
    const QByteArray empty = wavFile({}, 44100, WavEncoding::Pcm16);
    run = runCli({QStringLiteral("decode-audio"), QStringLiteral("--report"), QStringLiteral("-")}, empty);
    QCOMPARE(run.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(o.value(QStringLiteral("text")).toString(), QString());
    QCOMPARE(o.value(QStringLiteral("duration_s")).toDouble(), 0.0);
}

void TestDecodeAudio::helpAndUsage()
{
    Run run = runCli({QStringLiteral("decode-audio"), QStringLiteral("--help")}, {});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith("vantrel-cli decode-audio [--pitch=HZ] [--report] FILE|-"));
    QVERIFY(run.out.contains("mix of its channels"));
    // Leaving out the file is a usage error, so 2 and not the 1 of a file that cannot be read.
    run = runCli({QStringLiteral("decode-audio")}, {});
    QCOMPARE(run.exitCode, 2);
    run = runCli({QStringLiteral("decode-audio"), QStringLiteral("--pitch=50"), QStringLiteral("-")}, {});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains("--pitch"));
    run = runCli({QStringLiteral("decode-audio"), QStringLiteral("--loud"), QStringLiteral("-")}, {});
    QCOMPARE(run.exitCode, 2);
}

QTEST_GUILESS_MAIN(TestDecodeAudio)
#include "tst_decodeaudio.moc"
