// SPDX-License-Identifier: GPL-3.0-or-later
#include "listensession.h"
#include "morsesignal.h"
#include "playalong.h"
#include "soundengine.h"
#include "wavreader.h"

#include <QBuffer>
#include <QTest>

#include <memory>

using namespace vantrel::listening;
using vantrel::sound::SoundEngine;

namespace {

const QString kMessage = QStringLiteral("cq cq de bg1abc bg1abc k");

class ManualClock : public vantrel::sound::Clock {
public:
    qint64 nanoseconds() const override { return now; }
    qint64 now = 1'000'000'000;
};

// A recording played on an engine without a device (it plays silently on
// the test's clock, at the pace a device would), its audio thread turned by
// the test.
struct Rig {
    ManualClock clock;
    std::unique_ptr<SoundEngine> engine;
    QByteArray bytes;
    QBuffer file{&bytes};
    WavReader reader{&file};
    std::unique_ptr<ListenSession> session;
    std::unique_ptr<PlayAlong> play;
    double seconds = 0; // of the recording

    explicit Rig(double rate)
    {
        SoundEngine::Options o;
        o.clock = &clock;
        o.ownThread = false;
        engine = std::make_unique<SoundEngine>(o);
        SignalStyle style;
        style.sampleRate = rate;
        QRandomGenerator random(5);
        const std::vector<float> sound = renderMorse(kMessage, style, random);
        seconds = double(sound.size()) / rate;
        bytes = wavFile(sound, rate, WavEncoding::Pcm16);
        file.open(QIODevice::ReadOnly);
        if (!reader.open())
            qFatal("%s", qPrintable(reader.error()));
        session = std::make_unique<ListenSession>(rate, true);
        play = std::make_unique<PlayAlong>(reader, *session, *engine);
    }
    // One turn of the audio thread and one of the page, `ms` apart.
    bool turn(int ms = 20)
    {
        clock.now += qint64(ms) * 1'000'000;
        engine->runAudioTurn();
        return play->pump();
    }
    double heardSeconds() const { return double(engine->playedSamples()) / vantrel::kSampleRate; }
};

QString textOf(const std::vector<HeardCharacter> &characters)
{
    QString s;
    for (const HeardCharacter &c : characters)
        s += (c.wordBefore && !s.isEmpty() ? QStringLiteral(" ") : QString()) + c.text;
    return s;
}

} // namespace

class TestPlayAlong : public QObject {
    Q_OBJECT
private slots:
    void textComesWithTheSound_data();
    void textComesWithTheSound();
    void stoppingEndsTheSoundAndTheReading();
};

void TestPlayAlong::textComesWithTheSound_data()
{
    QTest::addColumn<double>("rate");
    QTest::newRow("8 kHz") << 8000.0;
    QTest::newRow("44.1 kHz") << 44100.0;
}

void TestPlayAlong::textComesWithTheSound()
{
    QFETCH(double, rate);
    Rig rig(rate);
    // Only what the sound needs first has been read.
    QVERIFY(double(rig.reader.framesRead()) / rate < 0.6);
    std::vector<HeardCharacter> read;
    QString atTwoThirds;
    int turns = 0;
    qint64 mostAhead = 0;
    int mostClips = 0;
    while (rig.turn()) {
        QVERIFY(++turns < 5000);
        const double heard = rig.heardSeconds();
        // The session has had what the listener heard, and nothing later.
        QVERIFY2(rig.session->seconds() <= heard + 1e-3 && rig.session->seconds() >= heard - 2e-3,
                 qPrintable(QStringLiteral("%1 s read, %2 s heard").arg(rig.session->seconds()).arg(heard)));
        for (HeardCharacter &c : rig.session->takeCharacters()) {
            // A character shows once its sound has been heard.
            QVERIFY(c.startMs <= heard * 1000);
            read.push_back(std::move(c));
        }
        if (atTwoThirds.isEmpty() && heard >= 2.0 / 3 * rig.seconds)
            atTwoThirds = textOf(read);
        mostAhead = std::max(mostAhead, rig.play->framesAhead());
        mostClips = std::max(mostClips, rig.engine->clipsHeld());
    }
    rig.session->finish();
    for (HeardCharacter &c : rig.session->takeCharacters())
        read.push_back(std::move(c));
    QCOMPARE(textOf(read), kMessage);
    // Part of the text while the sound was still going, and not all of it.
    QVERIFY2(!atTwoThirds.isEmpty() && atTwoThirds.size() < kMessage.size()
                 && kMessage.startsWith(atTwoThirds),
             qPrintable(atTwoThirds));
    // Only a little of the file ahead of the listener at any time.
    QVERIFY2(double(mostAhead) / rate < 0.6, qPrintable(QString::number(double(mostAhead) / rate)));
    QVERIFY(mostClips <= 8);
    QVERIFY(!rig.engine->isPlaying());
    QCOMPARE(rig.engine->clipsHeld(), 0);
    QCOMPARE(rig.play->framesAhead(), 0);
}

void TestPlayAlong::stoppingEndsTheSoundAndTheReading()
{
    Rig rig(8000);
    for (int i = 0; i < 150; ++i) // 3 s
        QVERIFY(rig.turn());
    const double readAtStop = rig.session->seconds();
    QVERIFY(readAtStop > 2.9);
    rig.play->stop();
    QVERIFY(!rig.engine->isPlaying());
    QVERIFY(!rig.turn());
    rig.turn(500);
    // Not a sample more read, and the engine let go of every block.
    QCOMPARE(rig.session->seconds(), readAtStop);
    QCOMPARE(rig.engine->clipsHeld(), 0);
    QCOMPARE(rig.play->framesAhead(), 0);
}

QTEST_GUILESS_MAIN(TestPlayAlong)
#include "tst_playalong.moc"
