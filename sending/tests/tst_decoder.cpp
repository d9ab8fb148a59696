// SPDX-License-Identifier: GPL-3.0-or-later
#include "alphabet.h"
#include "decoder.h"
#include "diagnostics.h"
#include "handkeying.h"

#include <QTest>

#include <algorithm>

using namespace vantrel::sending;

namespace {

struct Reading {
    QString text;
    Diagnostics diagnostics;
    std::vector<ReadMark> marks;
    std::vector<ReadCharacter> characters;
};

Reading readAll(const Marks &marks, double hint = 0)
{
    Decoder decoder(hint);
    for (const Mark &m : marks)
        decoder.add(m);
    decoder.finish();
    return Reading{decoder.text(), diagnose(decoder.marks(), decoder.characters()), decoder.marks(),
                   decoder.characters()};
}

// Marks at exact lengths from a code written with '.' '-', ' ' between
// characters and '/' between words.
Marks exact(const QString &code, double dot)
{
    Marks marks;
    double t = 0;
    double space = 0;
    for (const QChar c : code) {
        if (c == u' ') {
            space = 3 * dot;
        } else if (c == u'/') {
            space = 7 * dot;
        } else {
            t += marks.empty() ? 0 : space;
            const double length = c == u'-' ? 3 * dot : dot;
            marks.push_back(Mark{t, t + length});
            t += length;
            space = dot;
        }
    }
    return marks;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestDecoder : public QObject {
    Q_OBJECT
private slots:
    void readsHandKeying_data();
    void readsHandKeying();
    void ambiguousMarks_data();
    void ambiguousMarks();
    void aStartOfDashesWithItsDotClippedShort();
    void spacesHoldAtHighJitter_data();
    void spacesHoldAtHighJitter();
    void followsASpeedChange();
    void readsLiveAsTheKeyRests();
    void aStreamKeepsOnlyWhatIsUnread();
    void badMarksGiveADefinedReading();
    void cleanKeyingHasNoFaults();
    void plantedFaults_data();
    void plantedFaults();
    void faultsSayWhere();
    void describesInChinese();
};

void TestDecoder::readsHandKeying_data()
{
    QTest::addColumn<double>("wpm");
    QTest::addColumn<double>("jitter");
    QTest::addColumn<double>("drift");
    QTest::addColumn<double>("hint");
    QTest::addColumn<bool>("learner");

    QTest::newRow("5 wpm, slowing") << 5.0 << 0.10 << 0.10 << 0.0 << false;
    QTest::newRow("12 wpm, speeding up") << 12.0 << 0.10 << -0.10 << 0.0 << false;
    QTest::newRow("25 wpm, wrong hint") << 25.0 << 0.10 << 0.10 << 8.0 << false;
    QTest::newRow("40 wpm, speeding up") << 40.0 << 0.10 << -0.10 << 0.0 << false;
    QTest::newRow("15 wpm, learner's proportions") << 15.0 << 0.10 << 0.10 << 0.0 << true;
    QTest::newRow("30 wpm, 15 % jitter") << 30.0 << 0.15 << -0.10 << 0.0 << false;
}

// Random text over the whole alphabet, many messages a row: at least 98 %
// of every row read right, as a learner's copy would be scored.
void TestDecoder::readsHandKeying()
{
    QFETCH(double, wpm);
    QFETCH(double, jitter);
    QFETCH(double, drift);
    QFETCH(double, hint);
    QFETCH(bool, learner);
    QRandomGenerator random(quint32(wpm * 1000 + jitter * 100));
    HandStyle hand;
    if (learner) {
        hand.dash = 2.5;
        hand.characterGap = 2.4;
        hand.wordGap = 5;
    }
    hand.jitter = jitter;
    hand.drift = drift;
    double sent = 0, wrong = 0;
    for (int i = 0; i < 30; ++i) {
        const QString text = randomMorseText(8, random);
        const QString expected = readBack(text);
        const Reading reading = readAll(keyByHand(text, wpm, hand, random, 1e6 * i), hint);
        const double accuracy = readingAccuracy(expected, reading.text);
        sent += expected.size();
        wrong += (1 - accuracy) * expected.size();
    }
    const double accuracy = 1 - wrong / sent;
    QVERIFY2(accuracy >= 0.98, qPrintable(QString::number(accuracy)));
}

void TestDecoder::ambiguousMarks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("dot");
    QTest::addColumn<double>("hint");
    QTest::addColumn<QString>("text");

    // Alike marks are told apart by the spaces inside characters...
    QTest::newRow("all dots") << "..... ...." << 100.0 << 0.0 << "5h";
    QTest::newRow("all dashes") << "----- --" << 40.0 << 0.0 << "0m";
    QTest::newRow("dots between words") << "./././." << 60.0 << 0.0 << "e e e e";
    // ...and when there are none that could be either, by the hint.
    QTest::newRow("dashes as dots without a hint") << "- - -" << 60.0 << 0.0 << "s";
    QTest::newRow("dashes with a hint") << "- - -" << 60.0 << 20.0 << "ttt";
    QTest::newRow("one long mark") << "-" << 60.0 << 0.0 << "t";
    QTest::newRow("one short mark") << "." << 60.0 << 0.0 << "e";
    QTest::newRow("prosigns and shared codes")
        << ".-.-./...-.-/-...-/...---..." << 50.0 << 0.0 << "+ <SK> = <SOS>";
    QTest::newRow("no such code") << "........ -" << 50.0 << 0.0 << "*t";
}

void TestDecoder::ambiguousMarks()
{
    QFETCH(QString, code);
    QFETCH(double, dot);
    QFETCH(double, hint);
    QFETCH(QString, text);
    QCOMPARE(readAll(exact(code, dot), hint).text, text);
}

void TestDecoder::aStartOfDashesWithItsDotClippedShort()
{
    // "100 f" at 19 WPM (a dot of 63 ms) as the audio decoder heard it
    // through noise: the one dot of "100" came out 48 ms long, and a blip
    // in the word space looks like a second short dot. Taken from those two
    // alone, the dot made the spaces inside the characters (about 80 ms)
    // read as spaces between them: "etttt ttttt ttttt".
    const Marks heard = {{306, 355},   {435, 610},   {687, 857},   {939, 1112},  {1197, 1370},
                         {1575, 1761}, {1826, 2000}, {2090, 2257}, {2343, 2504}, {2582, 2759},
                         {2970, 3150}, {3221, 3390}, {3473, 3627}, {3726, 3894}, {3978, 4162},
                         {4474, 4517}, {4600, 4668}, {4734, 4785}, {4864, 5048}, {5120, 5168}};
    const QString text = readAll(heard).text;
    QVERIFY2(text.startsWith(u"100 "), qPrintable(text));
}

void TestDecoder::spacesHoldAtHighJitter_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("words");
    QTest::addColumn<double>("wpm");
    QTest::addColumn<double>("drift");

