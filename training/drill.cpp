// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill.h"

#include "alphabet.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace vantrel::training {

namespace {

// mt19937_64 is the same engine on every platform; the standard library's
// distributions are not, so the draws are made here.
class Draw {
public:
    explicit Draw(quint64 seed) : m_engine(seed) {}
    // Keeps the top 53 of the 64 bits, as many as a double holds exactly, so the result lies in
    // [0, 1) and never rounds up to 1.
    double unit() { return double(m_engine() >> 11) * 0x1.0p-53; }
    // Yields 0 to n - 1: for n = 26 a unit of 0.5 gives 13. With n <= 1 the engine isn't advanced,
    // so later draws don't shift.
    int below(int n) { return n <= 1 ? 0 : std::min(n - 1, int(unit() * n)); }
    // Takes running totals, not single weights, and needs at least one. The pick is the first
    // total above x: with totals 1, 3.5 and 4.5, a unit of 0.5 gives x = 2.25 and index 1.
    int weighted(const QList<double> &cumulative)
    {
        const double x = unit() * cumulative.last();
        const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), x);
        return std::min(int(it - cumulative.begin()), int(cumulative.size()) - 1);
    }

private:
    std::mt19937_64 m_engine;
};

QString letters(Draw &draw, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'a' + draw.below(26));
    return s;
}

QString callSign(Draw &draw)
{
    const QStringList &prefixes = callSignPrefixes();
    QString prefix = prefixes.at(draw.below(int(prefixes.size())));
    // "B?" stands for China's whole BA–BZ block.
    if (prefix == QLatin1String("b?"))
        prefix = QStringLiteral("b") + QChar(u'a' + draw.below(26));
    // A prefix ending in a digit, such as "hb9", already has its call area; "vk" and "9a" end in a
    // letter and get one drawn.
    QString call = prefix;
    if (!prefix.back().isDigit())
        call += QChar(u'0' + draw.below(10));
    // Suffixes of one to three letters, two and three the most common.
    const double r = draw.unit();
    // One letter in 10% of calls, two in 35%, three in 55%. The length is drawn before the
    // letters; changing the order or number of draws changes the text a seed gives.
    call += letters(draw, r < 0.1 ? 1 : r < 0.45 ? 2 : 3);
    return call;
}

} // namespace

QString materialName(Material m)
{
    switch (m) {
    case Material::Koch: return QStringLiteral("koch");
    case Material::Characters: return QStringLiteral("chars");
    case Material::Groups: return QStringLiteral("groups");
    case Material::Words: return QStringLiteral("words");
    case Material::QCodes: return QStringLiteral("qcodes");
    case Material::CallSigns: return QStringLiteral("calls");
    case Material::File: return QStringLiteral("file");
    }
    return QStringLiteral("koch");
}

// Searches by materialName(), so the spellings live in one place. An unknown or empty name falls
// back to Koch, and so would a new material left out of this list.
Material materialFromName(const QString &name)
{
    for (Material m : {Material::Koch, Material::Characters, Material::Groups, Material::Words,
                       Material::QCodes, Material::CallSigns, Material::File}) {
        if (materialName(m) == name)
            return m;
    }
    return Material::Koch;
}

// Returns one weight per sign, in the order of `signs`, which drillText() relies on to turn a
// drawn index back into a sign. Weights run from 1 to 4.
QList<double> signWeights(const QStringList &signs, const QString &newest,
                          const QMap<QString, CharacterCount> &history)
{
    // Ten copies are needed before a sign's own error rate counts fully;
    // below that it is pulled towards a modest prior.
    constexpr double kPriorRate = 0.1;
    constexpr double kPriorCopies = 10;
    QList<double> weights;
    weights.reserve(signs.size());
    for (const QString &s : signs) {
        const CharacterCount c = history.value(s);
        // The prior acts as ten earlier copies with one error. A sign never sent gets 1/10 and
        // weight 1.3; five errors in ten copies give 6/20 and weight 1.9, not the 2.5 of the raw
        // rate.
        const double rate = (c.errors + kPriorRate * kPriorCopies) / (c.sent + kPriorCopies);
        double w = 1 + 3 * std::clamp(rate, 0.0, 1.0);
        // A floor, not a bonus: a newest sign whose rate is above 0.5 already weighs more than 2.5
        // and keeps its own weight.
        if (!newest.isEmpty() && s == newest)
            w = std::max(w, 2.5);
        weights.append(w);
    }
    return weights;
}

