// SPDX-License-Identifier: GPL-3.0-or-later
#include "audiodecoder.h"
#include "morsesignal.h"
#include "wavreader.h"

#include <QBuffer>
#include <QTest>

#include <cmath>
#include <limits>

using namespace vantrel::listening;
using vantrel::sending::readBack;
using vantrel::sending::readingAccuracy;

Q_DECLARE_METATYPE(SignalStyle)

namespace {

const QString kMessage = QStringLiteral("cq cq de bg1abc/p 73 paris? 5nn tu");

QString decode(const std::vector<float> &sound, double rate, double pitch = 0, qsizetype block = 4096)
{
    AudioDecoder decoder(rate, pitch);
    for (qsizetype at = 0; at < qsizetype(sound.size()); at += block)
        decoder.feed(sound.data() + at, std::min(block, qsizetype(sound.size()) - at));
    decoder.finish();
    return decoder.text();
}

QString withoutSpaces(QString s)
{
    s.remove(u' ');
    return s;
}

// How much of kMessage a reading got right, spaces left out.
double messageAccuracy(const QString &read)
{
    return readingAccuracy(withoutSpaces(readBack(kMessage)), withoutSpaces(read));
}

SignalStyle signalAt(double rate, double pitch, double wpm)
{
    SignalStyle s;
    s.sampleRate = rate;
    s.pitchHz = pitch;
    s.wpm = wpm;
    return s;
}

} // namespace

Q_DECLARE_METATYPE(WavEncoding)

class TestAudioDecoder : public QObject {
    Q_OBJECT
private slots:
    void readsEachTier_data();
    void readsEachTier();
    void fastKeyingInFading_data();
    void fastKeyingInFading();
    void reportsPitchSpeedAndNoise_data();
    void reportsPitchSpeedAndNoise();
    void givenPitchReadsOnlyThatSignal();
    void movesToAnotherSignalWhenItsOwnFallsQuiet();
    void deepNoiseAcrossSpeeds();
    void deepNoiseIsReadInPhaseWithTheTone_data();
    void deepNoiseIsReadInPhaseWithTheTone();
    void nothingFromTheNoiseBeforeTheMessage();
    void weakBlipsBesideTheMessageAreNotRead();
    void marksAndSpacesKeepTheirLengths_data();
    void marksAndSpacesKeepTheirLengths();
    void blockSizeDoesNotMatter();
    void nothingFromSilenceOrNoise();
    void confidenceFollowsTheNoise();
    void readsEveryWavEncoding_data();
    void readsEveryWavEncoding();
    void refusesBrokenWavs_data();
    void refusesBrokenWavs();
};