    // Generated messages at 20 % jitter whose dots and dashes were all read
    // right while their spaces were not: one read "=" as "teea", the other
    // split every character into a word of its own.
    QTest::newRow("one sign, 25 wpm") << quint32(1076) << 1 << 25.0 << -0.10;
    QTest::newRow("three words, 10 wpm") << quint32(2873) << 3 << 10.0 << 0.10;
}

// Jitter wide enough that one space inside a character may be 1.5 times
// the next: the spaces must still be told apart by the marks' dot.
void TestDecoder::spacesHoldAtHighJitter()
{
    QFETCH(quint32, seed);
    QFETCH(int, words);
    QFETCH(double, wpm);
    QFETCH(double, drift);
    QRandomGenerator random(seed);
    const QString text = randomMorseText(words, random);
    HandStyle hand;
    hand.jitter = 0.20;
    hand.drift = drift;
    const Reading r = readAll(keyByHand(text, wpm, hand, random));
    QString code;
    for (const auto &token : vantrel::morse::tokenize(text))
        code += token.code;
    QString read;
    for (const ReadMark &m : r.marks)
        read += m.element == Element::Dash ? u'-' : u'.';
    QCOMPARE(read, code);
    QCOMPARE(r.text, readBack(text));
}

void TestDecoder::followsASpeedChange()
{
    // Twelve words at 12 WPM, then twelve at 20 WPM with no pause between:
    // the reading settles on the new speed within a few characters.
    QRandomGenerator random(7);
    HandStyle hand;
    hand.jitter = 0.05;
    const QString slow = randomMorseText(12, random);
    const QString fast = randomMorseText(12, random);
    Marks marks = keyByHand(slow, 12, hand, random);
    const Marks second = keyByHand(fast, 20, hand, random, marks.back().upMs + 7 * 100);
    marks.insert(marks.end(), second.begin(), second.end());
    const QString expected = readBack(slow) + u' ' + readBack(fast);
    const QString read = readAll(marks).text;
    QVERIFY2(readingAccuracy(expected, read) >= 0.95, qPrintable(read + u'\n' + expected));
    // The last words are read exactly.
    QCOMPARE(read.right(20), expected.right(20));
}

