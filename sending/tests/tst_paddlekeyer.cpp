// SPDX-License-Identifier: GPL-3.0-or-later
#include "paddlekeyer.h"

#include <QTest>

using namespace vantrel::sending;

namespace {

// One input at a time on a fake clock: "d+" dot paddle down, "d-" up, "a+"/"a-"
// the dash paddle, "s+"/"s-" the straight key.
struct Input {
    double at;
    QString what;
};

// Runs the keyer the way a window does: it is woken only at the deadlines
// it asks for and at input events, never by polling.
Marks play(KeyerMode mode, const QList<Input> &inputs)
{
    MarkRecorder recorder;
    PaddleKeyer keyer([&](bool down, double at) { recorder(down, at); });
    keyer.setMode(mode);
    keyer.setWpm(20); // 60 ms dots
    auto runUntil = [&](double t) {
        while (const auto deadline = keyer.nextDeadline()) {
            if (*deadline > t)
                break;
            keyer.advance(*deadline);
        }
    };
    for (const Input &in : inputs) {
        runUntil(in.at);
        const bool down = in.what.endsWith(u'+');
        switch (in.what.at(0).unicode()) {
        case 'd': keyer.paddle(Paddle::Dot, down, in.at); break;
        case 'a': keyer.paddle(Paddle::Dash, down, in.at); break;
        default: keyer.straightKey(down, in.at); break;
        }
    }
    runUntil(1e9);
    return recorder.marks();
}

QString elements(const Marks &marks)
{
    QString out;
    for (const Mark &m : marks)
        out += m.length() < 120 ? u'.' : u'-';
    return out;
}

} // namespace

Q_DECLARE_METATYPE(QList<Input>)
Q_DECLARE_METATYPE(KeyerMode)

class TestPaddleKeyer : public QObject {
    Q_OBJECT
private slots:
    void paddles_data();
    void paddles();
    void timesAreExact();
    void straightKeying();
    void lateInputIsTakenAsNow();
};

void TestPaddleKeyer::paddles_data()
{
    QTest::addColumn<QList<Input>>("inputs");
    QTest::addColumn<QString>("iambicA");
    QTest::addColumn<QString>("iambicB");

    QTest::newRow("dot paddle held repeats dots") << QList<Input>{{0, "d+"}, {250, "d-"}} << "..."
                                                  << "...";
    QTest::newRow("dash paddle tapped sends one whole dash") << QList<Input>{{0, "a+"}, {20, "a-"}} << "-"
                                                             << "-";
    // A squeeze held alternates; let go during the fourth element, A stops
    // there and B adds the element the squeeze owed.
    QTest::newRow("squeeze, dot first, let go during a dash")
        << QList<Input>{{0, "d+"}, {10, "a+"}, {500, "d-"}, {500, "a-"}} << ".-.-"
        << ".-.-.";
    QTest::newRow("squeeze, dash first, let go during a dot")
        << QList<Input>{{0, "a+"}, {10, "d+"}, {250, "a-"}, {250, "d-"}} << "-."
        << "-.-";
    QTest::newRow("squeeze let go within the first element")
        << QList<Input>{{0, "d+"}, {10, "a+"}, {30, "d-"}, {30, "a-"}} << "."
        << ".-";
    // Let go in the space after the element: still during the squeeze's
    // element cycle, so B still adds one.
    QTest::newRow("squeeze let go in the space after a dash")
        << QList<Input>{{0, "a+"}, {10, "d+"}, {190, "a-"}, {190, "d-"}} << "-"
        << "-.";
    // Memory without a squeeze: the dash paddle is already up when the dot
    // paddle is tapped, so both modes send the remembered dot.
    QTest::newRow("dot memory") << QList<Input>{{0, "a+"}, {50, "a-"}, {100, "d+"}, {110, "d-"}} << "-."
                                << "-.";
    QTest::newRow("dash memory") << QList<Input>{{0, "d+"}, {20, "d-"}, {30, "a+"}, {40, "a-"}} << ".-"
                                 << ".-";
    // One paddle still held after the other was tapped: no release of both,
    // so A and B agree and the held paddle carries on.
    QTest::newRow("dot inserted into held dashes")
        << QList<Input>{{0, "a+"}, {100, "d+"}, {150, "d-"}, {400, "a-"}} << "-.-"
        << "-.-";
    QTest::newRow("same paddle tapped again in the space")
        << QList<Input>{{0, "d+"}, {10, "d-"}, {80, "d+"}, {90, "d-"}} << ".."
        << "..";
    QTest::newRow("paddle tapped after the space is a new start")
        << QList<Input>{{0, "d+"}, {10, "d-"}, {300, "a+"}, {310, "a-"}} << ".-"
        << ".-";
}