void TestAudioDecoder::readsEachTier_data()
{
    QTest::addColumn<SignalStyle>("style");
    QTest::addColumn<double>("least"); // accuracy, spaces left out

    QTest::newRow("clean, 8 kHz, 20 wpm") << signalAt(8000, 600, 20) << 1.0;
    QTest::newRow("clean, 48 kHz, 45 wpm") << signalAt(48000, 1000, 45) << 1.0;
    QTest::newRow("clean, 22 kHz, 6 wpm") << signalAt(22050, 350, 6) << 1.0;
    QTest::newRow("clean, 44 kHz, 60 wpm") << signalAt(44100, 800, 60) << 1.0;
    QTest::newRow("clean, 8 kHz, 5 wpm") << signalAt(8000, 500, 5) << 1.0;
    SignalStyle hand = signalAt(16000, 750, 18);
    hand.hand.jitter = 0.15;
    hand.hand.drift = 0.10;
    QTest::newRow("hand keying, 15 % jitter") << hand << 1.0;
    SignalStyle drifting = signalAt(11025, 500, 25);
    drifting.pitchDriftHz = 50;
    QTest::newRow("pitch drifting 50 Hz") << drifting << 1.0;
    SignalStyle second = signalAt(8000, 700, 22);
    second.interfererOffsetHz = 150;
    second.interfererWeakerDb = 6;
    QTest::newRow("second signal 150 Hz away, 6 dB weaker") << second << 1.0;
    // A dash broken for a moment reads as a dash, not as two dots: the
    // filter smooths the short breaks, the joining of marks the longer.
    SignalStyle broken = signalAt(8000, 600, 12);
    broken.breakInDashDots = 0.2;
    QTest::newRow("dashes broken for 0.2 dot, 12 wpm") << broken << 1.0;
    broken = signalAt(11025, 500, 30);
    broken.breakInDashDots = 0.4;
    QTest::newRow("dashes broken for 0.4 dot, 30 wpm") << broken << 1.0;
    broken = signalAt(48000, 900, 50);
    broken.breakInDashDots = 0.35;
    QTest::newRow("dashes broken for 0.35 dot, 50 wpm") << broken << 1.0;
    SignalStyle fading = signalAt(16000, 800, 20);
    fading.fadingDb = 10;
    fading.snrDb = 6;
    QTest::newRow("fading 10 dB, SNR +6 dB") << fading << 0.95;
    // A dot in a fade's trough after the strong marks before it: the
    // key-down threshold set from their level must not pass over it.
    SignalStyle trough = signalAt(44100, 419, 48.7);
    trough.fadingDb = 10;
    trough.snrDb = 6;
    QTest::newRow("fading 10 dB, SNR +6 dB, 49 wpm") << trough << 0.95;
    fading.wpm = 5.5;
    fading.pitchHz = 850;
    fading.sampleRate = 44100;
    QTest::newRow("fading 10 dB, SNR +6 dB, 5.5 wpm") << fading << 0.8;
    SignalStyle noisy = signalAt(8000, 650, 15);
    noisy.snrDb = 0;
    QTest::newRow("noise, SNR 0 dB") << noisy << 0.97;
    noisy.snrDb = -3;
    noisy.wpm = 35;
    QTest::newRow("noise, SNR -3 dB, 35 wpm") << noisy << 0.9;
    noisy.snrDb = -6;
    noisy.wpm = 12;
    QTest::newRow("noise, SNR -6 dB") << noisy << 0.85;
    // So slow that the stretch held back holds too few marks to judge the
    // windows by: the dot is still guessed from the few there are.
    SignalStyle slowNoisy = signalAt(22050, 740, 5.4);
    slowNoisy.snrDb = -6;
    QTest::newRow("noise, SNR -6 dB, 5.4 wpm") << slowNoisy << 0.8;
    noisy.snrDb = -9;
    noisy.wpm = 20;
    QTest::newRow("noise, SNR -9 dB") << noisy << 0.7;
    // Noise let through a window far too short can fit a short dot as well
    // as the marks fit the right one: the window that parts tone from noise
    // best is the matched one.
    SignalStyle deep = signalAt(44100, 900, 18);
    deep.snrDb = -9;
    QTest::newRow("noise, SNR -9 dB, 18 wpm") << deep << 0.6;
    // Fast keying this deep in noise is read only in part; what matters is
    // that the reading goes on: once the noise's level climbed onto a tone
    // the decision had not keyed, nothing after the first letter was read.
    noisy.wpm = 42;
    noisy.sampleRate = 11025;
    noisy.pitchHz = 595;
    QTest::newRow("noise, SNR -9 dB, 42 wpm") << noisy << 0.3;
}

// Each tier fails when its stage breaks: the rate reduction and the
// search (clean), the timing decoder (hand keying), the pitch following
// (drift), the matched filter (second signal), the level following
// (fading), the decision's thresholds and the window (noise), the joining
// of a mark broken for a moment (broken dashes).
void TestAudioDecoder::readsEachTier()
{
    QFETCH(SignalStyle, style);
    QFETCH(double, least);
    QRandomGenerator random(42);
    const std::vector<float> sound = renderMorse(kMessage, style, random);
    const QString read = decode(sound, style.sampleRate);
    const QString expected = readBack(kMessage);
    if (least >= 1) {
        QCOMPARE(read, expected);
    } else {
        const double accuracy = readingAccuracy(withoutSpaces(expected), withoutSpaces(read));
        QVERIFY2(accuracy >= least, qPrintable(QStringLiteral("%1: %2").arg(accuracy).arg(read)));
    }
}