void TestDecoder::readsLiveAsTheKeyRests()
{
    Decoder decoder(20);
    const Marks marks = exact(QStringLiteral("-.-./--.-"), 60);
    for (std::size_t i = 0; i < 4; ++i)
        decoder.add(marks[i]);
    const double lastUp = marks[3].upMs;
    QCOMPARE(decoder.text(), QString());
    QCOMPARE(decoder.pendingCode(), QStringLiteral("-.-."));
    decoder.idleUntil(lastUp + 60); // an element space: more may follow
    QCOMPARE(decoder.text(), QString());
    decoder.idleUntil(lastUp + 200); // a character space
    QCOMPARE(decoder.text(), QStringLiteral("c"));
    QVERIFY(!decoder.wordSpacePending());
    decoder.idleUntil(lastUp + 450); // a word space
    QVERIFY(decoder.wordSpacePending());
    for (std::size_t i = 4; i < marks.size(); ++i)
        decoder.add(marks[i]);
    QVERIFY(!decoder.wordSpacePending());
    decoder.finish();
    QCOMPARE(decoder.text(), QStringLiteral("c q"));
    QCOMPARE(decoder.characters().back().firstMark, qsizetype(4));
    QCOMPARE(decoder.characters().back().markCount, qsizetype(4));
}

void TestDecoder::aStreamKeepsOnlyWhatIsUnread()
{
    // A long run read as a stream, forgetting each character once taken,
    // reads the same as one kept whole, holds a few marks at any time, and
    // its characters still point at their own marks.
    QRandomGenerator random(11);
    HandStyle hand;
    hand.jitter = 0.1;
    const QString text = randomMorseText(150, random);
    const Marks marks = keyByHand(text, 25, hand, random);
    const QString whole = readAll(marks).text;

    Decoder stream;
    QString read;
    qsizetype taken = 0;
    std::size_t mostKept = 0;
    auto take = [&] {
        for (; taken < stream.characterCount(); ++taken) {
            const ReadCharacter &c = stream.characters()[std::size_t(taken - stream.characterOffset())];
            QCOMPARE(stream.marks()[std::size_t(c.firstMark - stream.markOffset())].character, taken);
            if (c.wordBefore && !read.isEmpty())
                read += u' ';
            read += c.text;
        }
        stream.forgetBefore(taken);
    };
    for (const Mark &m : marks) {
        stream.add(m);
        if (stream.markCount() > Decoder::kSettleMarks)
            take();
        mostKept = std::max(mostKept, stream.marks().size());
    }
    stream.finish();
    take();
    QCOMPARE(read, whole);
    QCOMPARE(stream.markCount(), qsizetype(marks.size()));
    QVERIFY2(mostKept <= 2 * std::size_t(Decoder::kSettleMarks), qPrintable(QString::number(mostKept)));
}

void TestDecoder::badMarksGiveADefinedReading()
{
    // Zero-length, overlapping and backwards marks: each is clamped to
    // follow the one before, nothing is dropped, nothing crashes.
    const Marks marks{{0, 60}, {50, 50}, {40, 30}, {300, 480}, {-5, 10}};
    Decoder decoder;
    for (const Mark &m : marks)
        decoder.add(m);
    decoder.finish();
    QCOMPARE(decoder.marks().size(), marks.size());
    for (std::size_t i = 1; i < decoder.marks().size(); ++i)
        QVERIFY(decoder.marks()[i].mark.downMs >= decoder.marks()[i - 1].mark.upMs);
    // Zero-length marks are the shortest there are: dots beside the 60 ms
    // mark, which is a dash like the 180 ms one, and the long silence before
    // that parts two words.
    QCOMPARE(decoder.text(), QStringLiteral("d n"));
    const Diagnostics d = diagnose(decoder.marks(), decoder.characters());
    QCOMPARE(d.marks, 5);

    Decoder empty;
    empty.finish();
    QCOMPARE(empty.text(), QString());
    QCOMPARE(diagnose(empty.marks(), empty.characters()).score(), 0);
}