// All chance comes from the seeded Draw, so the same request gives the same text. File material
// draws nothing and takes words from the start of its text.
QString drillText(const DrillRequest &r)
{
    Draw draw(r.seed);
    const int groups = std::max(1, r.groups);
    QStringList out;
    switch (r.material) {
    case Material::Koch:
    case Material::Characters:
    case Material::Groups: {
        QStringList signs = r.signs;
        if (r.material == Material::Groups) {
            // Groups ignores the caller's signs and uses the alphabet's single letters and digits,
            // which leaves out signs written with several characters.
            signs.clear();
            for (const morse::Sign &s : morse::alphabet()) {
                if (s.text.size() == 1 && s.text.at(0).isLetterOrNumber())
                    signs << s.text;
            }
        }
        // weighted() reads the last total, so an empty set has to leave before any draw.
        if (signs.isEmpty())
            return {};
        const QList<double> weights =
            signWeights(signs, r.material == Material::Koch ? r.newest : QString(), r.history);
        // Running totals for weighted(): weights 1.3, 2.5 and 1.3 become 1.3, 3.8 and 5.1, so the
        // middle sign comes up about 49% of the time.
        QList<double> cumulative;
        double total = 0;
        for (double w : weights)
            cumulative.append(total += w);
        const int length = std::max(1, r.groupLength);
        for (int g = 0; g < groups; ++g) {
            QString group;
            for (int i = 0; i < length; ++i)
                group += signs.at(draw.weighted(cumulative));
            out << group;
        }
        break;
    }
    case Material::Words:
    case Material::QCodes: {
        const QStringList &list = r.material == Material::Words ? commonWords() : qCodesAndAbbreviations();
        for (int g = 0; g < groups; ++g)
            out << list.at(draw.below(int(list.size())));
        break;
    }
    case Material::CallSigns:
        for (int g = 0; g < groups; ++g)
            out << callSign(draw);
        break;
    case Material::File: {
        const QList<morse::Token> tokens = morse::tokenize(r.fileText);
        QString word;
        for (const morse::Token &t : tokens) {
            // Breaks in a row add no empty words, as `word` is empty after the first. A token that
            // is neither a break nor has a code is dropped without splitting its word.
            if (t.wordBreak) {
                if (!word.isEmpty())
                    out << word;
                word.clear();
                if (out.size() >= groups)
                    break;
            } else if (!t.code.isEmpty()) {
                word += t.sign;
            }
        }
        // Text that doesn't end in a word break leaves its last word pending here.
        if (!word.isEmpty() && out.size() < groups)
            out << word;
        break;
    }
    }
    return out.join(u' ');
}

// Times the whole text once, then cuts only at a word break, so no word is left half keyed. Text
// that fits is kept in full.
QString fitToDuration(const QString &text, const morse::Speed &speed, qint64 durationMs)
{
    const QList<morse::Token> tokens = morse::tokenize(text);
    const morse::KeyingPlan plan = morse::planTokens(tokens, speed);
    // Milliseconds to samples, multiplied first so that the integer division loses less than one
    // sample.
    const qint64 limit = durationMs * plan.sampleRate / 1000;
    qsizetype cut = tokens.size();
    qsizetype lastFit = -1;
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        if (!tokens.at(i).wordBreak)
            continue;
        // The plan's items line up with the tokens, so i - 1 is the token just before the break.
        // Ends only grow, so the first one past the limit ends the search.
        if (plan.itemEnds[size_t(i - 1)] > limit)
            break;
        lastFit = i;
    }
    if (plan.length > limit) {
        cut = lastFit;
        if (cut < 0) { // not even one word fits: keep the first
            cut = 0;
            while (cut < tokens.size() && !tokens.at(cut).wordBreak)
                ++cut;
        }
    }
    return morse::joinTokens(tokens.first(cut));
}

// One minute at 20 wpm gives 40 + 5 = 45 groups. The count is meant to overshoot; fitToDuration()
// can trim the surplus.
int groupsForMinutes(double minutes, double effectiveWpm)
{
    // A five-sign group and its space are about one PARIS word; shorter
    // words go faster, hence twice as many.
    return std::max(1, int(std::ceil(minutes * effectiveWpm * 2)) + 5);
}

