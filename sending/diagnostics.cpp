// SPDX-License-Identifier: GPL-3.0-or-later
#include "diagnostics.h"

#include "median.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vantrel::sending {

namespace {

constexpr int kNeighbours = 4;

// The limits of each fault, in dots of the local speed.
constexpr double kDotLongest = 1.3;
constexpr double kDotShortest = 0.7;
constexpr double kDashShortest = 2.6;
constexpr double kDashLongest = 4.0;
constexpr double kElementGapLongest = 1.6;
constexpr double kCharacterGapShortest = 2.5;
constexpr double kWordGapShortest = 6.0;
// A word space longer than this is a pause to think, not a space kept too
// long: it stays out of the mean.
constexpr double kWordGapCounted = 20.0;
// How far a character's dot may stray from the mean before the speed is
// unsteady, and how many characters it takes to tell.
constexpr double kUnsteadyVariation = 0.20;
constexpr int kCharactersForSteadiness = 4;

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

// What each character says of the dot: every mark and every space inside it
// is a measure (its length over its length in dots); and the time it was
// keyed in against its length in dots.
struct CharacterTiming {
    std::vector<std::vector<double>> measures;
    std::vector<double> keyed, ideal;
};

CharacterTiming timeCharacters(const std::vector<ReadMark> &marks,
                               const std::vector<ReadCharacter> &characters)
{
    const std::size_t nc = characters.size();
    CharacterTiming t{std::vector<std::vector<double>>(nc), std::vector<double>(nc, 0),
                      std::vector<double>(nc, 0)};
    for (std::size_t c = 0; c < nc; ++c) {
        const ReadCharacter &ch = characters[c];
        for (qsizetype i = ch.firstMark; i < ch.firstMark + ch.markCount; ++i) {
            const ReadMark &m = marks[std::size_t(i)];
            const double dots = m.element == Element::Dot ? 1 : 3;
            t.measures[c].push_back(m.mark.length() / dots);
            t.keyed[c] += m.mark.length();
            t.ideal[c] += dots;
            if (i > ch.firstMark) {
                const double space = m.mark.downMs - marks[std::size_t(i - 1)].mark.upMs;
                t.measures[c].push_back(space);
                t.keyed[c] += space;
                t.ideal[c] += 1;
            }
        }
    }
    return t;
}

// The median of the measures near each character is its local dot: a kind
// of element that is always too long or too short is outvoted by the
// others, so it shows as a fault instead of shifting the scale it is
// measured on.
std::vector<double> localUnits(const CharacterTiming &t)
{
    const std::size_t nc = t.measures.size();
    std::vector<double> units(nc, 0);
    std::vector<double> pool;
    for (std::size_t c = 0; c < nc; ++c) {
        pool.clear();
        const std::size_t from = c >= std::size_t(kNeighbours) ? c - kNeighbours : 0;
        const std::size_t to = std::min(nc, c + kNeighbours + 1);
        for (std::size_t k = from; k < to; ++k)
            pool.insert(pool.end(), t.measures[k].begin(), t.measures[k].end());
        units[c] = median(pool);
    }
    return units;
}

double wholeUnit(const CharacterTiming &t)
{
    std::vector<double> pool;
    for (const auto &m : t.measures)
        pool.insert(pool.end(), m.begin(), m.end());
    return median(pool);
}

// Judges every mark and every space against the local dot, gathering the
// faults and the mean lengths into `d`.
class PartJudge {
public:
    PartJudge(Diagnostics &d, const std::vector<double> &unitOfCharacter) : m_d(d), m_units(unitOfCharacter)
    {}

    void judge(const std::vector<ReadMark> &marks)
    {
        const std::size_t nc = m_units.size();
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const ReadMark &m = marks[i];
            const std::size_t c = std::min(std::size_t(m.character), nc - 1);
            const double unit = m_units[c];
            if (unit <= 0)
                continue;
            judgeMark(m, qsizetype(c), m.mark.length() / unit);
            // A space belongs to the character it leads into.
            if (i > 0 && m.spaceBefore != Space::None)
                judgeSpace(m.spaceBefore, qsizetype(c), (m.mark.downMs - marks[i - 1].mark.upMs) / unit);
        }
    }

