// SPDX-License-Identifier: GPL-3.0-or-later
#include "diagnostics.h"

#include <algorithm>
#include <cmath>

namespace vantrel::sending {

namespace {

constexpr int kNeighbours = 4;

// Running mean and spread without keeping the values.
struct Stats {
    int n = 0;
    double sum = 0, sumSquares = 0;
    void add(double x) { ++n, sum += x, sumSquares += x * x; }
    double mean() const { return n ? sum / n : 0; }
    double variation() const
    {
        if (n < 2 || mean() <= 0)
            return 0;
        const double var = std::max(0.0, sumSquares / n - mean() * mean());
        return std::sqrt(var) / mean();
    }
};

void note(FaultReport &report, Stats &values, qsizetype character, double units)
{
    ++report.count;
    values.add(units);
    if (report.characters.isEmpty() || report.characters.last() != character)
        report.characters.append(character);
}

} // namespace

QString faultName(Fault fault)
{
    static const char *const names[kFaultCount] = {"dot_long",       "dot_short",        "dash_short",
                                                   "dash_long",      "element_gap_long", "char_gap_short",
                                                   "word_gap_short", "speed_unsteady"};
    return QString::fromLatin1(names[int(fault)]);
}

int Diagnostics::score() const
{
    if (timedParts == 0)
        return 0;
    const int steady = fault(Fault::SpeedUnsteady).count > 0 ? 10 : 0;
    const double share = 100.0 * (timedParts - faultyParts) / timedParts;
    return std::max(0, int(std::lround(share)) - steady);
}

Diagnostics diagnose(const std::vector<ReadMark> &marks, const std::vector<ReadCharacter> &characters)
{
    Diagnostics d;
    d.marks = int(marks.size());
    const std::size_t nc = characters.size();
    if (marks.empty() || nc == 0)
        return d;

    // Each mark and each space inside a character is a measure of the dot
    // (its length over its length in dots). The median of these near a
    // character is its local dot: a kind of element that is always too long
    // or too short is outvoted by the others, so it shows as a fault instead
    // of shifting the scale it is measured on.
    std::vector<std::vector<double>> measures(nc);
    std::vector<double> keyed(nc, 0), ideal(nc, 0);
    for (std::size_t c = 0; c < nc; ++c) {
        const ReadCharacter &ch = characters[c];
        for (qsizetype i = ch.firstMark; i < ch.firstMark + ch.markCount; ++i) {
            const ReadMark &m = marks[std::size_t(i)];
            const double dots = m.element == Element::Dot ? 1 : 3;
            measures[c].push_back(m.mark.length() / dots);
            keyed[c] += m.mark.length();
            ideal[c] += dots;
            if (i > ch.firstMark) {
                const double space = m.mark.downMs - marks[std::size_t(i - 1)].mark.upMs;
                measures[c].push_back(space);
                keyed[c] += space;
                ideal[c] += 1;
            }
        }
    }
    auto median = [](std::vector<double> &values) {
        if (values.empty())
            return 0.0;
        const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    };
    std::vector<double> unitOfCharacter(nc, 0);
    std::vector<double> pool;
    for (std::size_t c = 0; c < nc; ++c) {
        pool.clear();
        const std::size_t from = c >= std::size_t(kNeighbours) ? c - kNeighbours : 0;
        const std::size_t to = std::min(nc, c + kNeighbours + 1);
        for (std::size_t k = from; k < to; ++k)
            pool.insert(pool.end(), measures[k].begin(), measures[k].end());
        unitOfCharacter[c] = median(pool);
    }
    pool.clear();
    for (const auto &m : measures)
        pool.insert(pool.end(), m.begin(), m.end());
    d.unitMs = median(pool);
    d.wpm = d.unitMs > 0 ? 1200.0 / d.unitMs : 0;

    std::array<Stats, kFaultCount> faultValues;
    auto report = [&](Fault f) -> FaultReport & { return d.faults[std::size_t(f)]; };
    Stats dotMs, dashMs, dotUnits, dashUnits, elementGap, characterGap, wordGap;

    for (std::size_t i = 0; i < marks.size(); ++i) {
        const ReadMark &m = marks[i];
        const std::size_t c = std::min(std::size_t(m.character), nc - 1);
        const double unit = unitOfCharacter[c];
        if (unit <= 0)
            continue;
        const double units = m.mark.length() / unit;
        bool faulty = false;
        if (m.element == Element::Dot) {
            dotMs.add(m.mark.length());
            dotUnits.add(units);
            if (units > 1.3)
                note(report(Fault::DotLong), faultValues[int(Fault::DotLong)], qsizetype(c), units),
                    faulty = true;
            else if (units < 0.7)
                note(report(Fault::DotShort), faultValues[int(Fault::DotShort)], qsizetype(c), units),
                    faulty = true;
        } else {
            dashMs.add(m.mark.length());
            dashUnits.add(units);
            if (units < 2.6)
                note(report(Fault::DashShort), faultValues[int(Fault::DashShort)], qsizetype(c), units),
                    faulty = true;
            else if (units > 4)
                note(report(Fault::DashLong), faultValues[int(Fault::DashLong)], qsizetype(c), units),
                    faulty = true;
        }
        ++d.timedParts;
        d.faultyParts += faulty;
        if (i == 0 || m.spaceBefore == Space::None)
            continue;

        // A space belongs to the character it leads into.
        const double space = (m.mark.downMs - marks[i - 1].mark.upMs) / unit;
        faulty = false;
        switch (m.spaceBefore) {
        case Space::Element:
            elementGap.add(space);
            if (space > 1.6)
                note(report(Fault::ElementGapLong), faultValues[int(Fault::ElementGapLong)], qsizetype(c),
                     space),
                    faulty = true;
            break;
        case Space::Character:
            characterGap.add(space);
            if (space < 2.5)
                note(report(Fault::CharacterGapShort), faultValues[int(Fault::CharacterGapShort)],
                     qsizetype(c), space),
                    faulty = true;
            break;
        case Space::Word:
            // A pause to think is not a word space kept too long, so only
            // the short side is a fault and very long pauses stay out of the
            // mean.
            if (space < 20)
                wordGap.add(space);
            if (space < 6)
                note(report(Fault::WordGapShort), faultValues[int(Fault::WordGapShort)], qsizetype(c), space),
                    faulty = true;
            break;
        case Space::None: break;
        }
        ++d.timedParts;
        d.faultyParts += faulty;
    }

    Stats characterUnits;
    for (std::size_t c = 0; c < nc; ++c) {
        if (ideal[c] > 0)
            characterUnits.add(keyed[c] / ideal[c]);
    }
    d.unitVariation = characterUnits.variation();
    // Fewer than four characters say nothing about steadiness.
    if (characterUnits.n >= 4 && d.unitVariation > 0.20) {
        FaultReport &r = report(Fault::SpeedUnsteady);
        const double mean = characterUnits.mean();
        for (std::size_t c = 0; c < nc; ++c) {
            if (ideal[c] > 0 && std::abs(keyed[c] / ideal[c] / mean - 1) > 0.20) {
                ++r.count;
                r.characters.append(qsizetype(c));
            }
        }
        r.count = std::max(r.count, 1);
    }
    for (int f = 0; f < kFaultCount; ++f) {
        if (Fault(f) != Fault::SpeedUnsteady)
            d.faults[std::size_t(f)].mean = faultValues[std::size_t(f)].mean();
    }
    report(Fault::SpeedUnsteady).mean = d.unitVariation;

    d.dotMs = dotMs.mean();
    d.dashMs = dashMs.mean();
    d.dotUnits = dotUnits.mean();
    d.dashUnits = dashUnits.mean();
    d.dotSpread = dotUnits.variation();
    d.dashSpread = dashUnits.variation();
    d.dashDotRatio = d.dotMs > 0 && d.dashMs > 0 ? d.dashMs / d.dotMs : 0;
    d.elementGapUnits = elementGap.mean();
    d.characterGapUnits = characterGap.mean();
    d.wordGapUnits = wordGap.mean();
    return d;
}

QStringList describe(const Diagnostics &d, const std::vector<ReadCharacter> &characters)
{
    struct Wording {
        const char *what;
        double standard;
    };
    // What each fault is called, and the length it should have.
    static const Wording wordings[kFaultCount] = {
        {"点太长", 1},       {"点太短", 1},       {"划太短", 3},       {"划太长", 3},
        {"码内间隔太长", 1}, {"字间间隔太短", 3}, {"词间间隔太短", 7}, {"速度不稳", 0}};

    QStringList lines;
    if (d.marks == 0)
        return lines;
    std::array<int, kFaultCount> order{};
    for (int f = 0; f < kFaultCount; ++f)
        order[std::size_t(f)] = f;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return d.faults[std::size_t(a)].count > d.faults[std::size_t(b)].count;
    });
    for (int f : order) {
        const FaultReport &r = d.faults[std::size_t(f)];
        if (r.count == 0)
            continue;
        QStringList where;
        for (qsizetype c : r.characters) {
            if (where.size() == 8) {
                where << QStringLiteral("…");
                break;
            }
            if (c >= 0 && std::size_t(c) < characters.size())
                where << characters[std::size_t(c)].text;
        }
        const Wording &w = wordings[f];
        QString line;
        if (Fault(f) == Fault::SpeedUnsteady) {
            line = QStringLiteral("%1：各字的点长相差 %2%，应在 20% 以内")
                       .arg(QString::fromUtf8(w.what))
                       .arg(std::lround(r.mean * 100));
        } else {
            line = QStringLiteral("%1：平均 %2 点，标准 %3 点")
                       .arg(QString::fromUtf8(w.what))
                       .arg(r.mean, 0, 'f', 1)
                       .arg(w.standard);
        }
        line += QStringLiteral("（%1 次：%2）").arg(r.count).arg(where.join(QStringLiteral("、")));
        lines << line;
    }
    if (lines.isEmpty())
        lines << QStringLiteral("节奏很好：点、划和间隔都在标准范围内");
    QString figures = QStringLiteral("速度约 %1 WPM（%2 字/分） · 点 %3 ms ±%4%")
                          .arg(std::lround(d.wpm))
                          .arg(std::lround(d.wpm * 5))
                          .arg(std::lround(d.dotMs))
                          .arg(std::lround(d.dotSpread * 100));
    if (d.dashDotRatio > 0)
        figures += QStringLiteral(" · 划/点 %1").arg(d.dashDotRatio, 0, 'f', 1);
    if (d.characterGapUnits > 0)
        figures += QStringLiteral(" · 字间 %1 点").arg(d.characterGapUnits, 0, 'f', 1);
    if (d.wordGapUnits > 0)
        figures += QStringLiteral(" · 词间 %1 点").arg(d.wordGapUnits, 0, 'f', 1);
    lines << figures;
    return lines;
}

} // namespace vantrel::sending
