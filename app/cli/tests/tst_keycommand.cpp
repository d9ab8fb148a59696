// SPDX-License-Identifier: GPL-3.0-or-later
#include "clitestsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// The key command into WAV files, so no sound device is needed and nothing
// takes real time.
class TestKeyCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void keysIntoWav_data();
    void keysIntoWav();
    void refusals_data();
    void refusals();
    void wavOnStandardOutput();
    void everyKeyFormStreamsItsWav_data();
    void everyKeyFormStreamsItsWav();
    void noFileUnlessComplete();

private:
    QTemporaryDir m_dir;
};

void TestKeyCommand::keysIntoWav_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("symbols");
    QTest::addColumn<int>("ms");

    // Dots 100, dashes 300 and the element gap 100; a dash of pause after
    // each character, the word gap at a space.
    QTest::newRow("sos, defaults") << QStringList{"sos"} << QByteArray() << QByteArray("··· ——— ··· \n")
                                   << 3000;
    QTest::newRow("words joined") << QStringList{"e", "t"} << QByteArray() << QByteArray("·/— \n")
                                  << 100 + 500 + 300 + 300;
    QTest::newRow("standard input, final break dropped")
        << QStringList{"--speed=75"} << QByteArray("e t\r\n") << QByteArray("·/— \n") << 80 + 300 + 200 + 200;
    QTest::newRow("slow, long digit") << QStringList{"--speed=30", "--frequency=440", "1"} << QByteArray()
                                      << QByteArray("·———— \n") << 200 + 4 * 600 + 4 * 200 + 600;
    QTest::newRow("text after --") << QStringList{"--", "--"} << QByteArray()
                                   << QByteArray("[此字符不支持转换: -] [此字符不支持转换: -] \n") << 4 * 300;
}

void TestKeyCommand::keysIntoWav()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, symbols);
    QFETCH(int, ms);
    const QString wav = m_dir.filePath(QStringLiteral("out.wav"));
    QFile::remove(wav);
    const Run run = runCli(QStringList{"key", "--wav=" + wav} + args, input);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, symbols);
    QFile f(wav);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const qint64 samples = qint64(ms) * 48;
    QCOMPARE(qint64(bytes.size()), 44 + 2 * samples);
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 40), quint32(2 * samples));
}

void TestKeyCommand::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("errorStart");

    QTest::newRow("speed not a preset")
        << QStringList{"--speed=40", "e"} << 2 << QByteArray("vantrel-cli: key: speed");
    QTest::newRow("frequency not a number")
        << QStringList{"--frequency=high", "e"} << 2 << QByteArray("vantrel-cli: key: frequency");
    QTest::newRow("frequency too low")
        << QStringList{"--frequency=36.4", "e"} << 2 << QByteArray("vantrel-cli: key: frequency");
    QTest::newRow("frequency too high")
        << QStringList{"--frequency=20001", "e"} << 2 << QByteArray("vantrel-cli: key: frequency");
    QTest::newRow("unknown option") << QStringList{"--loud", "e"} << 2
                                    << QByteArray("vantrel-cli: key: unknown option");
    QTest::newRow("nothing to key") << QStringList{""} << 1 << QByteArray("提示: 请输入！         \n");
    QTest::newRow("unwritable file") << QStringList{"--wav=/nonexistent/dir/x.wav", "e"} << 1
                                     << QByteArray("vantrel-cli: key: cannot write /nonexistent/dir/x.wav");
    // Targets that cannot seek back to the header, or that a rename would
    // replace: refused before anything is written.
    for (const char *target : {"/dev/null", "/dev/stdout"}) {
        QTest::addRow("%s", target) << QStringList{QStringLiteral("--wav=") + target, "e"} << 1
                                    << QByteArray("vantrel-cli: key: cannot write ") + target
                + ": not a regular file (use --wav=- for standard output)\n";
    }
}

