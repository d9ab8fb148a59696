// SPDX-License-Identifier: GPL-3.0-or-later
#include "alphabet.h"
#include "fyq.h"
#include "timing.h"

#include "notifier.h"

#include <QSet>
#include <QTest>

using namespace vantrel::morse;

// Checks the training side of the Morse code: the sign table, the tokenizer, the element times for
// a speed, and the planner that turns tokens into tones at sample positions. The slots follow that
// path, so a broken table also shows up in the later tests. Slots with a partner ending in _data
// run once per row of it. No state is shared between slots; they build their own tokens and plans,
// and expected positions are worked out by hand from the length of a dot.
class TestKeyingPlan : public QObject {
    Q_OBJECT
private slots:
    // The table is walked once to prove that texts are unique, codes hold nothing but dots and
    // dashes, and lookup by text returns the entry's own code. Lookup by code needs the separate
    // checks below, because some codes belong to two signs.
    void alphabetIsConsistent()
    {
        const QList<Sign> &signs = alphabet();
        QCOMPARE(signs.size(), 26 + 10 + 16 + 6);
        QSet<QString> texts;
        for (const Sign &s : signs) {
            QVERIFY2(!texts.contains(s.text), qPrintable(s.text));
            texts.insert(s.text);
            QVERIFY(!s.code.isEmpty());
            QVERIFY(QStringView(s.code).count(u'.') + QStringView(s.code).count(u'-') == s.code.size());
            QCOMPARE(codeOf(s.text), s.code);
        }
        // Shared codes read as the character, not the prosign.
        QCOMPARE(signOf(u".-.-."), QStringLiteral("+"));
        QCOMPARE(signOf(u"-...-"), QStringLiteral("="));
        // No character has this code, so the prosign itself is the answer; a code without a sign,
        // such as eight dots, gives an empty text.
        QCOMPARE(signOf(u"...-.-"), QStringLiteral("<SK>"));
        QCOMPARE(signOf(u"........"), QString());
        // Lookup by text ignores case, for prosigns and for letters.
        QCOMPARE(codeOf(u"<ar>"), QStringLiteral(".-.-."));
        QCOMPARE(codeOf(u"Q"), QStringLiteral("--.-"));
        QCOMPARE(codeOf(u"#"), QString());
    }

    // The translator's codec and the training alphabet must agree on every
    // code they share, the short digits included.
    void agreesWithTheTranslatorCodec()
    {
        vantrel::SilentNotifier quiet;
        for (const QChar c : QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789")) {
            for (const qint16 shortDigits : {qint16(0), qint16(1)}) {
                // Built anew for both digit schemes, because TextToMorse empties the text it is
                // given.
                QString text(c);
                const QString code = fyq::TextToMorse(text, QStringLiteral("."), QStringLiteral("-"),
                                                      QStringLiteral("/"), shortDigits, quiet);
                // The short scheme changes digits alone, so a letter is expected to have its table
                // code in both passes.
                const QString expected = shortDigits && c.isDigit() ? shortDigitCode(c) : codeOf(QString(c));
                // The codec writes a space after a code, while the table holds the bare code.
                QCOMPARE(code, expected + u' ');
            }
        }
        QCOMPARE(shortDigitCode(u'x'), QString());
    }

