// SPDX-License-Identifier: GPL-3.0-or-later
#include "codeplayer.h"
#include "keying.h"
#include "keyingoutput.h"
#include "recordingnotifier.h"
#include "recordingoutput.h"
#include "tonegenerator.h"
#include "tonetrack.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <numbers>

using namespace vantrel::practice;
using namespace vantrel::sound;

namespace {

KeyingTimes preset(int name, int hz = 1200)
{
    KeyingTimes t;
    t.FrequencyHz = qint16(hz);
    speedPreset(name, t);
    return t;
}

// "·T100" a tone, "·g100+T100" a gap and a tone, "␣S300" silence, "H-" no sound.
QString describe(const QList<KeyStep> &steps)
{
    QStringList out;
    for (const KeyStep &s : steps) {
        QString d = s.unit == u' ' ? QStringLiteral("␣") : QString(s.unit);
        if (s.gapMs)
            d += QStringLiteral("g%1+").arg(s.gapMs);
        if (s.soundMs || s.tone)
            d += (s.tone ? QStringLiteral("T%1") : QStringLiteral("S%1")).arg(s.soundMs);
        else
            d += u'-';
        out << d;
    }
    return out.join(u' ');
}

} // namespace

class TstKeying : public QObject {
    Q_OBJECT
private slots:
    void schedule_data();
    void schedule();
    void generatorToneShape();
    void keyedStreamIsExactAndClickFree();
    void wavFileHoldsTheStream();
    void symbolsShowWhenHeard();
};

void TstKeying::schedule_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("expected");

    // One dot of silence between the elements of a character, none after the
    // last: the space that follows pauses one dash.
    QTest::newRow("sos") << QStringLiteral("··· ——— ··· ") << 60
                         << QStringLiteral("·T100 ·g100+T100 ·g100+T100 ␣S300 "
                                           "—T300 —g100+T300 —g100+T300 ␣S300 "
                                           "·T100 ·g100+T100 ·g100+T100 ␣S300");
    // A word break replaces the space: only the word gap, and no element gap
    // across it.
    QTest::newRow("e t") << QStringLiteral("·/— ") << 60 << QStringLiteral("·T100 /S500 —T300 ␣S300");
    // The fast dash is 200 ms, not three dots.
    QTest::newRow("n fast") << QStringLiteral("—· ") << 75 << QStringLiteral("—T200 ·g80+T80 ␣S200");
    QTest::newRow("slow word") << QStringLiteral("·—/") << 30 << QStringLiteral("·T200 —g200+T600 /S1000");
    // The letters of a no-code marker show without sound; its spaces pause.
    QTest::newRow("marker") << QStringLiteral("[此字符不支持转换: H] ") << 60
                            << QStringLiteral("[- 此- 字- 符- 不- 支- 持- 转- 换- :- ␣S300 H- ]- ␣S300");
}

void TstKeying::schedule()
{
    QFETCH(QString, code);
    QFETCH(int, speed);
    QFETCH(QString, expected);
    QCOMPARE(describe(keyingSchedule(code, preset(speed))), expected);
}

void TstKeying::generatorToneShape()
{
    const std::vector<qint16> s = renderSpans({keyedSpan(0, 4800)}, 4800, toneAt(1000)); // 100 ms
    QCOMPARE(s.size(), size_t(4800));
    // Starts and ends at rest: no click at either edge.
    QCOMPARE(s.front(), qint16(0));
    QCOMPARE(s.back(), qint16(0));
    auto peak = [&](size_t from, size_t to) {
        int p = 0;
        for (size_t i = from; i < to; ++i)
            p = std::max(p, std::abs(int(s[i])));
        return p;
    };
    const int full = int(ToneGenerator::kCleanAmplitude);
    // The rise takes the first 5 ms: quiet in its first millisecond, full
    // strength once it is over, and the same mirrored at the end.
    QVERIFY(peak(0, 48) < full / 10);
    QVERIFY(peak(96, 144) > full / 4 && peak(96, 144) < full * 9 / 10);
    QVERIFY(peak(240, 4560) >= full - 1);
    QVERIFY(peak(4800 - 48, 4800) < full / 10);

    // A tone too short for two full ramps still starts and ends at rest.
    const std::vector<qint16> shortTone = renderSpans({keyedSpan(0, 100)}, 100, toneAt(1000));
    QCOMPARE(shortTone.size(), size_t(100));
    QCOMPARE(shortTone.front(), qint16(0));
    QCOMPARE(shortTone.back(), qint16(0));
    QVERIFY(*std::max_element(shortTone.begin(), shortTone.end()) > full / 2);
}

