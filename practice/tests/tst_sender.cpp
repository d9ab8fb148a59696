// SPDX-License-Identifier: GPL-3.0-or-later
#include "codeplayer.h"
#include "keying.h"
#include "memoryguard.h"
#include "recordingnotifier.h"
#include "recordingoutput.h"
#include "sender.h"
#include "tonegenerator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

using namespace vantrel::practice;
using namespace vantrel::sound;
using B::SendFromFile;
using B::SendRandom;

namespace {

// Hands out the given values, then 0.
class FixedRandom : public RandomSource {
public:
    explicit FixedRandom(std::initializer_list<double> values) : m_values(values) {}
    double next() override
    {
        if (m_values.empty())
            return 0;
        const double v = m_values.front();
        m_values.pop_front();
        return v;
    }

private:
    std::deque<double> m_values;
};

// The practice window as the sender sees it.
struct Window {
    QString t2;
    QList<int> clock; // every interval the sender set
    QString stopFlag = QStringLiteral("0");
    int pumps = 0;
    int stopAtPump = -1; // raise the stop flag at this pump
    QTime time = QTime(12, 0, 0);
    RecordingOutput output;
    vantrel::RecordingNotifier notifier;
    QString file;

    Practice practice(RandomSource &random)
    {
        SenderHooks h;
        h.showSymbol = [this](const QString &s) { t2 += s; };
        h.setClockInterval = [this](int ms) { clock.append(ms); };
        h.stopRequested = [this] { return stopFlag != QLatin1String("0"); };
        h.pumpEvents = [this] {
            if (++pumps == stopAtPump)
                stopFlag = QStringLiteral("1");
        };
        h.timeOfDay = [this] { return time; };
        return Practice{notifier, output, random, h, file};
    }
};

KeyingTimes medium()
{
    KeyingTimes t;
    t.FrequencyHz = 1200;
    speedPreset(60, t);
    return t;
}

void writeGbk(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TstSender : public QObject {
    Q_OBJECT
private slots:
    void init();
    void missingFile();
    void emptyFileOrBlankLine_data();
    void emptyFileOrBlankLine();
    void oneLineKeysSos();
    void drawCoversEveryLine_data();
    void drawCoversEveryLine();
    void freshSourcesAgree();
    void randomSlots_data();
    void randomSlots();
    void stopDuringCharacter();
    void stopFlagReadAtTopOfTurn();
    void outOfMemory();
    void longLineKeysAsItsWholeCode();

private:
    QTemporaryDir m_dir;
    QString m_file;
};

void TstSender::init()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("发报.txt"));
    QFile::remove(m_file);
}

void TstSender::missingFile()
{
    Window w;
    w.file = m_file;
    w.t2 = QStringLiteral("kept");
    FixedRandom random({0.5});
    Practice p = w.practice(random);
    QCOMPARE(SendFromFile(medium(), p), QString());
    QCOMPARE(w.notifier.messages.size(), 1);
    QCOMPARE(w.notifier.messages[0],
             (vantrel::Message{vantrel::MessageIcon::Warning, QStringLiteral("错误"),
                               QStringLiteral("软件所在文件夹不存在文件： 发报.txt ，请重新下载软件！")}));
    QCOMPARE(w.t2, QStringLiteral("kept"));
    QVERIFY(w.clock.isEmpty());
    QCOMPARE(w.output.runsBegun(), 0);

    // A folder of that name is no file either.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("发报.txt")));
    QCOMPARE(SendFromFile(medium(), p), QString());
    QCOMPARE(w.notifier.messages.size(), 2);
    QVERIFY(w.clock.isEmpty());
    QVERIFY(QDir(m_dir.path()).rmdir(QStringLiteral("发报.txt")));
}

void TstSender::emptyFileOrBlankLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<double>("u");
    QTest::newRow("empty file") << QByteArray() << 0.7;
    QTest::newRow("blank line picked") << QByteArray("sos\r\n\r\nk\r\n") << 0.5;
}

void TstSender::emptyFileOrBlankLine()
{
    QFETCH(QByteArray, content);
    QFETCH(double, u);
    writeGbk(m_file, content);
    Window w;
    w.file = m_file;
    FixedRandom random({u});
    Practice p = w.practice(random);
    QCOMPARE(SendFromFile(medium(), p), QString());
    // The encoder's own refusal, and nothing keyed; the clock ran and stopped.
    QCOMPARE(w.notifier.messages.size(), 1);
    QCOMPARE(w.notifier.messages[0].title, QStringLiteral("提示"));
    QCOMPARE(w.notifier.messages[0].text, QStringLiteral("请输入！         "));
    QCOMPARE(w.t2, QString());
    QVERIFY(w.output.samples().empty());
    QCOMPARE(w.clock, (QList<int>{1000, 0}));
}