    // A word break and a sign without a code both have an empty code. The joined text is therefore
    // compared as well, to tell the two apart.
    void tokenize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QStringList>("codes");
        // White space at both ends gives no token, and the mixed run in the middle becomes one
        // word break: five tokens, the third with an empty code.
        QTest::newRow("case and spaces") << "  Hi \t\n Yo  "
                                         << "hi yo" << QStringList{"....", "..", "", "-.--", "---"};
        QTest::newRow("prosign either case")
            << "cq<ar>k<sk>"
            << "cq<AR>k<SK>" << QStringList{"-.-.", "--.-", ".-.-.", "-.-", "...-.-"};
        // An unknown name in angle brackets falls apart into single characters: <, x, >, the word
        // break and <, of which x alone has a code.
        QTest::newRow("not a prosign") << "<x> <"
                                       << "<x> <" << QStringList{"", "-..-", "", "", ""};
        QTest::newRow("unknown kept") << "a中b"
                                      << "a中b" << QStringList{".-", "", "-..."};
        // The tokenizer keeps both code units together as one token, unlike the translator's
        // codec, which writes a marker for either half.
        QTest::newRow("surrogate pair one token") << "\U0001F600"
                                                  << "\U0001F600" << QStringList{""};
        QTest::newRow("empty") << ""
                               << "" << QStringList{};
    }
    void tokenize()
    {
        QFETCH(QString, text);
        QFETCH(QString, joined);
        QFETCH(QStringList, codes);
        const QList<Token> tokens = vantrel::morse::tokenize(text);
        QCOMPARE(joinTokens(tokens), joined);
        QStringList got;
        for (const Token &t : tokens)
            got << t.code;
        QCOMPARE(got, codes);
    }

    // c is the character speed and s the effective speed, in words per minute. A dot lasts 1200 /
    // c ms, so 20 gives 60 ms, with gaps of 3 and 7 dots.
    void elementTimes_data()
    {
        QTest::addColumn<double>("c");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("dot");
        QTest::addColumn<double>("charGap");
        QTest::addColumn<double>("wordGap");
        QTest::newRow("20 wpm") << 20.0 << 20.0 << 60.0 << 180.0 << 420.0;
        // An effective speed above the character speed cannot shorten the gaps: they stay at 3 and
        // 7 dots.
        QTest::newRow("effective above character") << 20.0 << 25.0 << 60.0 << 180.0 << 420.0;
        // ta = (60*20 - 37.2*10) / 200 s = 4.14 s
        QTest::newRow("20/10 Farnsworth") << 20.0 << 10.0 << 60.0 << 3 * 4140.0 / 19 << 7 * 4140.0 / 19;
        // ta = (60*18 - 37.2*5) / 90 s
        QTest::newRow("18/5") << 18.0 << 5.0 << 1200.0 / 18 << 3 * 1000.0 * (1080 - 186) / 90 / 19
                              << 7 * 1000.0 * (1080 - 186) / 90 / 19;
    }
    void elementTimes()
    {
        QFETCH(double, c);
        QFETCH(double, s);
        QFETCH(double, dot);
        QFETCH(double, charGap);
        QFETCH(double, wordGap);
        const ElementTimes t = vantrel::morse::elementTimes(Speed{c, s});
        QCOMPARE(t.dotMs, dot);
        QCOMPARE(t.dashMs, 3 * dot);
        // The gap inside a character follows the character speed even when the effective speed is
        // lower; the slack goes into the gaps between characters and words, shared out in
        // nineteenths.
        QCOMPARE(t.elementGapMs, dot);
        QVERIFY(qAbs(t.characterGapMs - charGap) < 1e-9);
        QVERIFY(qAbs(t.wordGapMs - wordGap) < 1e-9);
    }

    void planKeysPairsAtExactPositions()
    {
        // "paris " is 50 dots; at 20 wpm a dot is 60 ms, 2880 samples.
        QString text;
        for (int i = 0; i < 100; ++i)
            text += QStringLiteral("paris ");
        const QList<Token> tokens = vantrel::morse::tokenize(text);
        const KeyingPlan plan = planTokens(tokens, Speed{20, 20});
        // p, a, r, i and s have 4 + 2 + 3 + 2 + 3 = 14 marks.
        QCOMPARE(plan.tones.size(), size_t(100 * 14));
        QCOMPARE(plan.itemEnds.size(), size_t(tokens.size()));
        // The trailing space gives no token, so the plan ends with the last tone and the final
        // word gap of 7 dots is not counted.
        QCOMPARE(plan.length, qint64(100 * 50 - 7) * 2880);
        // "p" is .--. : tone, gap, tone...
        QCOMPARE(plan.tones[0].start, 0);
        QCOMPARE(plan.tones[0].end, 2880);
        // The first dot and the gap after it take one dot each, so the dash runs from dot 2 to dot
        // 5.
        QCOMPARE(plan.tones[1].start, 2 * 2880);
        QCOMPARE(plan.tones[1].end, 5 * 2880);
        // The second "paris" starts exactly 50 dots after the first.
        QCOMPARE(plan.tones[14].start, 50 * 2880);
        // Tokens 0 to 4 are the letters of the first word and 5 is the word break, so the second
        // word starts at item 6.
        QCOMPARE(plan.tones[14].item, 6);
        // The word break is heard when the next word starts.
        QCOMPARE(plan.itemEnds[5], 50 * 2880);
    }

    void planNeverDrifts()
    {
        // 13 wpm: a dot is 92.307... ms, not a whole number of samples.
        const QList<Token> tokens = vantrel::morse::tokenize(QString(1000, u'e'));
        const KeyingPlan plan = planTokens(tokens, Speed{13, 13});
        // 48 samples per millisecond give about 4430.77 samples per dot.
        const double samplesPerDot = 1200.0 / 13 * 48;
        for (size_t i = 0; i < plan.tones.size(); ++i) {
            // An e takes one dot plus a gap of three, so tone i belongs at 4 * i dots. Half a
            // sample is the error of a single rounding. Adding up rounded steps of 17723 instead
            // of 17723.08 samples would be some 77 samples off by the last letter.
            QVERIFY(qAbs(plan.tones[i].start - 4 * double(i) * samplesPerDot) <= 0.5);
            const qint64 length = plan.tones[i].end - plan.tones[i].start;
            // Start and end are rounded separately, so a tone may be up to one sample longer or
            // shorter than the exact dot.
            QVERIFY(qAbs(length - samplesPerDot) <= 1);
        }
    }

    void codelessTokensKeyNothing()
    {
        const QList<Token> tokens = vantrel::morse::tokenize(u"e中e");
        const KeyingPlan plan = planTokens(tokens, Speed{20, 20});
        QCOMPARE(plan.tones.size(), size_t(2));
        QCOMPARE(plan.tones[1].start, 4 * 2880); // one character gap, as if it were not there
        // The codeless token takes no time of its own; it ends where the next tone starts.
        QCOMPARE(plan.itemEnds[1], 4 * 2880);
        QCOMPARE(planTokens({}, Speed{20, 20}).length, 0);
    }

    // A long text is tokenized and planned a part at a time: the parts, cut
    // anywhere white space ends, must give the very tokens and sample
    // positions of the whole.
    void partsKeyAsTheWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("partSize");
        const QString text = QStringLiteral("  paris  cq\n\tde <AR> e中 中e 😀x   ");
        // Size 1 cuts as often as possible, while 1000 exceeds the length of the text and gives
        // the whole in one part.
        for (int size : {1, 2, 3, 7, 1000})
            QTest::newRow(qPrintable(QStringLiteral("mixed, parts of %1").arg(size))) << text << size;
        QTest::newRow("only white space") << QStringLiteral("   \n ") << 2;
        // There is no white space to cut at, although the word is longer than the part size.
        QTest::newRow("one long word") << QStringLiteral("parisparisparis") << 4;
        QTest::newRow("codeless only") << QStringLiteral("中 文") << 1;
    }
    void partsKeyAsTheWhole()
    {
        QFETCH(QString, text);
        QFETCH(int, partSize);
        const QList<Token> whole = vantrel::morse::tokenize(text);
        // The unequal speeds give gaps that are not whole samples, about 26617.3 between
        // characters, so a rounding restarted at a part would show.
        const KeyingPlan wholePlan = planTokens(whole, Speed{25, 12});

        PartTokenizer parts(text, partSize);
        TokenPlanner planner(Speed{25, 12}, vantrel::kSampleRate, false);
        QList<Token> joined;
        std::vector<PlannedTone> tones;
        while (const auto part = parts.next()) {
            // Running out of text must end the loop, not yield an empty part.
            QVERIFY(!part->isEmpty());
            joined += *part;
            for (const Token &t : *part)
                planner.add(t);
            // Tones are taken out after each part, as a player of a long text would do, and must
            // still add up to the whole plan without loss or repeats.
            for (const PlannedTone &t : planner.builder().takeTones())
                tones.push_back(t);
        }
        // Must come before the last takeTones() and before the length is read, as no further token
        // will follow.
        planner.finish();
        for (const PlannedTone &t : planner.builder().takeTones())
            tones.push_back(t);

        // The sizes are compared first, since the loop indexes both lists.
        QCOMPARE(joined.size(), whole.size());
        for (qsizetype i = 0; i < whole.size(); ++i) {
            QCOMPARE(joined[i].sign, whole[i].sign);
            QCOMPARE(joined[i].code, whole[i].code);
            QCOMPARE(joined[i].wordBreak, whole[i].wordBreak);
            // Positions count from the start of the whole text, not of the part.
            QCOMPARE(joined[i].position, whole[i].position);
        }
        QCOMPARE(tones.size(), wholePlan.tones.size());
        for (size_t i = 0; i < tones.size(); ++i) {
            QCOMPARE(tones[i].start, wholePlan.tones[i].start);
            QCOMPARE(tones[i].end, wholePlan.tones[i].end);
            QCOMPARE(tones[i].item, wholePlan.tones[i].item);
        }
        QCOMPARE(planner.builder().length(), wholePlan.length);
    }
};

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestKeyingPlan)
#include "tst_keyingplan.moc"
