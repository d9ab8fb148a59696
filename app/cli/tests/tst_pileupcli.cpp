// SPDX-License-Identifier: GPL-3.0-or-later
#include "audiodecoder.h"
#include "clitestsupport.h"
#include "timing.h"
#include "wavreader.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace vantrel::listening;

namespace {

// A receiver's narrow CW filter: two band-pass sections in a row, some
// 100 Hz wide, centred on one station's pitch.
std::vector<float> narrowFilter(const std::vector<float> &in, double rate, double pitch)
{
    // Each section is 100 Hz wide whatever the pitch, since its quality factor is the centre
    // divided by the width: 6 at 600 Hz, 3 at 300 Hz.
    const double q = pitch / 100;
    const double w = 2 * std::numbers::pi * pitch / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    // A band-pass biquad already divided by a0. Its b1 is zero, so the loop has no x1 term, and
    // its gain at the pitch is 1, so the wanted station keeps its level through both sections
    // while its neighbours are reduced twice.
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    std::vector<float> out = in;
    for (int section = 0; section < 2; ++section) {
        // The history starts from silence for each section. The second pass reads what the first
        // one wrote into `out`, which puts the two in series.
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float &v : out) {
            // The input has to be kept before `v` is overwritten, because the next two samples
            // need it as x1 and x2.
            const double x = v;
            const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            v = float(y);
        }
    }
    return out;
}

// Strength at `pitch` of the 10 ms window from `at`.
double strengthAt(const std::vector<float> &s, qint64 at, double pitch)
{
    // 10 ms at 48 kHz. The rate is fixed here and in the coefficient, so samples at another rate
    // would be measured at the wrong pitch.
    const qint64 n = 480;
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * pitch / 48000);
    double s1 = 0, s2 = 0;
    // Goertzel's recurrence: one frequency of a Fourier transform without computing the others. A
    // window that runs past the end of the sound is cut short; `at` must not be negative.
    for (qint64 i = at; i < at + n && i < qint64(s.size()); ++i) {
        const double s0 = s[size_t(i)] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Rounding can push the power of a near-silent window slightly below zero, and the square root
    // would then be NaN, which compares false with everything.
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2));
}

// Windows of the filtered sound that disagree with the station's own
// keying plan: loud inside one of its gaps, or quiet inside one of its
// marks (windows at an edge are not judged). Out of `judged`.
int keyingMismatches(const std::vector<float> &filtered, const QString &call, double wpm, qint64 startMs,
                     double pitch, int *judged)
{
    // The same speed is given twice, so the gaps are not stretched. The plan's positions are used
    // as samples at 48 kHz, counted from the station's start.
    const vantrel::morse::KeyingPlan plan =
        vantrel::morse::planTokens(vantrel::morse::tokenize(call.toLower()), vantrel::morse::Speed{wpm, wpm});
    const qint64 start = startMs * 48;
    const qint64 margin = 240; // 5 ms each side of an edge
    std::vector<double> marks;
    std::vector<std::pair<qint64, bool>> windows; // window start, expected on
    // Windows follow each other without overlap, and only whole ones inside the plan are taken.
    // For a tone at 0 to 2880 (60 ms), those at 480, 960, 1440 and 1920 count as on; 0 and 2400
    // lie too close to an edge and are left out.
    for (qint64 at = start; at + 480 <= start + plan.length; at += 480) {
        bool on = false, near = false;
        for (const auto &t : plan.tones) {
            const qint64 a = start + t.start, b = start + t.end;
            if (at >= a + margin && at + 480 <= b - margin)
                on = true;
            // True for a window touching the tone widened by the margin. After a tone ending at
            // 2880, the window at 2880 is skipped and the one at 3360 is the first that can count
            // as a gap.
            if (at + 480 > a - margin && at < b + margin)
                near = true;
        }
        // `on` is asked first because a window inside a tone is also near it. A window that is
        // near but not on goes into neither group.
        if (on)
            windows.push_back({at, true});
        else if (!near)
            windows.push_back({at, false});
    }
    for (const auto &[at, on] : windows)
        if (on)
            marks.push_back(strengthAt(filtered, at, pitch));
    // The median mark sets the level, so the threshold follows the station's own strength and a
    // few marks spoiled by a neighbour hardly move it. With no marks this call does nothing and
    // the level becomes 0.
    std::nth_element(marks.begin(), marks.begin() + marks.size() / 2, marks.end());
    const double level = marks.empty() ? 0 : marks[marks.size() / 2];
    int wrong = 0;
    for (const auto &[at, on] : windows) {
        const double v = strengthAt(filtered, at, pitch);
        // The comparison adds 0 or 1. Half the median divides loud from quiet, and a window
        // exactly at half agrees with either expectation.
        wrong += on ? v < 0.5 * level : v > 0.5 * level;
    }
    *judged = int(windows.size());
    return wrong;
}

} // namespace