void TestDecoder::cleanKeyingHasNoFaults()
{
    // Hand keying with all the wobble a good sender has: no fault named,
    // full score, figures close to the speed keyed.
    QRandomGenerator random(11);
    HandStyle hand;
    hand.jitter = 0.10;
    hand.drift = 0.10;
    const QString text = randomMorseText(20, random);
    const Reading r = readAll(keyByHand(text, 18, hand, random));
    for (int f = 0; f < kFaultCount; ++f)
        QVERIFY2(r.diagnostics.faults[std::size_t(f)].count == 0, qPrintable(faultName(Fault(f))));
    QCOMPARE(r.diagnostics.score(), 100);
    QVERIFY(qAbs(r.diagnostics.wpm - 18) < 2);
    QVERIFY(qAbs(r.diagnostics.dashDotRatio - 3) < 0.2);
    QVERIFY(qAbs(r.diagnostics.characterGapUnits - 3) < 0.3);
    QVERIFY(qAbs(r.diagnostics.wordGapUnits - 7) < 0.7);
}

void TestDecoder::plantedFaults_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<HandStyle>("hand");
    QTest::addColumn<double>("mean"); // the offending lengths' mean, in dots

    auto with = [](auto change) {
        HandStyle h;
        h.jitter = 0.05;
        change(h);
        return h;
    };
    QTest::newRow("dot_long") << Fault::DotLong << with([](HandStyle &h) { h.dot = 1.6; }) << 1.6;
    QTest::newRow("dot_short") << Fault::DotShort << with([](HandStyle &h) { h.dot = 0.5; }) << 0.5;
    QTest::newRow("dash_short") << Fault::DashShort << with([](HandStyle &h) { h.dash = 2.2; }) << 2.2;
    QTest::newRow("dash_long") << Fault::DashLong << with([](HandStyle &h) { h.dash = 4.6; }) << 4.6;
    QTest::newRow("element_gap_long")
        << Fault::ElementGapLong << with([](HandStyle &h) { h.elementGap = 1.8; }) << 1.8;
    QTest::newRow("char_gap_short") << Fault::CharacterGapShort
                                    << with([](HandStyle &h) { h.characterGap = 2.0; }) << 2.0;
    QTest::newRow("word_gap_short") << Fault::WordGapShort << with([](HandStyle &h) { h.wordGap = 4.8; })
                                    << 4.8;
    QTest::newRow("speed_unsteady") << Fault::SpeedUnsteady << with([](HandStyle &h) { h.drift = 0.5; })
                                    << 0.29;
}