    void finish()
    {
        for (int f = 0; f < kFaultCount; ++f)
            m_d.faults[std::size_t(f)].mean = m_faultValues[std::size_t(f)].mean();
        m_d.dotMs = m_dotMs.mean();
        m_d.dashMs = m_dashMs.mean();
        m_d.dotUnits = m_dotUnits.mean();
        m_d.dashUnits = m_dashUnits.mean();
        m_d.dotSpread = m_dotUnits.variation();
        m_d.dashSpread = m_dashUnits.variation();
        m_d.dashDotRatio = m_d.dotMs > 0 && m_d.dashMs > 0 ? m_d.dashMs / m_d.dotMs : 0;
        m_d.elementGapUnits = m_elementGap.mean();
        m_d.characterGapUnits = m_characterGap.mean();
        m_d.wordGapUnits = m_wordGap.mean();
    }

private:
    void judgeMark(const ReadMark &m, qsizetype character, double units)
    {
        std::optional<Fault> fault;
        if (m.element == Element::Dot) {
            m_dotMs.add(m.mark.length());
            m_dotUnits.add(units);
            if (units > kDotLongest)
                fault = Fault::DotLong;
            else if (units < kDotShortest)
                fault = Fault::DotShort;
        } else {
            m_dashMs.add(m.mark.length());
            m_dashUnits.add(units);
            if (units < kDashShortest)
                fault = Fault::DashShort;
            else if (units > kDashLongest)
                fault = Fault::DashLong;
        }
        count(fault, character, units);
    }

    void judgeSpace(Space kind, qsizetype character, double space)
    {
        std::optional<Fault> fault;
        switch (kind) {
        case Space::Element:
            m_elementGap.add(space);
            if (space > kElementGapLongest)
                fault = Fault::ElementGapLong;
            break;
        case Space::Character:
            m_characterGap.add(space);
            if (space < kCharacterGapShortest)
                fault = Fault::CharacterGapShort;
            break;
        case Space::Word:
            // Only the short side is a fault: a long pause is thinking.
            if (space < kWordGapCounted)
                m_wordGap.add(space);
            if (space < kWordGapShortest)
                fault = Fault::WordGapShort;
            break;
        case Space::None: return;
        }
        count(fault, character, space);
    }

    // One more part looked at; `fault`, if any, noted with its length.
    void count(std::optional<Fault> fault, qsizetype character, double units)
    {
        ++m_d.timedParts;
        if (!fault)
            return;
        ++m_d.faultyParts;
        FaultReport &report = m_d.faults[std::size_t(*fault)];
        ++report.count;
        m_faultValues[std::size_t(*fault)].add(units);
        if (report.characters.isEmpty() || report.characters.last() != character)
            report.characters.append(character);
    }

    Diagnostics &m_d;
    const std::vector<double> &m_units;
    std::array<Stats, kFaultCount> m_faultValues;
    Stats m_dotMs, m_dashMs, m_dotUnits, m_dashUnits, m_elementGap, m_characterGap, m_wordGap;
};

// Speed steadiness compares the characters' own dots (keyed time over
// length in dots).
void judgeSteadiness(Diagnostics &d, const CharacterTiming &t)
{
    Stats characterUnits;
    for (std::size_t c = 0; c < t.ideal.size(); ++c) {
        if (t.ideal[c] > 0)
            characterUnits.add(t.keyed[c] / t.ideal[c]);
    }
    d.unitVariation = characterUnits.variation();
    FaultReport &r = d.faults[std::size_t(Fault::SpeedUnsteady)];
    r.mean = d.unitVariation;
    if (characterUnits.n < kCharactersForSteadiness || d.unitVariation <= kUnsteadyVariation)
        return;
    const double mean = characterUnits.mean();
    for (std::size_t c = 0; c < t.ideal.size(); ++c) {
        if (t.ideal[c] > 0 && std::abs(t.keyed[c] / t.ideal[c] / mean - 1) > kUnsteadyVariation) {
            ++r.count;
            r.characters.append(qsizetype(c));
        }
    }
    r.count = std::max(r.count, 1);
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
    if (marks.empty() || characters.empty())
        return d;

    const CharacterTiming timing = timeCharacters(marks, characters);
    const std::vector<double> unitOfCharacter = localUnits(timing);
    d.unitMs = wholeUnit(timing);
    d.wpm = d.unitMs > 0 ? 1200.0 / d.unitMs : 0;

    PartJudge parts(d, unitOfCharacter);
    parts.judge(marks);
    parts.finish();
    judgeSteadiness(d, timing);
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