void TestAudioDecoder::fastKeyingInFading_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a call and a report") << kMessage;
    QTest::newRow("eight seconds") << QStringLiteral("w7k, qq 108 dz8xqp ucdq");
}

// Fast keying whose first seconds hold a fade's trough: the marks keyed
// around the trough were once taken for too few for the right dot, the
// start guessed a dot twice too long and most of the text was lost. With
// the pitch given the same guess went wrong where the pitch found by the
// decoder, a hertz away, happened to escape it: a given pitch must read at
// least as well.
void TestAudioDecoder::fastKeyingInFading()
{
    QFETCH(QString, text);
    SignalStyle style = signalAt(44100, 554, 45);
    style.fadingDb = 10;
    style.snrDb = 6;
    QRandomGenerator random(42);
    const std::vector<float> sound = renderMorse(text, style, random);
    const QString expected = withoutSpaces(readBack(text));
    const QString found = decode(sound, style.sampleRate);
    const QString given = decode(sound, style.sampleRate, style.pitchHz);
    const double foundAccuracy = readingAccuracy(expected, withoutSpaces(found));
    const double givenAccuracy = readingAccuracy(expected, withoutSpaces(given));
    QVERIFY2(foundAccuracy >= 0.7, qPrintable(QStringLiteral("%1: %2").arg(foundAccuracy).arg(found)));
    QVERIFY2(givenAccuracy >= foundAccuracy,
             qPrintable(QStringLiteral("%1: %2").arg(givenAccuracy).arg(given)));
}

void TestAudioDecoder::reportsPitchSpeedAndNoise_data()
{
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("wpm");
    QTest::addColumn<double>("snr");

    QTest::newRow("SNR +10 dB") << 900.0 << 30.0 << 10.0;
    QTest::newRow("SNR 0 dB") << 420.0 << 15.0 << 0.0;
    // Digital silence between the marks: the most the estimate gives.
    QTest::newRow("no noise") << 700.0 << 20.0 << std::numeric_limits<double>::infinity();
}

void TestAudioDecoder::reportsPitchSpeedAndNoise()
{
    QFETCH(double, pitch);
    QFETCH(double, wpm);
    QFETCH(double, snr);
    SignalStyle style = signalAt(16000, pitch, wpm);
    style.snrDb = snr;
    QRandomGenerator random(7);
    const std::vector<float> sound = renderMorse(kMessage, style, random);
    AudioDecoder decoder(style.sampleRate);
    decoder.feed(sound.data(), qsizetype(sound.size()));
    decoder.finish();
    QVERIFY2(std::abs(decoder.pitchHz() - pitch) < 10, qPrintable(QString::number(decoder.pitchHz())));
    QVERIFY2(std::abs(decoder.wpm() - wpm) < 0.1 * wpm, qPrintable(QString::number(decoder.wpm())));
    // Digital silence between the marks gives the most the estimate says.
    const double expected = std::min(snr, AudioDecoder::kMostSnrDb);
    QVERIFY2(std::abs(decoder.snrDb() - expected) < 3, qPrintable(QString::number(decoder.snrDb())));
    QCOMPARE(decoder.durationSeconds(), double(sound.size()) / style.sampleRate);
}

