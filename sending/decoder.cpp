// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder.h"

#include "alphabet.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// The first marks hold dots and dashes when their two groups are at least
// this far apart; otherwise they are all of one kind.
const double kLeastDashToDotSplit = std::log(1.6);
// Each dash among them also tells the dot, as a third of it, though only
// half as surely as a dot does (senders' dashes are 2.5 to 3.5 dots): a
// start of nearly all dashes, such as "100", otherwise takes its dot from
// one or two dots, which noise may have clipped short, and then reads the
// spaces inside its characters as spaces between them.
constexpr double kDashAsDotWeight = 0.5;
// Marks all alike are compared with the shortest spaces (and those up to
// this much longer), which inside a character are one dot long...
const double kShortSpaceBand = std::log(1.6);
// ...and are dashes when at least this many times as long as those spaces,
constexpr double kDashesToSpaces = 1.9;
// while between this and kDashesToSpaces they could be dots keyed inside one
// character or dashes each a character of its own: only a hint can tell.
constexpr double kUndecidedToSpaces = 0.55;
// A pause this many times the word space says nothing about the sender's
// word spacing: it is not learnt from.
const double kLongestLearntWordGap = std::log(2.0);
// However the space estimates stray, a space no longer than this many dots
// is inside a character: in noise a run of element spaces misread as
// character spaces can otherwise teach the decoder that element spaces are
// character spaces, and from then on every mark reads as a character.
const double kLeastCharacterSplit = std::log(1.4);
// The same between characters and words.
const double kLeastWordSplit = std::log(3.4);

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
// characters, between words). A hand that stretches the spaces inside its
// characters or crowds its words shifts them away from 1, 3 and 7 dots, so
// the groups are found from the spaces themselves; but jitter also opens
// wide jumps inside one group (at 20 % a space may be 1.5 times its
// neighbour of the same kind), so where the groups are split is weighed
// against the dot the marks give: each way of cutting the sorted spaces into
// up to three runs of rising kinds costs the spread inside each run, in
// units of the spread jitter makes, plus how far each run's mean lies from
// the length its kind has at that dot, in units of how far a hand's
// proportions are allowed to stray. All spaces may also be longer or shorter
// than the marks make them (a hand whose dots are clipped short keys its
// spaces at twice their length): that common shift is taken out first and
// costs less per unit. The cheapest way wins. All lengths are logarithms.
constexpr double kJitterSpread = 0.15; // one kind's spread at 20 % jitter
constexpr double kProportionSpread = 0.3; // one kind against the others
constexpr double kShiftSpread = 0.5; // all spaces against the marks
constexpr double kGroupCost = 2; // what one more group must earn

struct SpaceGroup {
    std::size_t from = 0, to = 0; // in the sorted spaces
    int kind = 0; // 0 inside, 1 between characters, 2 between words
    double mean = 0;
};

// Cuts `sorted` (log lengths) into runs given kinds in rising order.
std::vector<SpaceGroup> groupSpaces(const std::vector<double> &sorted, const double (&ideal)[3])
{
    const std::size_t n = sorted.size();
    std::vector<double> sum(n + 1, 0), squares(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        sum[i + 1] = sum[i] + sorted[i];
        squares[i + 1] = squares[i] + sorted[i] * sorted[i];
    }
    auto mean = [&](std::size_t from, std::size_t to) { return (sum[to] - sum[from]) / double(to - from); };
    std::vector<SpaceGroup> best;
    double bestCost = std::numeric_limits<double>::infinity();
    auto consider = [&](std::vector<SpaceGroup> groups) {
        double spread = 0, shift = 0;
        for (SpaceGroup &g : groups) {
            const double count = double(g.to - g.from);
            g.mean = mean(g.from, g.to);
            spread += squares[g.to] - squares[g.from] - count * g.mean * g.mean;
            shift += count * (g.mean - ideal[g.kind]);
        }
        shift /= double(n);
        double stray = 0;
        for (const SpaceGroup &g : groups)
            stray += double(g.to - g.from) * std::pow(g.mean - ideal[g.kind] - shift, 2);
        const double total = spread / (kJitterSpread * kJitterSpread)
            + stray / (kProportionSpread * kProportionSpread) + double(n) * std::pow(shift / kShiftSpread, 2)
            + double(groups.size()) * kGroupCost;
        if (total < bestCost)
            bestCost = total, best = std::move(groups);
    };
    if (n == 0)
        return best;
    for (int a = 0; a < 3; ++a) {
        consider({{0, n, a}});
        for (int b = a + 1; b < 3; ++b) {
            for (std::size_t i = 1; i < n; ++i) {
                consider({{0, i, a}, {i, n, b}});
                if (a == 0 && b == 1) {
                    for (std::size_t j = i + 1; j < n; ++j)
                        consider({{0, i, 0}, {i, j, 1}, {j, n, 2}});
                }
            }
        }
    }
    return best;
}

} // namespace

