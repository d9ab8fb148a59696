// SPDX-License-Identifier: GPL-3.0-or-later
#include "waterfallrows.h"

#include <QTest>

#include <cmath>
#include <numbers>

using namespace vantrel::listening;

namespace {

// A sine starting at phase zero, with `amplitude` as its peak, so 1.0 is the 0 dB that the level
// checks measure against.
std::vector<float> tone(double rate, double hz, double amplitude, double seconds)
{
    std::vector<float> out(std::size_t(rate * seconds));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = float(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    return out;
}

// Rows are taken once, after the last feed, so they must queue up inside the object across feeds.
// The last block is cut to what is left: 32000 samples in blocks of 777 end with one of 143.
std::vector<std::vector<float>> rowsOf(const std::vector<float> &sound, double rate, qsizetype block)
{
    WaterfallRows s(rate);
    for (qsizetype at = 0; at < qsizetype(sound.size()); at += block)
        s.feed(sound.data() + at, std::min(block, qsizetype(sound.size()) - at));
    return s.takeRows();
}

} // namespace

class TestWaterfallRows : public QObject {
    Q_OBJECT
private slots:
    void toneLandsInItsBin_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("amplitude");
        QTest::newRow("8 kHz, 700 Hz") << 8000.0 << 700.0 << 0.5;
        QTest::newRow("44.1 kHz, 441 Hz, quiet") << 44100.0 << 441.0 << 0.01;
        QTest::newRow("48 kHz, 1930 Hz near the top") << 48000.0 << 1930.0 << 0.3;
        QTest::newRow("96 kHz, 250 Hz") << 96000.0 << 250.0 << 1.0;
    }

    // The loudest bin is the tone's, at its level (a bin's width off centre
    // costs a Hann window at most 1.5 dB), and the tone does not smear far.
    void toneLandsInItsBin()
    {
        QFETCH(double, rate);
        QFETCH(double, hz);
        QFETCH(double, amplitude);
        // Never fed; it only tells the bin count and width that this rate gives.
        WaterfallRows layout(rate);
        const auto rows = rowsOf(tone(rate, hz, amplitude, 1.0), rate, 1000);
        // Also guards the `back()` below, which needs at least one row.
        QVERIFY(rows.size() > 10);
        const std::vector<float> &row = rows.back();
        QCOMPARE(int(row.size()), layout.binCount());
        const auto loudest = std::max_element(row.begin(), row.end()) - row.begin();
        // Half a bin either way means that no other bin's centre lies nearer to the tone.
        QVERIFY2(std::abs(double(loudest) * layout.binHz() - hz) <= layout.binHz() / 2,
                 qPrintable(QStringLiteral("bin %1 of %2 Hz").arg(loudest).arg(layout.binHz())));
        // Amplitude 0.5 gives -6.02 dB, so a peak from -7.62 to -5.52 dB passes.
        const double expectedDb = 20 * std::log10(amplitude);
        QVERIFY2(row[std::size_t(loudest)] <= expectedDb + 0.5
                     && row[std::size_t(loudest)] >= expectedDb - 1.6,
                 qPrintable(QString::number(row[std::size_t(loudest)])));
        for (qsizetype k = 0; k < qsizetype(row.size()); ++k) {
            if (std::abs(k - loudest) > 4)
                QVERIFY2(row[std::size_t(k)] < expectedDb - 40, qPrintable(QString::number(k)));
        }
    }

    void coversZeroToTwoKilohertz_data()
    {
        QTest::addColumn<double>("rate");
        QTest::newRow("8 kHz") << 8000.0;
        QTest::newRow("11.025 kHz") << 11025.0;
        QTest::newRow("48 kHz") << 48000.0;
    }

    void coversZeroToTwoKilohertz()
    {
        QFETCH(double, rate);
        WaterfallRows s(rate);
        // With the next check this fixes the count: bin 0 sits at 0 Hz, the last bin at or below
        // the top, and one more would pass it. Bins of 15 Hz under a 2000 Hz top would make 134,
        // the last at 1995 Hz.
        QVERIFY((s.binCount() - 1) * s.binHz() <= WaterfallRows::kTopHz);
        QVERIFY(s.binCount() * s.binHz() > WaterfallRows::kTopHz);
        QVERIFY(s.binHz() < 20); // signals 50 Hz apart stay apart
    }

    // A row a hop, whatever the blocks, and each row shows the sound of its
    // own moment: silence, then a tone from halfway on.
    void rowsFollowTheStreamInTime()
    {
        const double rate = 16000;
        std::vector<float> sound(std::size_t(rate), 0.0f);
        const std::vector<float> second = tone(rate, 800, 0.5, 1.0);
        sound.insert(sound.end(), second.begin(), second.end());

        const auto whole = rowsOf(sound, rate, qsizetype(sound.size()));
        // Compared float for float, so the block size may not change even the rounding of a level.
        QVERIFY(rowsOf(sound, rate, 1) == whole);
        QVERIFY(rowsOf(sound, rate, 777) == whole);
        QCOMPARE(int(whole.size()), 50); // 2 s at 25 rows a second

        WaterfallRows layout(rate);
        const auto bin = std::size_t(std::lround(800 / layout.binHz()));
        // At 40 ms a row, row 20 falls near 0.8 s, before the tone starts at 1 s, and row 28 near
        // 1.1 s. Digital silence must give exactly the floor. The tone's -6 dB less 1.5 dB for
        // lying between bins still clears -8.
        QCOMPARE(whole[20][bin], WaterfallRows::kFloorDb);
        QVERIFY(whole[28][bin] > -8);
        QVERIFY(whole[49][bin] > -8);
    }

    void manyRowsASecondStayBounded()
    {
        // Taken literally, 100000 rows a second would be a hop of under half a sample at 48 kHz,
        // so the spacing has to be limited.
        WaterfallRows s(48000, 100000);
        const std::vector<float> sound = tone(48000, 600, 0.5, 0.5);
        s.feed(sound.data(), qsizetype(sound.size()));
        QVERIFY(s.takeRows().size() <= std::size_t(0.5 / s.rowSeconds()) + 1);
        QVERIFY(s.rowSeconds() > 0.005);
        // Taking the rows empties the queue, so a second call without a feed gives none.
        QVERIFY(s.takeRows().empty());
    }
};

QTEST_APPLESS_MAIN(TestWaterfallRows)
#include "tst_waterfallrows.moc"