// Each fault planted alone in a hand that is otherwise good: it is named
// for most of the places it was planted, its size is measured, and no other
// fault is named.
void TestDecoder::plantedFaults()
{
    QFETCH(Fault, fault);
    QFETCH(HandStyle, hand);
    QFETCH(double, mean);
    QRandomGenerator random(quint32(fault) + 3);
    const QString text = randomMorseText(16, random);
    const Reading r = readAll(keyByHand(text, 16, hand, random));
    QCOMPARE(r.text, readBack(text));
    const Diagnostics &d = r.diagnostics;
    const FaultReport &planted = d.fault(fault);
    // Where the fault could have been made: every mark or space of its kind.
    int chances = fault == Fault::SpeedUnsteady ? 1 : 0;
    for (const ReadMark &m : r.marks) {
        switch (fault) {
        case Fault::DotLong:
        case Fault::DotShort: chances += m.element == Element::Dot; break;
        case Fault::DashShort:
        case Fault::DashLong: chances += m.element == Element::Dash; break;
        case Fault::ElementGapLong: chances += m.spaceBefore == Space::Element; break;
        case Fault::CharacterGapShort: chances += m.spaceBefore == Space::Character; break;
        case Fault::WordGapShort: chances += m.spaceBefore == Space::Word; break;
        case Fault::SpeedUnsteady: break;
        }
    }
    QVERIFY2(planted.count >= 0.8 * chances,
             qPrintable(QStringLiteral("%1 of %2").arg(planted.count).arg(chances)));
    QVERIFY2(qAbs(planted.mean - mean) < 0.12 * mean, qPrintable(QString::number(planted.mean)));
    // The characters named are the ones where the fault could be made,
    // each once and in order, and at least one.
    QList<qsizetype> couldHaveIt;
    for (const ReadMark &m : r.marks) {
        const bool chance = fault == Fault::SpeedUnsteady
            || (fault == Fault::DotLong || fault == Fault::DotShort         ? m.element == Element::Dot
                    : fault == Fault::DashShort || fault == Fault::DashLong ? m.element == Element::Dash
                    : fault == Fault::ElementGapLong                        ? m.spaceBefore == Space::Element
                    : fault == Fault::CharacterGapShort ? m.spaceBefore == Space::Character
                                                        : m.spaceBefore == Space::Word);
        if (chance && (couldHaveIt.isEmpty() || couldHaveIt.last() != m.character))
            couldHaveIt.append(m.character);
    }
    QVERIFY(!planted.characters.isEmpty());
    QVERIFY(std::is_sorted(planted.characters.begin(), planted.characters.end()));
    QVERIFY(std::adjacent_find(planted.characters.begin(), planted.characters.end())
            == planted.characters.end());
    for (qsizetype c : planted.characters)
        QVERIFY2(couldHaveIt.contains(c), qPrintable(QString::number(c)));
    for (int f = 0; f < kFaultCount; ++f) {
        if (Fault(f) != fault)
            QVERIFY2(d.faults[std::size_t(f)].count == 0, qPrintable(faultName(Fault(f))));
    }
    QVERIFY(d.score() < 100);
}

void TestDecoder::faultsSayWhere()
{
    // "paris paris" keyed exactly, but the dash of the first r is short
    // and the space before the second word too short.
    Marks marks = exact(QStringLiteral(".--. .- .-. .. .../.--. .- .-. .. ..."), 50);
    Mark &dash = marks[7]; // p 4 marks, a 2, then r's dash
    const double cut = 50 * 0.8;
    dash.upMs -= cut;
    for (std::size_t i = 8; i < marks.size(); ++i)
        marks[i].downMs -= cut, marks[i].upMs -= cut;
    for (std::size_t i = 14; i < marks.size(); ++i)
        marks[i].downMs -= 100, marks[i].upMs -= 100; // word space of 5 dots
    const Reading r = readAll(marks);
    QCOMPARE(r.text, QStringLiteral("paris paris"));
    const FaultReport &shortDash = r.diagnostics.fault(Fault::DashShort);
    QCOMPARE(shortDash.count, 1);
    QCOMPARE(shortDash.characters, QList<qsizetype>{2});
    QCOMPARE(shortDash.mean, 2.2);
    const FaultReport &shortWord = r.diagnostics.fault(Fault::WordGapShort);
    QCOMPARE(shortWord.count, 1);
    QCOMPARE(shortWord.characters, QList<qsizetype>{5});
    QCOMPARE(r.diagnostics.fault(Fault::DotLong).count, 0);
    QCOMPARE(r.diagnostics.fault(Fault::CharacterGapShort).count, 0);
}

void TestDecoder::describesInChinese()
{
    HandStyle hand;
    hand.dash = 2.3;
    QRandomGenerator random(5);
    const Reading r = readAll(keyByHand(u"paris paris paris", 20, hand, random));
    const QStringList lines = describe(r.diagnostics, r.characters);
    QCOMPARE(lines.size(), 2); // the one fault, then the figures
    QVERIFY2(lines.first().startsWith(QStringLiteral("划太短：平均 2.3 点，标准 3 点（")),
             qPrintable(lines.first()));
    QVERIFY(lines.first().contains(QStringLiteral("p、a、r")));
    QVERIFY(lines.last().startsWith(QStringLiteral("速度约 20 WPM（100 字/分）")));

    const Reading clean = readAll(keyByHand(u"paris paris", 20, HandStyle(), random));
    QCOMPARE(describe(clean.diagnostics, clean.characters).first(),
             QStringLiteral("节奏很好：点、划和间隔都在标准范围内"));
}

QTEST_GUILESS_MAIN(TestDecoder)
#include "tst_decoder.moc"