void TestAudioDecoder::givenPitchReadsOnlyThatSignal()
{
    // Two stations 200 Hz apart, the second 8 dB weaker: by itself the
    // decoder reads the stronger; told the weaker's pitch, only the weaker.
    SignalStyle strong;
    strong.pitchHz = 600;
    strong.wpm = 20;
    SignalStyle weak = strong;
    weak.pitchHz = 800;
    weak.wpm = 16;
    QRandomGenerator random(3);
    const QString strongText = QStringLiteral("de bg1abc 599 k");
    const QString weakText = QStringLiteral("qrz de ja1xyz");
    std::vector<float> sound = renderMorse(strongText, strong, random);
    std::vector<float> other = renderMorse(weakText, weak, random);
    sound.resize(std::max(sound.size(), other.size()), 0.0f);
    for (std::size_t i = 0; i < other.size(); ++i)
        sound[i] += other[i] * float(std::pow(10.0, -8.0 / 20));
    QCOMPARE(decode(sound, strong.sampleRate), strongText);
    QCOMPARE(decode(sound, strong.sampleRate, 800), weakText);
}

void TestAudioDecoder::movesToAnotherSignalWhenItsOwnFallsQuiet()
{
    // One station signs off; after a pause another, at another pitch,
    // calls. Read by itself the decoder follows to the second; given the
    // first's pitch it stays there and reads nothing more.
    SignalStyle first = signalAt(11025, 550, 22);
    first.snrDb = 10;
    first.silenceAfterSeconds = 7;
    SignalStyle second = first;
    second.pitchHz = 950;
    second.wpm = 16;
    second.silenceBeforeSeconds = 0;
    QRandomGenerator random(21);
    const QString firstText = QStringLiteral("tu 73 de bg1abc");
    const QString secondText = QStringLiteral("cq cq de ja1xyz k");
    std::vector<float> sound = renderMorse(firstText, first, random);
    const std::vector<float> other = renderMorse(secondText, second, random);
    sound.insert(sound.end(), other.begin(), other.end());
    QCOMPARE(decode(sound, first.sampleRate), firstText + u' ' + secondText);
    QCOMPARE(decode(sound, first.sampleRate, first.pitchHz), firstText);
}

void TestAudioDecoder::deepNoiseAcrossSpeeds()
{
    // One message read right says little at -6 dB, where a stray mark or a
    // split dash here and there is the rule: the mean over a spread of
    // speeds and pitches does, and it falls when marks and spaces far
    // shorter than a dot are let through.
    const double speeds[] = {10, 16, 22, 28, 34, 40, 46};
    double sum = 0;
    for (int i = 0; i < int(std::size(speeds)); ++i) {
        SignalStyle style = signalAt(11025, 400 + 100 * i, speeds[i]);
        style.snrDb = -6;
        QRandomGenerator random(quint32(100 + i));
        const std::vector<float> sound = renderMorse(kMessage, style, random);
        sum += messageAccuracy(decode(sound, style.sampleRate));
    }
    const double mean = sum / double(std::size(speeds));
    QVERIFY2(mean >= 0.85, qPrintable(QString::number(mean)));
}

void TestAudioDecoder::deepNoiseIsReadInPhaseWithTheTone_data()
{
    QTest::addColumn<bool>("phaseRestarts");
    QTest::addColumn<double>("snrDb");
    QTest::addColumn<double>("least"); // the mean accuracy, spaces left out

    // A transmitter's tone keeps its phase from mark to mark: read in phase
    // with it, half the noise drops out of the level.
    QTest::newRow("phase running on, -9 dB") << false << -9.0 << 0.72;
    // A practice oscillator switched by the key starts each mark at a phase
    // of its own: nothing must be lost by looking for one phase there.
    QTest::newRow("phase restarting at every mark, -6 dB") << true << -6.0 << 0.97;
}

void TestAudioDecoder::deepNoiseIsReadInPhaseWithTheTone()
{
    QFETCH(bool, phaseRestarts);
    QFETCH(double, snrDb);
    QFETCH(double, least);
    const double speeds[] = {12, 18, 24, 30};
    double sum = 0;
    int count = 0;
    QStringList reads;
    for (int i = 0; i < int(std::size(speeds)); ++i) {
        for (quint32 seed = 1; seed <= 3; ++seed) {
            SignalStyle style = signalAt(16000, 450 + 150 * i, speeds[i]);
            style.snrDb = snrDb;
            style.phaseRestartsEachMark = phaseRestarts;
            QRandomGenerator random(seed + 40);
            const QString read = decode(renderMorse(kMessage, style, random), style.sampleRate);
            sum += messageAccuracy(read);
            ++count;
            reads << read;
        }
    }
    const double mean = sum / count;
    QVERIFY2(mean >= least, qPrintable(QString::number(mean) + u'\n' + reads.join(u'\n')));
}