const QStringList &commonWords()
{
    // Built on first use and kept, so the returned reference stays valid. Each line of the literal
    // but the last needs its closing space, or two words would fuse; a doubled space would add an
    // empty word.
    static const QStringList words =
        QStringLiteral(
            "the of and to in is you that it he was for on are as with his they at be this have from "
            "or one had by word but not what all were we when your can said there use an each which she "
            "do how their if will up other about out many then them these so some her would make like "
            "him into time has look two more write go see number no way could people my than first "
            "water been call who oil its now find long down day did get come made may part over new "
            "sound take only little work know place year live me back give most very after thing our "
            "just name good sentence man think say great where help through much before line right too "
            "mean old any same tell boy follow came want show also around form three small set put end "
            "does another well large must big even such because turn here why ask went men read need "
            "land different home us move try kind hand picture again change off play spell air away "
            "animal house point page letter mother answer found study still learn should world high")
            .split(u' ');
    return words;
}

const QStringList &qCodesAndAbbreviations()
{
    static const QStringList codes =
        QStringLiteral(
            "qrg qrk qrl qrm qrn qro qrp qrq qrs qrt qru qrv qrx qrz qsb qsk qsl qso qsy qth qtr "
            "cq de k kn <AR> <SK> <BT> rst ur tnx tu fb om yl 73 88 wx hr es gm ga ge gn bk pse agn "
            "nr hw cul rig ant pwr dx op name fer abt es sri vy hpe ok")
            .split(u' ');
    return codes;
}

const QStringList &callSignPrefixes()
{
    // Amateur prefixes in use, the digit of the call area added after those
    // that do not end in one; "b?" is China's BA–BZ, drawn more often.
    static const QStringList prefixes =
        QStringLiteral("b? b? b? b? b? b? bg bd ba by bh "
                       "k w n aa ab ac ad ae ai ve va vk zl g m 2e gm gw dl dk dj df do f i iz ik "
                       "ja jh jr je jf 7k hl ds ua ra rv rw ur ut ea ec on pa pd sm sp ok om ha yo lz 9a s5 "
                       "oe hb9 la oz oh es yl ly ei tf 4x vu py pu lu ce zs xe yb du hs 9v vr2 bv")
            .split(u' ');
    return prefixes;
}

// Keeps signs in the order first typed, without repeats: "k m k" gives k, m. Breaks and tokens
// without a code are skipped.
QStringList signSet(const QString &typed)
{
    QStringList out;
    for (const morse::Token &t : morse::tokenize(typed)) {
        if (!t.wordBreak && !t.code.isEmpty() && !out.contains(t.sign))
            out << t.sign;
    }
    return out;
}

morse::KeyingPlan planWithGroupPause(const QList<morse::Token> &tokens, const morse::Speed &speed,
                                     double pauseMs, int sampleRate)
{
    const morse::ElementTimes t = morse::elementTimes(speed);
    // A negative pause counts as none, so the gap never falls below the speed's own.
    const double wordGapMs = t.wordGapMs + std::max(0.0, pauseMs);
    QList<morse::PlanItem> items;
    items.reserve(tokens.size());
    // As in planTokens: a sign's gap is known once the next sign or a word
    // break has been seen.
    qsizetype lastSign = -1;
    bool breakSince = false;
    for (const morse::Token &token : tokens) {
        if (token.wordBreak || token.code.isEmpty()) {
            // Breaks before the first sign are ignored, and several in a row still make one gap.
            breakSince = breakSince || (token.wordBreak && lastSign >= 0);
            // The empty item keeps one item per token, so positions in the plan match those in
            // `tokens`.
            items.append(morse::PlanItem{});
            continue;
        }
        // Set on the earlier sign: in "a b", a gets the word gap when b arrives. The last sign
        // keeps 0, so no pause trails the text.
        if (lastSign >= 0)
            items[lastSign].gapAfterMs = breakSince ? wordGapMs : t.characterGapMs;
        breakSince = false;
        lastSign = items.size();
        items.append(morse::PlanItem{token.code, 0});
    }
    return morse::planItems(items, t.dotMs, t.dashMs, t.elementGapMs, sampleRate);
}

} // namespace vantrel::training
