// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegram.h"

#include "alphabet.h"

#include <algorithm>

namespace vantrel::telegram {

namespace {

// The gap unit of the effective speed: the character gap is three of them,
// the group gap groupGapDots of them. At equal speeds it is one dot.
double gapUnitMs(const morse::ElementTimes &t)
{
    // With a 60 ms dot and equal speeds the character gap is 180 ms, which gives a unit of 60 ms.
    return t.characterGapMs / 3;
}

int heldGroupGap(int dots)
{
    // A setting of 2 becomes 3 and one of 9 becomes 7. Both groupGapMs() and groupsPerMinute() go
    // through here, so the keyed gap and the reported rate agree.
    return std::clamp(dots, kMinGroupGapDots, kMaxGroupGapDots);
}

} // namespace

QList<TelegramGroup> encodeTelegram(QStringView text, const CodeTable &table)
{
    QList<TelegramGroup> groups;
    for (const QString &character : splitCharacters(text)) {
        // Only one-unit strings are tested, because a character outside the basic plane takes two
        // UTF-16 units and at(0) would be half of it.
        if (character.size() == 1 && character.at(0).isSpace())
            continue;
        groups.append(TelegramGroup{character, table.codeOf(character)});
    }
    return groups;
}

QString skippedMark(const QString &character)
{
    return QStringLiteral("【%1】").arg(character);
}

QString groupsText(const QList<TelegramGroup> &groups)
{
    QStringList words;
    words.reserve(groups.size());
    for (const TelegramGroup &g : groups)
        words << (g.keyed() ? g.code : skippedMark(g.character));
    return words.join(u' ');
}

QString keyedCharacters(const QList<TelegramGroup> &groups)
{
    QString text;
    for (const TelegramGroup &g : groups) {
        if (g.keyed())
            text += g.character;
    }
    return text;
}

QString digitCode(QChar digit, bool shortDigits)
{
    // The check comes before both lookups, so they are asked for nothing but 0 to 9.
    if (digit < u'0' || digit > u'9')
        return {};
    return shortDigits ? morse::shortDigitCode(digit) : morse::codeOf(QStringView(&digit, 1));
}

// Members are initialised in the order the class declares them, so m_times must stay declared
// ahead of m_builder, which reads it.
TelegramPlanner::TelegramPlanner(const TelegramKeying &keying, int sampleRate, bool keepItemEnds)
    : m_keying(keying), m_times(morse::elementTimes(keying.speed)), m_groupGapMs(groupGapMs(keying)),
      m_builder(m_times.dotMs, m_times.dashMs, m_times.elementGapMs, sampleRate, keepItemEnds)
{}

void TelegramPlanner::add(const TelegramGroup &group)
{
    if (!group.keyed())
        return;
    for (qsizetype i = 0; i < group.code.size(); ++i) {
        // The group gap replaces the character gap after the last digit instead of adding to it:
        // 0022 gets three character gaps, then one group gap. The final group of a telegram
        // carries its group gap too.
        const bool last = i + 1 == group.code.size();
        m_builder.add(morse::PlanItem{digitCode(group.code.at(i), m_keying.shortDigits),
                                      last ? m_groupGapMs : m_times.characterGapMs});
    }
}

morse::KeyingPlan planTelegram(const QList<TelegramGroup> &groups, const TelegramKeying &keying,
                               int sampleRate)
{
    TelegramPlanner planner(keying, sampleRate);
    // Four digits a group; groups without a code key nothing, so this may reserve more than is
    // used.
    planner.builder().reserveItems(groups.size() * 4);
    for (const TelegramGroup &g : groups)
        planner.add(g);
    return planner.builder().finish();
}

double groupGapMs(const TelegramKeying &keying)
{
    return heldGroupGap(keying.groupGapDots) * gapUnitMs(morse::elementTimes(keying.speed));
}

double groupsPerMinute(const TelegramKeying &keying)
{
    const morse::ElementTimes t = morse::elementTimes(keying.speed);
    double digitsMs = 0;
    for (char d = '0'; d <= '9'; ++d) {
        const QString code = digitCode(QChar(d), keying.shortDigits);
        // A code of n elements has n - 1 gaps inside it, hence none before the first. Short 2
        // (..-) comes to 1 + 1 + 3 dots of tone and 2 of gap, 7 in all.
        for (qsizetype e = 0; e < code.size(); ++e)
            digitsMs += (code.at(e) == u'-' ? t.dashMs : t.dotMs) + (e > 0 ? t.elementGapMs : 0);
    }
    // digitsMs sums all ten digits, so a tenth of it is the average digit. With five-element codes
    // at equal speeds that is 14 dots, and a group takes 56 + 9 + 5 = 70 dots at the default gap;
    // a 60 ms dot makes it 4200 ms, about 14.3 groups a minute.
    const double groupMs =
        4 * digitsMs / 10 + 3 * t.characterGapMs + heldGroupGap(keying.groupGapDots) * gapUnitMs(t);
    return groupMs > 0 ? 60000 / groupMs : 0;
}

} // namespace vantrel::telegram