// The tests run the `pileup` command through runCli and compare the stations it reports in JSON
// with the sound it writes.
class TestPileupCli : public QObject {
    Q_OBJECT
private slots:
    void eachStationReadsAsItsCall_data();
    void eachStationReadsAsItsCall();
    void sameSeedSameStations();
    void refusesBadOptions_data();
    void refusesBadOptions();

private:
    QTemporaryDir m_dir;
};

void TestPileupCli::eachStationReadsAsItsCall_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("wpm");
    QTest::addColumn<QString>("snr"); // empty: no noise
    // The seed is also part of the WAV file's name, so rows with different seeds do not overwrite
    // each other's sound.
    QTest::newRow("clean") << "1"
                           << "25"
                           << "";
    QTest::newRow("another seed, faster") << "7"
                                          << "30"
                                          << "";
    QTest::newRow("in noise") << "3"
                              << "20"
                              << "15";
}

void TestPileupCli::eachStationReadsAsItsCall()
{
    QFETCH(QString, seed);
    QFETCH(QString, wpm);
    QFETCH(QString, snr);
    const QString path = m_dir.filePath(QStringLiteral("pileup-%1.wav").arg(seed));
    QStringList args{QStringLiteral("pileup"), QStringLiteral("--stations=3"),
                     QStringLiteral("--seed=") + seed, QStringLiteral("--wpm=") + wpm,
                     QStringLiteral("--wav=") + path};
    // Without noise the option is left out altogether, not passed with an empty value.
    if (!snr.isEmpty())
        args << QStringLiteral("--snr=") + snr;
    const Run run = runCli(args, {});
    QCOMPARE(run.exitCode, 0);
    // With the sound going to a file, the JSON is on standard output. Output that does not parse
    // gives an empty array, which the size check catches before the loop below could pass by
    // checking nothing.
    const QJsonArray stations =
        QJsonDocument::fromJson(run.out).object().value(QStringLiteral("stations")).toArray();
    QCOMPARE(stations.size(), 3);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    WavReader reader(&file);
    QVERIFY(reader.open());
    // The filter, the 480-sample windows and the 48 samples per millisecond all depend on this
    // rate.
    QCOMPARE(reader.sampleRate(), 48000);
    std::vector<float> samples;
    for (std::vector<float> block = reader.read(48000); !block.empty(); block = reader.read(48000))
        samples.insert(samples.end(), block.begin(), block.end());
    // An empty block ends the loop whatever the cause, so a failed read is told from the end of
    // the file only here.
    QVERIFY(reader.error().isEmpty());

    for (const QJsonValue &v : stations) {
        const QJsonObject s = v.toObject();
        const QString call = s.value(QStringLiteral("call")).toString();
        const double pitch = s.value(QStringLiteral("pitch_hz")).toDouble();
        // Pitches from 200 to 1000 Hz. A missing value reads as 0 and fails.
        QVERIFY(std::abs(pitch - 600) <= 400);
        QVERIFY(s.value(QStringLiteral("start_ms")).toDouble() >= 0);
        QVERIFY(!s.value(QStringLiteral("exchange")).toString().isEmpty());
        const double stationWpm = s.value(QStringLiteral("wpm")).toDouble();
        // Stations may differ from the speed asked for by about a quarter: for 20 WPM, 14.8 to
        // 25.2 passes. The station's own speed, not the requested one, builds its plan.
        QVERIFY(stationWpm >= 0.74 * wpm.toDouble() && stationWpm <= 1.26 * wpm.toDouble());
        // Heard alone through a narrow filter at its pitch, each station
        // keys the call it says it sent, at its speed and start: its marks
        // and gaps where its keying plan puts them.
        const std::vector<float> alone = narrowFilter(samples, 48000, pitch);
        int judged = 0;
        const int wrong = keyingMismatches(
            alone, call, stationWpm, qint64(s.value(QStringLiteral("start_ms")).toDouble()), pitch, &judged);
        // Enough windows for the share below to mean something. The division is whole: 21 to 39
        // windows allow one mismatch, 100 allow five.
        QVERIFY(judged > 20);
        QVERIFY2(wrong <= judged / 20,
                 qPrintable(QStringLiteral("%1: %2 of %3").arg(call).arg(wrong).arg(judged)));
        // And the program's own decoder, told the pitch, reads the call
        // from that filtered sound, the neighbours ringing through it.
        AudioDecoder decoder(48000, pitch);
        decoder.feed(alone.data(), qsizetype(alone.size()));
        // All the sound has been fed by now; the text is read only after the decoder has been told
        // so.
        decoder.finish();
        QCOMPARE(decoder.text().toUpper(), call);
    }
}

