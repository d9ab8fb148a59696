// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder.h"
#include "handkeying.h"
#include "listensession.h"
#include "morsesignal.h"

#include <QTest>

#include <cmath>

using namespace vantrel::listening;
using vantrel::sending::keyByHand;

namespace {

struct Heard {
    QString text;
    double atMs; // of the stream, when it came out
    double startMs;
};

// Feeds the sound in 10 ms blocks, as live input comes, noting when each
// character comes out.
std::vector<Heard> listen(ListenSession &session, const std::vector<float> &sound, qsizetype from = 0,
                          qsizetype to = -1)
{
    if (to < 0)
        to = qsizetype(sound.size());
    const auto block = qsizetype(session.sampleRate() / 100);
    std::vector<Heard> out;
    for (qsizetype at = from; at < to; at += block) {
        session.feed(sound.data() + at, std::min(block, to - at));
        for (const HeardCharacter &c : session.takeCharacters())
            out.push_back({c.text, session.seconds() * 1000, c.startMs});
    }
    return out;
}

QString textOf(const std::vector<Heard> &heard)
{
    QString s;
    for (const Heard &h : heard)
        s += h.text;
    return s;
}

std::vector<float> mixed(std::vector<float> a, const std::vector<float> &b, double bWeakerDb)
{
    a.resize(std::max(a.size(), b.size()), 0.0f);
    for (std::size_t i = 0; i < b.size(); ++i)
        a[i] += b[i] * float(std::pow(10.0, -bWeakerDb / 20));
    return a;
}

} // namespace

class TestListenSession : public QObject {
    Q_OBJECT
private slots:
    void liveCharactersComeWithinADotAndALittle_data()
    {
        QTest::addColumn<double>("wpm");
        QTest::addColumn<double>("rate");
        QTest::newRow("12 wpm, 8 kHz") << 12.0 << 8000.0;
        QTest::newRow("20 wpm, 48 kHz") << 20.0 << 48000.0;
        QTest::newRow("35 wpm, 16 kHz") << 35.0 << 16000.0;
    }

    // Counted in stream time, from the end of each character's last tone to
    // the moment the session gives it out. The characters of the first
    // marks wait while the timing decoder finds the speed, and those in the
    // stretch held back while the tone is searched for wait for its end;
    // after them, no
    // character waits for the next one, and the last of a word not for the
    // word's space.
    void liveCharactersComeWithinADotAndALittle()
    {
        QFETCH(double, wpm);
        QFETCH(double, rate);
        const QString text = QStringLiteral("vvv cq de bg1abc test 73");
        SignalStyle style;
        style.sampleRate = rate;
        style.wpm = wpm;
        style.silenceAfterSeconds = 1.0;
        QRandomGenerator random(5);
        const auto marks = keyByHand(text, wpm, style.hand, random, style.silenceBeforeSeconds * 1000);
        const double dotMs = 1200 / wpm;
        std::vector<double> characterEnds;
        std::vector<std::size_t> marksSoFar; // at each character's end
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (i + 1 == marks.size() || marks[i + 1].downMs - marks[i].upMs > 2 * dotMs) {
                characterEnds.push_back(marks[i].upMs);
                marksSoFar.push_back(i + 1);
            }
        }
        QRandomGenerator again(5);
        const std::vector<float> sound = renderMorse(text, style, again);

        ListenSession session(rate, true);
        const std::vector<Heard> heard = listen(session, sound);
        QCOMPARE(textOf(heard), QString(text).remove(u' '));
        QCOMPARE(heard.size(), characterEnds.size());
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (marksSoFar[i] <= std::size_t(vantrel::sending::Decoder::kSettleMarks)
                || characterEnds[i] <= AudioDecoder::kHoldBackSeconds * 1000)
                continue;
            const double waited = heard[i].atMs - characterEnds[i];
            QVERIFY2(
                waited <= dotMs + 150,
                qPrintable(QStringLiteral("'%1' (#%2) after %3 ms").arg(heard[i].text).arg(i).arg(waited)));
        }

        // Read from a file, the same sound gives the same text.
        ListenSession file(rate, false);
        file.feed(sound.data(), qsizetype(sound.size()));
        file.finish();
        QString fromFile;
        for (const HeardCharacter &c : file.takeCharacters())
            fromFile += c.text;
        QCOMPARE(fromFile, textOf(heard));
    }

    // Picking another signal reads it from then on; the text before stays,
    // and times go on counting from the start of the stream.
    void pickingAPitchSwitchesSignal()
    {
        SignalStyle strong;
        strong.pitchHz = 600;
        strong.silenceAfterSeconds = 0.5;
        QRandomGenerator random(3);
        const std::vector<float> first = renderMorse(QStringLiteral("de bg1abc"), strong, random);
        SignalStyle weak = strong;
        weak.pitchHz = 900;
        weak.wpm = 16;
        const std::vector<float> second = renderMorse(QStringLiteral("qrz ja1xyz"), weak, random);
        // The strong station stops; the weak one is heard on alone.
        std::vector<float> sound = first;
        for (float s : second)
            sound.push_back(s * 0.5f);

        // Left alone, the session gives up the strong station once it has
        // been quiet a while, and moves to the one left.
        ListenSession moves(strong.sampleRate, true);
        QString moved = textOf(listen(moves, sound));
        moves.finish();
        for (const HeardCharacter &c : moves.takeCharacters())
            moved += c.text;
        QVERIFY2(moved.startsWith(QStringLiteral("debg1abc")), qPrintable(moved));
        QVERIFY2(std::abs(moves.pitchHz() - 900) < 15, qPrintable(QString::number(moves.pitchHz())));

        ListenSession picks(strong.sampleRate, true);
        std::vector<Heard> heard = listen(picks, sound, 0, qsizetype(first.size()));
        const double pickedAtMs = picks.seconds() * 1000;
        picks.pickPitch(900);
        const std::vector<Heard> after = listen(picks, sound, qsizetype(first.size()));
        picks.finish();
        heard.insert(heard.end(), after.begin(), after.end());
        for (const HeardCharacter &c : picks.takeCharacters())
            heard.push_back({c.text, picks.seconds() * 1000, c.startMs});
        QCOMPARE(textOf(heard), QStringLiteral("debg1abcqrzja1xyz"));
        QVERIFY(std::abs(picks.pitchHz() - 900) < 15);
        QVERIFY(heard.back().startMs > pickedAtMs);
        QVERIFY(heard.front().startMs < pickedAtMs);
    }

    // Next to a stronger one, a signal picked by its pitch is the one read.
    void pickedWeakerSignalIsRead()
    {
        SignalStyle strong;
        strong.pitchHz = 600;
        SignalStyle weak = strong;
        weak.pitchHz = 800;
        weak.wpm = 16;
        QRandomGenerator random(4);
        const std::vector<float> sound = mixed(renderMorse(QStringLiteral("de bg1abc 599 k"), strong, random),
                                               renderMorse(QStringLiteral("qrz de ja1xyz"), weak, random), 8);
        ListenSession session(strong.sampleRate, true);
        session.pickPitch(800);
        QString read = textOf(listen(session, sound));
        session.finish();
        for (const HeardCharacter &c : session.takeCharacters())
            read += c.text;
        QCOMPARE(read, QStringLiteral("qrzdeja1xyz"));
    }
};

QTEST_APPLESS_MAIN(TestListenSession)
#include "tst_listensession.moc"