// Which spaces the groups are; the kinds no group was given are scaled
// with the nearest kind that was.
void Decoder::placeSpaces(const Marks &marks, Estimates &est)
{
    std::vector<double> spaces;
    for (std::size_t i = 1; i < marks.size(); ++i) {
        const double s = marks[i].downMs - marks[i - 1].upMs;
        if (s > 0)
            spaces.push_back(logLength(s));
    }
    std::sort(spaces.begin(), spaces.end());
    const double dot = est[DotKind];
    const double ideal[3] = {dot, dot + kLog3, dot + kLog7};
    const Kind kinds[3] = {ElementGapKind, CharacterGapKind, WordGapKind};
    const std::vector<SpaceGroup> groups = groupSpaces(spaces, ideal);
    if (!groups.empty()) {
        for (int k = 0; k < 3; ++k) {
            const SpaceGroup *nearest = &groups.front();
            for (const SpaceGroup &g : groups) {
                if (std::abs(g.kind - k) < std::abs(nearest->kind - k))
                    nearest = &g;
            }
            est[kinds[k]] = ideal[k] + nearest->mean - ideal[nearest->kind];
        }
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
    m_markOffset = m_characterOffset = 0;
    m_code.clear();
    m_wordPending = false;
    m_est = firstEstimates({}, m_hint);
}

double Decoder::dotMs() const
{
    return std::exp(m_est[DotKind]);
}

double Decoder::dashMs() const
{
    return std::exp(m_est[DashKind]);
}

double Decoder::elementGapMs() const
{
    return std::exp(m_est[ElementGapKind]);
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
    std::size_t bestDots = 0;
    const double total = std::accumulate(lengths.begin(), lengths.end(), 0.0);
    double below = 0;
    for (std::size_t k = 1; k < n; ++k) {
        below += lengths[k - 1];
        const double low = below / double(k);
        const double high = (total - below) / double(n - k);
        const double score = double(k) * double(n - k) * (high - low) * (high - low);
        if (score > bestScore)
            bestScore = score, bestLow = low, bestHigh = high, bestDots = k;
    }

    bool haveDash = false;
    double dash = 0;
    if (n >= 2 && bestHigh - bestLow >= kLeastDashToDotSplit) {
        const double dashWeight = kDashAsDotWeight * double(n - bestDots);
        dot =
            (double(bestDots) * bestLow + dashWeight * (bestHigh - kLog3)) / (double(bestDots) + dashWeight);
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
                if (s <= shortest + kShortSpaceBand)
                    sum += s, ++count;
            }
            const double ratio = std::exp(mean - sum / count);
            if (ratio >= kDashesToSpaces)
                dots = false; // dashes with one-dot spaces
            else if (ratio > kUndecidedToSpaces && hint > 0) // "...." or "t t t t": only the hint can tell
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
    if (m_marks.size() < std::size_t(kSettleMarks) && m_markOffset == 0) {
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
            if (logLength(silence) < m_est[WordGapKind] + kLongestLearntWordGap)
                learn(WordGapKind, silence);
            break;
        }
    }
    if (m_code.isEmpty()) {
        m_codeFirstMark = markCount();
        m_codeAfterWord = space == Space::Word;
    }
    m_wordPending = false;
    const double length = logLength(mark.length());
    const Element element = length < (m_est[DotKind] + m_est[DashKind]) / 2 ? Element::Dot : Element::Dash;
    learn(element == Element::Dot ? DotKind : DashKind, mark.length());
    m_read.push_back(ReadMark{mark, element, space, characterCount()});
    m_code += element == Element::Dot ? u'.' : u'-';
}

Space Decoder::classify(double space) const
{
    const double l = logLength(space);
    if (space <= 0
        || l < std::max((m_est[ElementGapKind] + m_est[CharacterGapKind]) / 2,
                        m_est[DotKind] + kLeastCharacterSplit))
        return Space::Element;
    if (l < std::max((m_est[CharacterGapKind] + m_est[WordGapKind]) / 2, m_est[DotKind] + kLeastWordSplit))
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
    m_characters.push_back(
        ReadCharacter{m_code, sign, m_codeFirstMark, markCount() - m_codeFirstMark, m_codeAfterWord});
    m_code.clear();
}

void Decoder::forgetBefore(qsizetype characters)
{
    const qsizetype drop =
        std::clamp<qsizetype>(characters - m_characterOffset, 0, qsizetype(m_characters.size()));
    if (drop == 0)
        return;
    // The marks go up to the first kept character's, or all that are
    // closed when none is kept (a code being keyed holds its marks).
    const qsizetype keepFromMark = drop < qsizetype(m_characters.size())
        ? m_characters[std::size_t(drop)].firstMark
        : (m_code.isEmpty() ? markCount() : m_codeFirstMark);
    // The last mark stays: the next space is measured from it.
    const qsizetype marks = std::clamp<qsizetype>(keepFromMark - m_markOffset, 0,
                                                  std::max<qsizetype>(0, qsizetype(m_read.size()) - 1));
    m_characters.erase(m_characters.begin(), m_characters.begin() + drop);
    m_read.erase(m_read.begin(), m_read.begin() + marks);
    m_characterOffset += drop;
    m_markOffset += marks;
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