void TestPileupCli::sameSeedSameStations()
{
    const QStringList args{QStringLiteral("pileup"), QStringLiteral("--stations=4"),
                           QStringLiteral("--seed=11"), QStringLiteral("--wav=-")};
    const Run first = runCli(args, {});
    const Run second = runCli(args, {});
    // Two runs failing alike would also be equal, so the first must be shown to have succeeded
    // before the comparison means anything.
    QCOMPARE(first.exitCode, 0);
    // The WAV on standard output, the JSON on standard error.
    QVERIFY(first.out.startsWith("RIFF"));
    QCOMPARE(QJsonDocument::fromJson(first.err).object().value(QStringLiteral("stations")).toArray().size(),
             4);
    QCOMPARE(second.out, first.out);
    QCOMPARE(second.err, first.err);
    const Run other = runCli({QStringLiteral("pileup"), QStringLiteral("--stations=4"),
                              QStringLiteral("--seed=12"), QStringLiteral("--wav=-")},
                             {});
    // Without this, a program that ignored the seed would pass the comparisons above.
    QVERIFY(other.err != first.err);
}

void TestPileupCli::refusesBadOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("why");
    QTest::newRow("no stations") << QStringList{} << QByteArray("--stations=N is needed");
    QTest::newRow("zero stations") << QStringList{"--stations=0"} << QByteArray("stations must be");
    QTest::newRow("too many") << QStringList{"--stations=17"} << QByteArray("stations must be");
    // From here on the rows give a valid station count, so the refusal can only come from the
    // second option.
    QTest::newRow("bad speed") << QStringList{"--stations=2", "--wpm=fast"} << QByteArray("wpm must be");
    QTest::newRow("bad snr") << QStringList{"--stations=2", "--snr=loud"} << QByteArray("snr must be");
    QTest::newRow("empty wav") << QStringList{"--stations=2", "--wav="} << QByteArray("--wav needs");
    QTest::newRow("unknown") << QStringList{"--stations=2", "--loud"} << QByteArray("unknown option");
}

void TestPileupCli::refusesBadOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, why);
    const Run run = runCli(QStringList{QStringLiteral("pileup")} + args, {});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(why), run.err.constData());
    // A refused command leaves standard output empty, so a script reading it never takes a message
    // for data.
    QCOMPARE(run.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestPileupCli)
#include "tst_pileupcli.moc"