void TestPaddleKeyer::paddles()
{
    QFETCH(QList<Input>, inputs);
    QFETCH(QString, iambicA);
    QFETCH(QString, iambicB);
    QCOMPARE(elements(play(KeyerMode::IambicA, inputs)), iambicA);
    QCOMPARE(elements(play(KeyerMode::IambicB, inputs)), iambicB);
}

void TestPaddleKeyer::timesAreExact()
{
    // Elements start exactly one dot after the one before, however late in
    // its space the paddles changed.
    const Marks marks = play(KeyerMode::IambicB, {{0, "d+"}, {10, "a+"}, {500, "d-"}, {500, "a-"}});
    const QList<std::pair<double, double>> expected{{0, 60}, {120, 300}, {360, 420}, {480, 660}, {720, 780}};
    QCOMPARE(qsizetype(marks.size()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(marks[std::size_t(i)].downMs, expected[i].first);
        QCOMPARE(marks[std::size_t(i)].upMs, expected[i].second);
    }
    // A paddle pressed while idle starts the element at its own time.
    const Marks late = play(KeyerMode::IambicA, {{1000.5, "a+"}, {1001, "a-"}});
    QCOMPARE(late.size(), std::size_t(1));
    QCOMPARE(late[0].downMs, 1000.5);
    QCOMPARE(late[0].upMs, 1180.5);
}

void TestPaddleKeyer::straightKeying()
{
    // In straight mode the paddles key directly, and the straight key keys
    // directly in every mode; overlapping closures make one mark.
    const Marks straight = play(KeyerMode::Straight,
                                {{0, "d+"}, {137, "d-"}, {200, "a+"}, {230, "s+"}, {260, "a-"}, {400, "s-"}});
    QCOMPARE(straight.size(), std::size_t(2));
    QCOMPARE(straight[0].downMs, 0.0);
    QCOMPARE(straight[0].upMs, 137.0);
    QCOMPARE(straight[1].downMs, 200.0);
    QCOMPARE(straight[1].upMs, 400.0);

    const Marks iambic = play(KeyerMode::IambicB, {{0, "s+"}, {333, "s-"}});
    QCOMPARE(iambic.size(), std::size_t(1));
    QCOMPARE(iambic[0].upMs, 333.0);
}

void TestPaddleKeyer::lateInputIsTakenAsNow()
{
    MarkRecorder recorder;
    PaddleKeyer keyer([&](bool down, double at) { recorder(down, at); });
    keyer.setWpm(20);
    keyer.paddle(Paddle::Dot, true, 0);
    keyer.advance(100);
    // Released "at 30", delivered after the keyer ran to 100: the dot
    // already sent stays, and no second dot follows.
    keyer.paddle(Paddle::Dot, false, 30);
    keyer.advance(1000);
    QCOMPARE(recorder.marks().size(), std::size_t(1));
    QVERIFY(!keyer.nextDeadline());
    QVERIFY(!keyer.isKeyDown());
}

QTEST_GUILESS_MAIN(TestPaddleKeyer)
#include "tst_paddlekeyer.moc"
