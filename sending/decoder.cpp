// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder.h"

#include "alphabet.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vantrel::sending {

namespace {

const double kLog3 = std::log(3.0);
const double kLog7 = std::log(7.0);

// The unit assumed when neither the marks nor a hint tell it: 15 WPM.
constexpr double kFallbackDotMs = 80;

// How far one observation moves its own kind, and the others: the others
// follow so that a speed change learnt on dots also moves the dashes.
constexpr double kOwnRate = 0.3;
constexpr double kSharedRate = 0.1;
// A single mark held far too long (the sender paused on the key) must not
// drag the estimates with it.
constexpr double kLargestStep = 0.4;

// The least ratios kept between neighbouring kinds, so that a run of
// misread marks cannot make two kinds collapse into one.
const double kMinDashToDot = std::log(1.6);
const double kMinCharacterToElementGap = std::log(1.6);
const double kMinWordToCharacterGap = std::log(1.4);

double logLength(double ms)
{
    return std::log(std::max(ms, 1e-3));
}

void keepApart(double &low, double &high, double least)
{
    if (high - low >= least)
        return;
    const double mid = (low + high) / 2;
    low = mid - least / 2;
    high = mid + least / 2;
}

// The spaces fall into up to three groups (inside characters, between
// characters, between words); a hand that stretches the spaces inside its
// characters or crowds its words shifts them away from 1, 3 and 7 dots, so
// they are found from the spaces themselves: the groups are split where the
// sorted lengths jump the most, if those jumps are wider than jitter makes.
const double kGroupBreak = std::log(1.4);

struct Group {
    double sum = 0;
    int count = 0;
    double mean() const { return sum / count; }
};

std::vector<Group> groupSpaces(const std::vector<double> &sorted)
{
    std::vector<std::size_t> breaks;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i] - sorted[i - 1] >= kGroupBreak)
            breaks.push_back(i);
    }
    std::sort(breaks.begin(), breaks.end(), [&](std::size_t x, std::size_t y) {
        return sorted[x] - sorted[x - 1] > sorted[y] - sorted[y - 1];
    });
    if (breaks.size() > 2)
        breaks.resize(2);
    std::sort(breaks.begin(), breaks.end());
    breaks.push_back(sorted.size());
    std::vector<Group> groups;
    std::size_t from = 0;
    for (std::size_t to : breaks) {
        Group g;
        for (std::size_t i = from; i < to; ++i)
            g.sum += sorted[i], ++g.count;
        if (g.count > 0)
            groups.push_back(g);
        from = to;
    }
    return groups;
}

} // namespace

// Which spaces the groups are: three groups are all three kinds in order;
// fewer are matched to the kinds their lengths are nearest to in dots.
void Decoder::placeSpaces(const Marks &marks, Estimates &est)
{
    std::vector<double> spaces;
    for (std::size_t i = 1; i < marks.size(); ++i) {
        const double s = marks[i].downMs - marks[i - 1].upMs;
        if (s > 0)
            spaces.push_back(logLength(s));
    }
    std::sort(spaces.begin(), spaces.end());
    const std::vector<Group> groups = groupSpaces(spaces);
    const double dot = est[DotKind];
    const double ideal[3] = {dot, dot + kLog3, dot + kLog7};
    const Kind kinds[3] = {ElementGapKind, CharacterGapKind, WordGapKind};
    if (groups.size() == 3) {
        for (int k = 0; k < 3; ++k)
            est[kinds[k]] = groups[std::size_t(k)].mean();
    } else if (!groups.empty()) {
        // Try every way of giving the groups rising kinds; keep the nearest.
        double bestCost = 1e300;
        int bestFirst = 0, bestSecond = 0;
        for (int a = 0; a < 3; ++a) {
            for (int b = a + 1; b < (groups.size() == 2 ? 3 : a + 2); ++b) {
                double cost = std::pow(groups[0].mean() - ideal[a], 2);
                if (groups.size() == 2)
                    cost += std::pow(groups[1].mean() - ideal[b], 2);
                if (cost < bestCost)
                    bestCost = cost, bestFirst = a, bestSecond = b;
            }
        }
        // Scale the kinds not seen with the ones that were.
        const double shift = groups[0].mean() - ideal[bestFirst];
        for (int k = 0; k < 3; ++k)
            est[kinds[k]] = ideal[k] + shift;
        est[kinds[bestFirst]] = groups[0].mean();
        if (groups.size() == 2)
            est[kinds[bestSecond]] = groups[1].mean();
    }
    keepApart(est[ElementGapKind], est[CharacterGapKind], kMinCharacterToElementGap);
    keepApart(est[CharacterGapKind], est[WordGapKind], kMinWordToCharacterGap);
}