void TstKeying::keyedStreamIsExactAndClickFree()
{
    RecordingOutput out;
    // Heard in real time: the player must keep the next sound queued before
    // the last one has been heard, or the device would fill the gap.
    out.useListenerClock(msToSamples(150));
    vantrel::RecordingNotifier notifier;
    // 1234 Hz: no tone holds a whole number of cycles, so a missing ramp
    // would leave a jump at some edge.
    const KeyingTimes times = preset(60, 1234);
    const QString code = QStringLiteral("··· ——— ··· /·");
    CodePlayer::Hooks hooks;
    hooks.waitEvents = [&](int ms) { out.advance(msToSamples(ms)); };
    {
        CodePlayer player(out, notifier, hooks);
        player.keyCode(code, times);
        player.finish();
    }
    QVERIFY(notifier.messages.isEmpty());
    QCOMPARE(out.runsBegun(), 1);
    QCOMPARE(out.runsEnded(), 1);
    QCOMPARE(out.underruns(), 0);
    QCOMPARE(out.tone().frequencyHz, 1234);

    // Every step is handed over as one piece of exactly its length.
    const QList<KeyStep> steps = keyingSchedule(code, times);
    QList<qint64> expected;
    for (const KeyStep &step : steps)
        expected << msToSamples(step.gapMs + step.soundMs);
    QCOMPARE(out.pieces(), expected);
    QCOMPARE(qint64(out.samples().size()), msToSamples(scheduleMs(steps)));

    // Silences are exact zeros, and each tone fills its slot: it is heard at
    // full strength in its middle.
    const std::vector<qint16> &s = out.samples();
    qint64 at = 0;
    for (const KeyStep &step : steps) {
        const qint64 gapEnd = at + msToSamples(step.gapMs);
        const qint64 end = gapEnd + msToSamples(step.soundMs);
        const qint64 silentTo = step.tone ? gapEnd : end;
        for (qint64 i = at; i < silentTo; ++i)
            QVERIFY2(s[size_t(i)] == 0, qPrintable(QStringLiteral("sound at %1").arg(i)));
        if (step.tone) {
            int peak = 0;
            for (qint64 i = gapEnd + 240; i < end - 240; ++i)
                peak = std::max(peak, std::abs(int(s[size_t(i)])));
            QVERIFY(peak >= int(ToneGenerator::kCleanAmplitude) - 1);
        }
        at = end;
    }

    // No click anywhere: no step between neighbouring samples is larger than
    // the steepest slope of the sine itself (rounding allowed for).
    const double maxStep =
        ToneGenerator::kCleanAmplitude * 2 * std::numbers::pi * 1234 / vantrel::kSampleRate + 2;
    for (size_t i = 1; i < s.size(); ++i)
        QVERIFY2(std::abs(s[i] - s[i - 1]) <= maxStep, qPrintable(QStringLiteral("jump at %1").arg(i)));
}

void TstKeying::wavFileHoldsTheStream()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sos.wav"));
    const QString code = QStringLiteral("··· ——— ··· ");
    const KeyingTimes times = preset(75);
    vantrel::RecordingNotifier notifier;

    RecordingOutput reference;
    {
        CodePlayer player(reference, notifier, {});
        player.keyCode(code, times);
    }
    {
        WavFileOutput wav(path);
        QVERIFY(wav.ok());
        CodePlayer player(wav, notifier, {});
        player.keyCode(code, times);
        player.finish();
        QVERIFY(wav.ok());
    }

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const qint64 samples = msToSamples(scheduleMs(keyingSchedule(code, times)));
    QCOMPARE(qint64(bytes.size()), 44 + 2 * samples);
    const char *h = bytes.constData();
    QCOMPARE(QByteArray(h, 4), QByteArray("RIFF"));
    QCOMPARE(qFromLittleEndian<quint32>(h + 4), quint32(36 + 2 * samples));
    QCOMPARE(QByteArray(h + 8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(qFromLittleEndian<quint32>(h + 16), 16u);
    QCOMPARE(qFromLittleEndian<quint16>(h + 20), quint16(1)); // PCM
    QCOMPARE(qFromLittleEndian<quint16>(h + 22), quint16(1)); // mono
    QCOMPARE(qFromLittleEndian<quint32>(h + 24), 48000u);
    QCOMPARE(qFromLittleEndian<quint32>(h + 28), 96000u);
    QCOMPARE(qFromLittleEndian<quint16>(h + 32), quint16(2));
    QCOMPARE(qFromLittleEndian<quint16>(h + 34), quint16(16));
    QCOMPARE(QByteArray(h + 36, 4), QByteArray("data"));
    QCOMPARE(qFromLittleEndian<quint32>(h + 40), quint32(2 * samples));
    QCOMPARE(qint64(reference.samples().size()), samples);
    for (qint64 i = 0; i < samples; ++i)
        QCOMPARE(qFromLittleEndian<qint16>(h + 44 + 2 * i), reference.samples()[size_t(i)]);
}

void TstKeying::symbolsShowWhenHeard()
{
    RecordingOutput out;
    out.useListenerClock(msToSamples(150));
    vantrel::RecordingNotifier notifier;
    struct Shown {
        QString unit;
        qint64 heard;
    };
    QList<Shown> shown;
    int longestWait = 0;
    CodePlayer::Hooks hooks;
    hooks.show = [&](const QString &u) { shown.append({u, out.played()}); };
    hooks.waitEvents = [&](int ms) {
        longestWait = std::max(longestWait, ms);
        out.advance(msToSamples(ms));
    };
    const QString code = QStringLiteral("—·/·");
    const KeyingTimes times = preset(60);
    {
        CodePlayer player(out, notifier, hooks);
        player.keyCode(code, times);
        player.finish();
    }
    QCOMPARE(out.runsEnded(), 1);
    QCOMPARE(out.underruns(), 0);
    QVERIFY(longestWait <= 10);
    // Each symbol appears once its own sound has been heard, not when it was
    // queued, and within one wait of it.
    const QList<KeyStep> steps = keyingSchedule(code, times);
    QCOMPARE(shown.size(), steps.size());
    qint64 end = 0;
    for (int i = 0; i < steps.size(); ++i) {
        end += msToSamples(steps[i].gapMs + steps[i].soundMs);
        QCOMPARE(shown[i].unit, QString(steps[i].unit));
        QVERIFY(shown[i].heard >= end);
        QVERIFY(shown[i].heard < end + msToSamples(10));
    }
    // The run waited for its last sound to be heard before it ended.
    QVERIFY(out.played() >= end);
}

QTEST_GUILESS_MAIN(TstKeying)
#include "tst_keying.moc"