void TstSender::oneLineKeysSos()
{
    writeGbk(m_file, "sos");
    Window w;
    w.file = m_file;
    FixedRandom random({0.9999});
    Practice p = w.practice(random);
    QCOMPARE(SendFromFile(medium(), p), QStringLiteral("sos"));
    QVERIFY(w.notifier.messages.isEmpty());
    QCOMPARE(w.t2, QStringLiteral("··· ——— ··· "));
    QCOMPARE(w.clock, (QList<int>{1000, 0}));
    // 9 elements, 6 element gaps, 3 letter pauses at 100/300 ms.
    QCOMPARE(qint64(w.output.samples().size()), msToSamples(6 * 100 + 3 * 300 + 6 * 100 + 3 * 300));
    QCOMPARE(w.output.runsBegun(), 1);
    QCOMPARE(w.output.runsEnded(), 1);
}

void TstSender::drawCoversEveryLine_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("u");
    QTest::addColumn<int>("expectedLine");
    QTest::newRow("first of 50") << 50 << 0.0 << 1;
    QTest::newRow("last of 50") << 50 << 0.99999 << 50;
    QTest::newRow("middle of 50") << 50 << 0.5 << 26;
    // More lines than the table's 50 slots: the later ones are drawn too.
    QTest::newRow("line 51 of 51") << 51 << 0.99999 << 51;
    QTest::newRow("line 50 of 51") << 51 << 49.5 / 51 << 50;
}

void TstSender::drawCoversEveryLine()
{
    QFETCH(int, lines);
    QFETCH(double, u);
    QFETCH(int, expectedLine);
    QByteArray content;
    for (int i = 1; i <= lines; ++i)
        content += "e" + QByteArray::number(i) + "\r\n";
    writeGbk(m_file, content);
    Window w;
    w.file = m_file;
    FixedRandom random({u});
    Practice p = w.practice(random);
    QCOMPARE(SendFromFile(medium(), p), QStringLiteral("e%1").arg(expectedLine));
    QVERIFY(w.notifier.messages.isEmpty());
}

void TstSender::freshSourcesAgree()
{
    // The standard Mersenne Twister from its default state: the first value
    // of every process is the same, and it is the well-known one.
    RandomSource a, b;
    const double first = a.next();
    QCOMPARE(first, 0.8147236863931789);
    QCOMPARE(b.next(), first);
    QVERIFY(a.next() != first);

    QByteArray content;
    for (int i = 1; i <= 50; ++i)
        content += "line" + QByteArray::number(i) + "\r\n";
    writeGbk(m_file, content);
    QStringList played;
    for (int run = 0; run < 2; ++run) {
        Window w;
        w.file = m_file;
        RandomSource fresh;
        Practice p = w.practice(fresh);
        played << SendFromFile(medium(), p);
    }
    QCOMPARE(played[0], QStringLiteral("line41")); // floor(0.8147 * 50) + 1
    QCOMPARE(played[1], played[0]);
}

void TstSender::randomSlots_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<double>("u");
    QTest::addColumn<QString>("expected");
    // k = minute + second; v = floor(38 u) + k, brought into 0..38.
    QTest::newRow("k0 lowest is the pause of slot 0") << QTime(5, 0, 0) << 0.0 << QStringLiteral(" ");
    QTest::newRow("k0 highest is slot 37, a pause") << QTime(5, 0, 0) << 0.99999 << QStringLiteral(" ");
    QTest::newRow("k0 slot 36") << QTime(5, 0, 0) << 36.5 / 38 << QStringLiteral("0");
    QTest::newRow("k1 lowest") << QTime(5, 0, 1) << 0.0 << QStringLiteral("a");
    QTest::newRow("k1 highest is the second d") << QTime(5, 0, 1) << 0.99999 << QStringLiteral("d");
    QTest::newRow("k1 slot 27") << QTime(5, 0, 1) << 26.5 / 38 << QStringLiteral("1");
    QTest::newRow("k118 lowest") << QTime(5, 59, 59) << 0.0 << QStringLiteral("d");
    QTest::newRow("k118 highest") << QTime(5, 59, 59) << 0.99999 << QStringLiteral("c");
}

void TstSender::randomSlots()
{
    QFETCH(QTime, time);
    QFETCH(double, u);
    QFETCH(QString, expected);
    Window w;
    w.time = time;
    w.stopAtPump = 1; // during the first character (or the first pause)
    FixedRandom random({u});
    Practice p = w.practice(random);
    QCOMPARE(SendRandom(medium(), p), expected);
    QCOMPARE(w.clock, (QList<int>{1000, 0}));
    if (expected == QLatin1String(" ")) {
        // A pause is heard, not shown.
        QCOMPARE(w.t2, QString());
        QCOMPARE(qint64(w.output.samples().size()), msToSamples(300));
    } else {
        QVERIFY(w.t2.endsWith(u' '));
        QVERIFY(!w.output.samples().empty());
    }
}