void TestAudioDecoder::nothingFromTheNoiseBeforeTheMessage()
{
    // A recording starts with some noise before the first mark, and no
    // stray character may come of it, least of all from the stream's
    // first buckets, where a mean over the few there are lets through far
    // more noise than the full window does. A stray mark there also pulls
    // the tone's level down, and with it the reading of what follows.
    const double speeds[] = {12, 18, 24, 30};
    int stray = 0;
    QStringList reads;
    for (int i = 0; i < int(std::size(speeds)); ++i) {
        for (quint32 seed = 1; seed <= 3; ++seed) {
            SignalStyle style = signalAt(16000, 500 + 150 * i, speeds[i]);
            style.snrDb = -3;
            style.silenceBeforeSeconds = 0.5;
            QRandomGenerator random(seed);
            const std::vector<float> sound = renderMorse(kMessage, style, random);
            AudioDecoder decoder(style.sampleRate);
            decoder.feed(sound.data(), qsizetype(sound.size()));
            decoder.finish();
            const double dotMs = 1200 / style.wpm;
            for (const HeardCharacter &c : decoder.takeCharacters())
                stray += c.startMs < 1000 * style.silenceBeforeSeconds - dotMs;
            reads << decoder.text();
        }
    }
    QVERIFY2(stray == 0, qPrintable(QString::number(stray) + u'\n' + reads.join(u'\n')));
}

void TestAudioDecoder::weakBlipsBesideTheMessageAreNotRead()
{
    // In deep noise the noise before and after a message keys a weak mark
    // now and then, a word space from the text: it is not read as a word
    // of one e or t.
    auto lone = [](const QString &word) { return word == u"e" || word == u"t"; };
    int stray = 0;
    QStringList reads;
    for (int i = 0; i < 3; ++i) {
        for (quint32 seed = 1; seed <= 4; ++seed) {
            SignalStyle style = signalAt(11025, 450 + 150 * i, 14 + 7 * i);
            style.snrDb = -6;
            style.silenceBeforeSeconds = 1.0;
            style.silenceAfterSeconds = 1.0;
            QRandomGenerator random(seed + 10);
            const QString read = decode(renderMorse(kMessage, style, random), style.sampleRate);
            const QStringList words = read.split(u' ');
            stray += int(lone(words.first())) + int(lone(words.last()));
            reads << read;
        }
    }
    QVERIFY2(stray == 0, qPrintable(QString::number(stray) + u'\n' + reads.join(u'\n')));
}

void TestAudioDecoder::marksAndSpacesKeepTheirLengths_data()
{
    QTest::addColumn<double>("wpm");
    QTest::addColumn<double>("snrDb");
    QTest::addColumn<double>("fadingDb");
    QTest::newRow("noise, SNR -3 dB, 25 wpm") << 25.0 << -3.0 << 0.0;
    QTest::newRow("noise, SNR -6 dB, 18 wpm") << 18.0 << -6.0 << 0.0;
    QTest::newRow("fading 10 dB, SNR +6 dB, 30 wpm") << 30.0 << 6.0 << 10.0;
}

