// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder.h"
#include "fakecapturesource.h"
#include "morsesignal.h"
#include "soundkeysource.h"

#include <QSignalSpy>
#include <QTest>

using vantrel::FakeCaptureSource;
using vantrel::Status;
using vantrel::keys::KeyContact;
using vantrel::keys::SoundKeySource;

namespace {

constexpr double kNow = 100000; // the reader's clock, standing still

struct Heard {
    vantrel::sending::Marks marks;
    bool alternated = true; // down, up, down, up…, all of the straight key
};

// A key at 20 WPM (a dot of 60 ms) with an oscillator at 700 Hz, heard
// whole at once by a source listening at `pitch`.
Heard hear(const QString &text, double pitch, SoundKeySource **keep = nullptr, double *seconds = nullptr,
           double snrDb = std::numeric_limits<double>::infinity())
{
    vantrel::listening::SignalStyle style;
    style.snrDb = snrDb;
    style.sampleRate = SoundKeySource::kSampleRate;
    style.pitchHz = 700;
    style.wpm = 20;
    style.silenceBeforeSeconds = 0.5;
    style.silenceAfterSeconds = 1.0;
    QRandomGenerator random(7);
    auto capture = std::make_unique<FakeCaptureSource>();
    capture->arriving = vantrel::listening::renderMorse(text, style, random);
    if (seconds)
        *seconds = double(capture->arriving.size()) / style.sampleRate;
    auto *source = new SoundKeySource(std::move(capture), QString(), pitch);
    source->setClock([] { return kNow; });
    Heard heard;
    std::optional<double> downAt;
    QObject::connect(
        source, &SoundKeySource::keyed, [&heard, &downAt](KeyContact contact, bool down, double at) {
            heard.alternated = heard.alternated && contact == KeyContact::Straight && down == !downAt;
            if (down)
                downAt = at;
            else if (downAt)
                heard.marks.push_back({*downAt, at});
            if (!down)
                downAt.reset();
        });
    if (const Status started = source->start(); !started)
        qWarning() << started.message();
    source->readNow();
    if (keep)
        *keep = source;
    else
        delete source;
    return heard;
}

} // namespace

class TestSoundKeySource : public QObject {
    Q_OBJECT
private slots:
    void marksHaveTheKeysTimes();
    void onlyTheGivenPitchKeys();
    void aFailingInputIsTold();
};

// The marks are the closures of the key: their lengths, and where they lie
// on the reader's clock (the last sample read is "now").
void TestSoundKeySource::marksHaveTheKeysTimes()
{
    SoundKeySource *source = nullptr;
    double seconds = 0;
    const Heard heard = hear(QStringLiteral("paris paris"), 0, &source, &seconds);
    std::unique_ptr<SoundKeySource> owned(source);
    QVERIFY(heard.alternated);
    QCOMPARE(heard.marks.size(), std::size_t(28));
    // In order, apart, and as long as keyed: the filter lengthens a mark a
    // little, the same for dots and dashes.
    double dots = 0, dashes = 0;
    int dotCount = 0;
    for (std::size_t i = 0; i < heard.marks.size(); ++i) {
        const auto &m = heard.marks[i];
        QVERIFY(i == 0 || m.downMs > heard.marks[i - 1].upMs + 30);
        const bool dot = m.length() < 120;
        (dot ? dots : dashes) += m.length();
        dotCount += dot;
    }
    QCOMPARE(dotCount, 20);
    QVERIFY2(std::abs(dots / 20 - 60) < 10, qPrintable(QString::number(dots / 20)));
    QVERIFY2(std::abs(dashes / 8 - 180) < 10, qPrintable(QString::number(dashes / 8)));
    // The first tone began half a second into the sound.
    const double streamStart = kNow - 1000 * seconds;
    QVERIFY2(std::abs(heard.marks.front().downMs - (streamStart + 500)) < 15,
             qPrintable(QString::number(heard.marks.front().downMs - streamStart)));
    vantrel::sending::Decoder reading;
    for (const auto &m : heard.marks)
        reading.add(m);
    reading.finish();
    QCOMPARE(reading.text(), QStringLiteral("paris paris"));
    // Everything is out: the reader may take the key as up after the last
    // mark, and not beyond what has been heard.
    QVERIFY(source->settledUntil() >= heard.marks.back().upMs);
    QVERIFY(source->settledUntil() <= kNow);
}

// The oscillator's pitch, when given, is the one listened to: a key at
// another pitch is not read.
void TestSoundKeySource::onlyTheGivenPitchKeys()
{
    const auto text = [](const vantrel::sending::Marks &marks) {
        vantrel::sending::Decoder reading;
        for (const auto &m : marks)
            reading.add(m);
        reading.finish();
        return reading.text();
    };
    // A room is never silent.
    const double snr = 10;
    QCOMPARE(text(hear(QStringLiteral("paris"), 700, nullptr, nullptr, snr).marks), QStringLiteral("paris"));
    QVERIFY(text(hear(QStringLiteral("paris"), 1000, nullptr, nullptr, snr).marks)
            != QStringLiteral("paris"));
}

void TestSoundKeySource::aFailingInputIsTold()
{
    auto capture = std::make_unique<FakeCaptureSource>();
    FakeCaptureSource *input = capture.get();
    SoundKeySource source(std::move(capture), QStringLiteral("mic"), 0);
    input->startError = QStringLiteral("no such source");
    const Status refused = source.start();
    QVERIFY(!refused);
    QVERIFY2(refused.message().contains(QStringLiteral("no such source")), qPrintable(refused.message()));

    input->startError.clear();
    QVERIFY(source.start());
    QCOMPARE(input->startedDevice, QStringLiteral("mic"));
    QSignalSpy lost(&source, &SoundKeySource::lost);
    input->broken = true;
    source.readNow();
    QCOMPARE(lost.size(), 1);
    QVERIFY(!input->running);
}

QTEST_GUILESS_MAIN(TestSoundKeySource)
#include "tst_soundkeysource.moc"