void TstSender::stopDuringCharacter()
{
    Window w;
    w.time = QTime(9, 0, 1); // k = 1
    // "a", then "0" (slot 36), then "e" that must never be drawn.
    FixedRandom random({0.0, 35.5 / 38, 4.5 / 38});
    // Pumps: 3 for "·— ", then the stop comes on the 2nd code unit of "0".
    w.stopAtPump = 5;
    Practice p = w.practice(random);
    QCOMPARE(SendRandom(medium(), p), QStringLiteral("a0"));
    // The character under way is keyed to its end, trailing pause included.
    QCOMPARE(w.t2, QStringLiteral("·— ————— "));
    const qint64 a = 100 + 100 + 300 + 300;
    const qint64 zero = 5 * 300 + 4 * 100 + 300;
    QCOMPARE(qint64(w.output.samples().size()), msToSamples(a + zero));
    QCOMPARE(w.clock, (QList<int>{1000, 0}));
    QCOMPARE(w.output.runsEnded(), 1);
}

void TstSender::stopFlagReadAtTopOfTurn()
{
    // Raised before the run: nothing is drawn at all.
    Window w;
    w.stopFlag = QStringLiteral("1");
    FixedRandom random({0.0});
    Practice p = w.practice(random);
    QCOMPARE(SendRandom(medium(), p), QString());
    QCOMPARE(w.t2, QString());
    QCOMPARE(w.clock, (QList<int>{1000, 0}));

    // Raised in the event pump before a pause: the pause still sounds and
    // counts, and is the last thing drawn.
    Window v;
    v.time = QTime(7, 0, 0); // k = 0: u = 0 is the pause of slot 0
    v.stopAtPump = 1;
    FixedRandom pauses({0.0, 0.0});
    Practice q = v.practice(pauses);
    QCOMPARE(SendRandom(medium(), q), QStringLiteral(" "));
    QCOMPARE(qint64(v.output.samples().size()), msToSamples(300));
}

// Running out of memory is a message, never an abort, and never leaves the
// clock running: at the start of a run, and inside it where the encoder fails.
void TstSender::outOfMemory()
{
    writeGbk(m_file, "sos");
    const vantrel::Message outOfMemory{vantrel::MessageIcon::Warning, QStringLiteral("错误"),
                                       vantrel::outOfMemoryMessage()};
    {
        Window w;
        w.file = m_file;
        FixedRandom random({0.5, 0.5});
        Practice p = w.practice(random);
        vantrel::InjectedAllocationFailure failure(2);
        QCOMPARE(SendFromFile(medium(), p), QString());
        QCOMPARE(SendRandom(medium(), p), QString());
        QCOMPARE(w.notifier.messages, (QList<vantrel::Message>{outOfMemory, outOfMemory}));
        QVERIFY(w.clock.isEmpty() || w.clock.last() == 0);
        QVERIFY(w.output.samples().empty());
    }
    {
        Window w;
        w.file = m_file;
        FixedRandom random({0.5});
        Practice p = w.practice(random);
        vantrel::InjectedAllocationFailure failure(1, 1);
        QCOMPARE(SendFromFile(medium(), p), QStringLiteral("sos"));
        QCOMPARE(w.notifier.messages, QList<vantrel::Message>{outOfMemory});
        QCOMPARE(w.t2, QString());
        QCOMPARE(w.clock, (QList<int>{1000, 0}));
    }
}

// A line far longer than one piece of code is keyed piece by piece as it is
// encoded; across the cuts, what is heard and shown must be exactly the
// keying of the line's whole code.
void TstSender::longLineKeysAsItsWholeCode()
{
    QByteArray line;
    // 16 units a turn, so the cuts fall on a word break.
    for (int i = 0; i < 700; ++i)
        line += " paris Qe 5 /ab ";
    writeGbk(m_file, line);
    KeyingTimes times;
    times.FrequencyHz = 1000;
    times.DotMs = 1;
    times.DashMs = 3;
    times.WordGapMs = 7;

    Window w;
    w.file = m_file;
    FixedRandom random({0.0});
    Practice p = w.practice(random);
    QCOMPARE(SendFromFile(times, p), QString::fromLatin1(line));
    QVERIFY(w.notifier.messages.isEmpty());

    const QString code = senderCode(QString::fromLatin1(line), w.notifier);
    QVERIFY(code.size() > 3 * 4096);
    RecordingOutput whole;
    QString shown;
    {
        CodePlayer player(whole, w.notifier, {[&](const QString &s) { shown += s; }, {}, [](int) {}});
        player.keyCode(code, times);
    }
    QCOMPARE(w.t2, shown);
    QVERIFY(w.output.samples() == whole.samples());
    QCOMPARE(w.output.runsBegun(), 1);
    QCOMPARE(w.output.runsEnded(), 1);
}

QTEST_GUILESS_MAIN(TstSender)
#include "tst_sender.moc"
