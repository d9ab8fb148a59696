// SPDX-License-Identifier: GPL-3.0-or-later
#include "firstoccurrence.h"
#include "randomtext.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include <vector>

using vantrel::randomText;

namespace {

// Every piece of `input` that runs from a start to the next space (or the
// end), for starts every `stride` units: the shape of a code list's codes,
// suffixes of one another included.
std::vector<std::pair<qsizetype, qsizetype>> pieces(QStringView input, int stride)
{
    std::vector<std::pair<qsizetype, qsizetype>> out;
    for (qsizetype start = 0; start < input.size(); start += stride) {
        qsizetype end = input.indexOf(u' ', start);
        if (end < 0)
            end = input.size();
        out.emplace_back(start, end);
    }
    return out;
}

} // namespace

class TestFirstOccurrence : public QObject {
    Q_OBJECT

private slots:
    void sameAsPlainSearch_data();
    void sameAsPlainSearch();
};

void TestFirstOccurrence::sameAsPlainSearch_data()
{
    QTest::addColumn<QStringList>("tableUnits");
    QTest::addColumn<QStringList>("inputUnits");
    QTest::addColumn<int>("stride");

    // Few distinct units make repeats, overlaps and shared suffixes common;
    // stride 5 is the code list's, stride 1 asks for every suffix.
    const QStringList digits{"0", "1", "1", "2", "甲"};
    QTest::newRow("digits, code stride") << digits << (digits + QStringList{" "}) << 5;
    QTest::newRow("digits, every suffix") << digits << (digits + QStringList{" ", " "}) << 1;
    QTest::newRow("long runs without spaces") << digits << (digits + QStringList{"1", "1", "1"}) << 3;
    QTest::newRow("units absent from the table") << digits << QStringList{"0", "1", "3", "😀", " "} << 2;
    QTest::newRow("four-unit codes only") << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"} << 4;
}

// Randomised: the engine's answer for every code is the first position a
// plain search from the start of the table gives, or -1.
void TestFirstOccurrence::sameAsPlainSearch()
{
    QFETCH(QStringList, tableUnits);
    QFETCH(QStringList, inputUnits);
    QFETCH(int, stride);

    QRandomGenerator random(0x7e1e);
    for (int round = 0; round < 300; ++round) {
        const QString table = randomText(random, tableUnits, 200);
        QString input = randomText(random, inputUnits, 80);
        if (stride == 4) {
            // Whole four-unit codes, each once or more, none found early.
            input = input.left(input.size() / 4 * 4);
            for (qsizetype i = 4; i < input.size(); i += 5)
                input.insert(i, u' ');
        }

        qzm::FirstOccurrenceSearch search;
        const auto codes = pieces(input, stride);
        std::vector<int> tickets;
        for (const auto &[start, end] : codes)
            tickets.push_back(search.add(input, start, end));
        search.run(table);

        for (std::size_t i = 0; i < codes.size(); ++i) {
            const QStringView code =
                QStringView(input).sliced(codes[i].first, codes[i].second - codes[i].first);
            const qsizetype expected = code.isEmpty() ? -1 : QStringView(table).indexOf(code);
            QVERIFY2(search.firstPosition(tickets[i]) == expected,
                     qPrintable(QStringLiteral("round %1, table \"%2\", code \"%3\"")
                                    .arg(round)
                                    .arg(table, code.toString())));
        }
    }
}

QTEST_GUILESS_MAIN(TestFirstOccurrence)
#include "tst_firstoccurrence.moc"