void TestKeyCommand::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, errorStart);
    QStringList all{"key"};
    if (!args.first().startsWith(QLatin1String("--wav=")))
        all << "--wav=" + m_dir.filePath(QStringLiteral("refused.wav"));
    const Run run = runCli(all + args, QByteArray());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.startsWith(errorStart), run.err.constData());
    QCOMPARE(run.out, QByteArray());
}

// "-" streams the WAV to standard output, with the sizes of a stream of
// unknown length, and then the symbols are not written.
void TestKeyCommand::wavOnStandardOutput()
{
    const Run run = runCli({"key", "--wav=-", "sos"}, QByteArray());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const qint64 samples = qint64(3000) * 48;
    QCOMPARE(qint64(run.out.size()), 44 + 2 * samples);
    QVERIFY(run.out.startsWith("RIFF"));
    QCOMPARE(run.out.sliced(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(qFromLittleEndian<quint32>(run.out.constData() + 4), 0xFFFFFFFFu);
    QCOMPARE(run.out.sliced(36, 4), QByteArray("data"));
    QCOMPARE(qFromLittleEndian<quint32>(run.out.constData() + 40), 0xFFFFFFFFu);
    // The first dot starts at once: its samples are not all silence.
    bool sounding = false;
    for (int i = 0; i < 480 && !sounding; ++i)
        sounding = qFromLittleEndian<qint16>(run.out.constData() + 44 + 2 * i) != 0;
    QVERIFY(sounding);
}

// Each way of keying (the practice presets, a training speed, a telegram)
// streams on standard output exactly the sound it writes into a file, and
// then writes nothing else there: the text would corrupt the WAV.
void TestKeyCommand::everyKeyFormStreamsItsWav_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("practice preset") << QStringList{"key", "--speed=75", "paris"};
    QTest::newRow("training speed") << QStringList{"key", "--wpm=25", "--effective-wpm=12", "cq", "de"};
    QTest::newRow("telegram") << QStringList{"key", "--telegraph", "--wpm=30", "中文"};
}

void TestKeyCommand::everyKeyFormStreamsItsWav()
{
    QFETCH(QStringList, args);
    const QString wav = m_dir.filePath(QStringLiteral("form.wav"));
    QFile::remove(wav);
    const Run toFile = runCli(QStringList(args) << "--wav=" + wav, QByteArray());
    QCOMPARE(toFile.exitCode, 0);
    QVERIFY(!toFile.out.isEmpty()); // the symbols, codes or groups
    QFile file(wav);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY(written.size() > 44 + 48000);

    const Run streamed = runCli(QStringList(args) << "--wav=-", QByteArray());
    QCOMPARE(streamed.exitCode, 0);
    QCOMPARE(streamed.err, toFile.err);
    QCOMPARE(qFromLittleEndian<quint32>(streamed.out.constData() + 40), 0xFFFFFFFFu);
    QCOMPARE(streamed.out.size(), written.size());
    QVERIFY(streamed.out.sliced(44) == written.sliced(44));
}

// A refused run leaves no file, and leaves a file already there as it was;
// a successful one replaces it whole.
void TestKeyCommand::noFileUnlessComplete()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fresh = dir.filePath(QStringLiteral("fresh.wav"));
    Run run = runCli({"key", "--wav=" + fresh, ""}, QByteArray());
    QCOMPARE(run.exitCode, 1);
    QVERIFY(!QFile::exists(fresh));

    const QString kept = dir.filePath(QStringLiteral("kept.wav"));
    {
        QFile f(kept);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    run = runCli({"key", "--wav=" + kept}, QByteArray("\n"));
    QCOMPARE(run.exitCode, 1);
    QFile f(kept);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("earlier"));
    f.close();

    run = runCli({"key", "--wav=" + kept, "e"}, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QFileInfo(kept).size(), 44 + 2 * (100 + 300) * 48); // a dot and its pause
    // Nothing else is left in the folder: no temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.wav")});
}

QTEST_GUILESS_MAIN(TestKeyCommand)
#include "tst_keycommand.moc"