// The filter and the thresholds take off each mark what they add to the
// spaces around it, and more as a fade sets in: the timing decoder, which
// allows spaces only so much longer than marks, then splits characters.
// The marks handed on have a dot's length again, and the spaces inside a
// character as much.
void TestAudioDecoder::marksAndSpacesKeepTheirLengths()
{
    QFETCH(double, wpm);
    QFETCH(double, snrDb);
    QFETCH(double, fadingDb);
    SignalStyle style = signalAt(16000, 650, wpm);
    style.snrDb = snrDb;
    style.fadingDb = fadingDb;
    QRandomGenerator random(7);
    const QString text = QStringLiteral("paris paris 5nn tu 73 hi hi es 599 ur rst ok");
    const std::vector<float> sound = renderMorse(text, style, random);
    AudioDecoder decoder(style.sampleRate);
    vantrel::sending::Marks marks;
    decoder.setMarkListener([&](const vantrel::sending::Mark &m) { marks.push_back(m); });
    decoder.feed(sound.data(), qsizetype(sound.size()));
    decoder.finish();
    const double dotMs = 1200 / wpm;
    std::vector<double> dots, spaces;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].length() < 2 * dotMs)
            dots.push_back(marks[i].length());
        if (i > 0 && marks[i].downMs - marks[i - 1].upMs < 2 * dotMs)
            spaces.push_back(marks[i].downMs - marks[i - 1].upMs);
    }
    QVERIFY(dots.size() > 20 && spaces.size() > 20);
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + qsizetype(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double dot = median(dots) / dotMs, space = median(spaces) / dotMs;
    const QString lengths = QStringLiteral("dot %1, space %2 of a dot").arg(dot).arg(space);
    QVERIFY2(dot > 0.75 && dot < 1.3 && space > 0.75 && space < 1.3, qPrintable(lengths));
    QVERIFY2(space < 1.15 * dot, qPrintable(lengths));
}

void TestAudioDecoder::blockSizeDoesNotMatter()
{
    SignalStyle style;
    style.sampleRate = 11025;
    style.snrDb = 3;
    QRandomGenerator random(9);
    const std::vector<float> sound = renderMorse(QStringLiteral("vvv de bg1abc"), style, random);
    const QString whole = decode(sound, style.sampleRate, 0, qsizetype(sound.size()));
    QCOMPARE(whole, QStringLiteral("vvv de bg1abc"));
    QCOMPARE(decode(sound, style.sampleRate, 0, 1), whole);
    QCOMPARE(decode(sound, style.sampleRate, 0, 333), whole);
}

void TestAudioDecoder::nothingFromSilenceOrNoise()
{
    const std::vector<float> silence(48000 * 3, 0.0f);
    AudioDecoder quiet(48000);
    quiet.feed(silence.data(), qsizetype(silence.size()));
    quiet.finish();
    QCOMPARE(quiet.text(), QString());
    QVERIFY(!quiet.locked());

    // Band noise alone: no tone stands out of it.
    SignalStyle style;
    style.snrDb = 0;
    QRandomGenerator random(1);
    const std::vector<float> noise = renderMorse(QString(), style, random);
    std::vector<float> longer;
    for (int i = 0; i < 8; ++i)
        longer.insert(longer.end(), noise.begin(), noise.end());
    AudioDecoder hiss(style.sampleRate);
    hiss.feed(longer.data(), qsizetype(longer.size()));
    hiss.finish();
    QCOMPARE(hiss.text(), QString());

    AudioDecoder nothing(8000);
    nothing.finish();
    QCOMPARE(nothing.text(), QString());
    QCOMPARE(nothing.durationSeconds(), 0.0);
}

void TestAudioDecoder::confidenceFollowsTheNoise()
{
    auto meanConfidence = [](double snr) {
        SignalStyle style;
        style.snrDb = snr;
        style.wpm = 18;
        QRandomGenerator random(5);
        const std::vector<float> sound = renderMorse(kMessage, style, random);
        AudioDecoder decoder(style.sampleRate);
        decoder.feed(sound.data(), qsizetype(sound.size()));
        decoder.finish();
        const std::vector<HeardCharacter> characters = decoder.takeCharacters();
        double sum = 0;
        for (const HeardCharacter &c : characters) {
            if (c.confidence < 0 || c.confidence > 1)
                return -1.0;
            sum += c.confidence;
        }
        return characters.empty() ? -1.0 : sum / double(characters.size());
    };
    const double clean = meanConfidence(30);
    const double noisy = meanConfidence(-6);
    QVERIFY2(clean > 0.9, qPrintable(QString::number(clean)));
    QVERIFY2(noisy >= 0 && noisy < clean - 0.2, qPrintable(QString::number(noisy)));
}