Decoder::Decoder(double wpmHint) : m_hint(wpmHint > 0 ? wpmHint : 0)
{
    m_est = firstEstimates({}, m_hint);
}

void Decoder::clear()
{
    m_marks.clear();
    m_read.clear();
    m_characters.clear();
    m_code.clear();
    m_wordPending = false;
    m_est = firstEstimates({}, m_hint);
}

double Decoder::dotMs() const
{
    return std::exp(m_est[DotKind]);
}

Decoder::Estimates Decoder::firstEstimates(const Marks &marks, double hint)
{
    const double hintDot = hint > 0 ? logLength(1200.0 / hint) : logLength(kFallbackDotMs);
    double dot = hintDot;
    std::vector<double> lengths;
    lengths.reserve(marks.size());
    for (const Mark &m : marks)
        lengths.push_back(logLength(m.length()));
    std::sort(lengths.begin(), lengths.end());
    const std::size_t n = lengths.size();

    // The split of the sorted lengths into two groups that are furthest
    // apart for their sizes (Otsu's criterion).
    double bestScore = -1, bestLow = 0, bestHigh = 0;
    const double total = std::accumulate(lengths.begin(), lengths.end(), 0.0);
    double below = 0;
    for (std::size_t k = 1; k < n; ++k) {
        below += lengths[k - 1];
        const double low = below / double(k);
        const double high = (total - below) / double(n - k);
        const double score = double(k) * double(n - k) * (high - low) * (high - low);
        if (score > bestScore)
            bestScore = score, bestLow = low, bestHigh = high;
    }

    bool haveDash = false;
    double dash = 0;
    if (n >= 2 && bestHigh - bestLow >= std::log(1.6)) {
        dot = bestLow;
        dash = bestHigh;
        haveDash = true;
    } else if (n > 0) {
        // All marks alike: dots or dashes? Compare them with the shortest
        // spaces, which inside a character are one dot long.
        const double mean = total / double(n);
        std::vector<double> spaces;
        for (std::size_t i = 1; i < marks.size(); ++i) {
            const double s = marks[i].downMs - marks[i - 1].upMs;
            if (s > 0)
                spaces.push_back(logLength(s));
        }
        bool dots = true;
        if (!spaces.empty()) {
            const double shortest = *std::min_element(spaces.begin(), spaces.end());
            double sum = 0;
            int count = 0;
            for (double s : spaces) {
                if (s <= shortest + std::log(1.6))
                    sum += s, ++count;
            }
            const double ratio = std::exp(mean - sum / count);
            if (ratio >= 1.9)
                dots = false; // dashes with one-dot spaces
            else if (ratio > 0.55 && hint > 0) // "...." or "t t t t": only the hint can tell
                dots = std::abs(mean - hintDot) <= std::abs(mean - (hintDot + kLog3));
        } else {
            dots = std::abs(mean - hintDot) <= std::abs(mean - (hintDot + kLog3));
        }
        dot = dots ? mean : mean - kLog3;
    }
    if (!haveDash)
        dash = dot + kLog3;
    Estimates est{dot, dash, dot, dot + kLog3, dot + kLog7};
    placeSpaces(marks, est);
    return est;
}