void TestAudioDecoder::readsEveryWavEncoding_data()
{
    QTest::addColumn<WavEncoding>("encoding");
    QTest::addColumn<int>("channels");
    QTest::addColumn<double>("step"); // the encoding's quantum

    QTest::newRow("8-bit mono") << WavEncoding::Pcm8 << 1 << 1.0 / 127;
    QTest::newRow("16-bit mono") << WavEncoding::Pcm16 << 1 << 1.0 / 32767;
    QTest::newRow("24-bit stereo") << WavEncoding::Pcm24 << 2 << 1.0 / 8388607;
    QTest::newRow("32-bit mono") << WavEncoding::Pcm32 << 1 << 1e-7;
    QTest::newRow("float stereo") << WavEncoding::Float32 << 2 << 1e-7;
}

void TestAudioDecoder::readsEveryWavEncoding()
{
    QFETCH(WavEncoding, encoding);
    QFETCH(int, channels);
    QFETCH(double, step);
    SignalStyle style;
    style.sampleRate = 12000;
    QRandomGenerator random(2);
    const std::vector<float> sound = renderMorse(QStringLiteral("test 73"), style, random);
    QByteArray bytes = wavFile(sound, style.sampleRate, encoding, channels);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    WavReader reader(&buffer);
    QVERIFY2(reader.open(), qPrintable(reader.error()));
    QCOMPARE(reader.sampleRate(), 12000);
    QCOMPARE(reader.channels(), channels);
    std::vector<float> read;
    for (std::vector<float> block; !(block = reader.read(1000)).empty();)
        read.insert(read.end(), block.begin(), block.end());
    QCOMPARE(reader.error(), QString());
    QCOMPARE(read.size(), sound.size());
    double worst = 0;
    for (std::size_t i = 0; i < read.size(); ++i)
        worst = std::max(worst, double(std::abs(read[i] - sound[i])));
    QVERIFY2(worst <= step, qPrintable(QString::number(worst)));
    QCOMPARE(decode(read, 12000), QStringLiteral("test 73"));
}

void TestAudioDecoder::refusesBrokenWavs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // the start of the message

    const std::vector<float> tone(1000, 0.25f);
    const QByteArray good = wavFile(tone, 8000, WavEncoding::Pcm16);
    QTest::newRow("not a WAV") << QByteArray("hello, this is plain text\n") << "not a WAV file";
    QTest::newRow("empty") << QByteArray() << "not a WAV file";
    QTest::newRow("samples cut off") << good.left(good.size() - 100) << "truncated";
    QTest::newRow("header cut off") << good.left(30) << "truncated";
    QByteArray adpcm = good;
    adpcm[20] = 2; // format 2: ADPCM
    QTest::newRow("ADPCM") << adpcm << "unsupported encoding";
    QByteArray twelveBits = good;
    twelveBits[34] = 12;
    QTest::newRow("12-bit PCM") << twelveBits << "unsupported encoding";
    const QByteArray slow = wavFile(tone, 4000, WavEncoding::Pcm16);
    QTest::newRow("4 kHz") << slow << "unsupported sample rate";
}

void TestAudioDecoder::refusesBrokenWavs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    WavReader reader(&buffer);
    bool refused = !reader.open();
    while (!refused && !reader.read(300).empty()) {
    }
    refused = refused || !reader.error().isEmpty();
    QVERIFY(refused);
    QVERIFY2(reader.error().startsWith(error), qPrintable(reader.error()));
}

QTEST_GUILESS_MAIN(TestAudioDecoder)
#include "tst_audiodecoder.moc"