void Decoder::add(Mark mark)
{
    if (!m_read.empty())
        mark.downMs = std::max(mark.downMs, m_read.back().mark.upMs);
    mark.upMs = std::max(mark.upMs, mark.downMs);
    if (m_marks.size() < std::size_t(kSettleMarks)) {
        m_marks.push_back(mark);
        restart();
    } else {
        take(mark);
    }
}

// Reads the first marks from scratch: once to let the estimates settle on
// the sender's proportions, then again with the settled estimates.
void Decoder::restart()
{
    m_est = firstEstimates(m_marks, m_hint);
    for (int pass = 0; pass < 2; ++pass) {
        m_read.clear();
        m_characters.clear();
        m_code.clear();
        m_wordPending = false;
        for (const Mark &m : m_marks)
            take(m);
    }
}

void Decoder::take(const Mark &mark)
{
    Space space = Space::None;
    if (!m_read.empty()) {
        const double silence = mark.downMs - m_read.back().mark.upMs;
        space = classify(silence);
        if (space == Space::Element && m_code.isEmpty())
            space = Space::Character;
        if (space != Space::Element)
            closeCharacter();
        switch (space) {
        case Space::Element: learn(ElementGapKind, silence); break;
        case Space::Character: learn(CharacterGapKind, silence); break;
        default:
            // A long pause says nothing about the sender's word spacing.
            if (logLength(silence) < m_est[WordGapKind] + std::log(2.0))
                learn(WordGapKind, silence);
            break;
        }
    }
    if (m_code.isEmpty()) {
        m_codeFirstMark = qsizetype(m_read.size());
        m_codeAfterWord = space == Space::Word;
    }
    m_wordPending = false;
    const double length = logLength(mark.length());
    const Element element = length < (m_est[DotKind] + m_est[DashKind]) / 2 ? Element::Dot : Element::Dash;
    learn(element == Element::Dot ? DotKind : DashKind, mark.length());
    m_read.push_back(ReadMark{mark, element, space, qsizetype(m_characters.size())});
    m_code += element == Element::Dot ? u'.' : u'-';
}

Space Decoder::classify(double space) const
{
    const double l = logLength(space);
    if (space <= 0 || l < (m_est[ElementGapKind] + m_est[CharacterGapKind]) / 2)
        return Space::Element;
    if (l < (m_est[CharacterGapKind] + m_est[WordGapKind]) / 2)
        return Space::Character;
    return Space::Word;
}

void Decoder::learn(Kind kind, double length)
{
    const double step = std::clamp(logLength(length) - m_est[kind], -kLargestStep, kLargestStep);
    for (int k = 0; k < KindCount; ++k)
        m_est[k] += (k == kind ? kOwnRate : kSharedRate) * step;
    keepApart(m_est[DotKind], m_est[DashKind], kMinDashToDot);
    keepApart(m_est[ElementGapKind], m_est[CharacterGapKind], kMinCharacterToElementGap);
    keepApart(m_est[CharacterGapKind], m_est[WordGapKind], kMinWordToCharacterGap);
}

void Decoder::closeCharacter()
{
    if (m_code.isEmpty())
        return;
    QString sign = vantrel::morse::signOf(m_code);
    if (sign.isEmpty())
        sign = QString(QChar(kUnknownSign));
    m_characters.push_back(ReadCharacter{m_code, sign, m_codeFirstMark,
                                         qsizetype(m_read.size()) - m_codeFirstMark, m_codeAfterWord});
    m_code.clear();
}

void Decoder::idleUntil(double nowMs)
{
    if (m_read.empty())
        return;
    const Space space = classify(nowMs - m_read.back().mark.upMs);
    if (space != Space::Element)
        closeCharacter();
    if (space == Space::Word)
        m_wordPending = true;
}

void Decoder::finish()
{
    closeCharacter();
}

QString Decoder::text() const
{
    QString out;
    for (const ReadCharacter &c : m_characters) {
        if (c.wordBefore && !out.isEmpty())
            out += u' ';
        out += c.text;
    }
    return out;
}

} // namespace vantrel::sending
