// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegramcommands.h"

#include "cliio.h"
#include "codetable.h"
#include "commandoptions.h"
#include "keying.h"
#include "planoutput.h"
#include "telegram.h"
#include "tonerange.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <variant>

namespace vantrel::cli {

namespace {

// Keys a text as telegraph code groups looked up in a code table. The command settles the options
// first, then reads the text, loads the table, checks that at least one character can be keyed,
// prints the groups and last plans the sound. The text is encoded anew in each of these passes,
// part by part, because the groups of a part are dropped once they are used. Standard output gets
// nothing until the options, the text and the table have passed their checks.
constexpr int kDefaultToneHz = 600;
// Also the ceiling for --effective-wpm when --wpm is not given: --effective-wpm=25 alone is
// refused, as 25 is above 20.
constexpr double kDefaultWpm = 20;
const char kCommand[] = "key --telegraph";

// Both bounds are allowed values. Nothing is clamped: a number out of range gives no value, and
// the caller words the error.
std::optional<double> readNumber(const QString &text, double low, double high)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // NaN compares false with both bounds, so without the isfinite test it would pass as a number
    // in range.
    if (!ok || !std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

struct TelegraphKeyRequest {
    telegram::TelegramKeying keying;
    int frequencyHz = kDefaultToneHz;
    std::optional<QString> wavPath; // none: the sound device; "-": standard output
    QStringList words;
};

// The request the words after "key" make, or the exit status of a usage
// error already reported.
std::variant<TelegraphKeyRequest, int> readRequest(const QStringList &args, std::FILE *err)
{
    // "telegraph" is listed although nothing below reads it: the switch is still among the words
    // and would otherwise be an unknown option.
    const QStringList known{
        QStringLiteral("telegraph"), QStringLiteral("long-digits"),   QStringLiteral("group-gap-dots"),
        QStringLiteral("wpm"),       QStringLiteral("effective-wpm"), QStringLiteral("frequency"),
        QStringLiteral("wav")};
    const Options o(args, known);
    QString unknown = o.unknown;
    // The second list holds the switches, the two options whose value is never read below. An
    // option used in the wrong form ends in the same message as an unknown one.
    if (unknown.isEmpty())
        unknown = o.misused(known, {QStringLiteral("telegraph"), QStringLiteral("long-digits")});
    if (!unknown.isEmpty())
        return commandUsageError(err, kCommand, QStringLiteral("unknown option '%1'").arg(unknown));

    TelegraphKeyRequest r;
    // An effective speed of 0 marks "not given" until the options have all been read.
    r.keying.speed = morse::Speed{kDefaultWpm, 0};
    r.words = o.words;
    if (o.has("long-digits"))
        r.keying.shortDigits = false;
    if (o.has("group-gap-dots")) {
        bool ok = false;
        const int dots = o.value("group-gap-dots").toInt(&ok);
        // The ok flag also turns away text that is no whole number, such as "3.5" or nothing at
        // all, for which toInt gives 0.
        if (!ok || dots < telegram::kMinGroupGapDots || dots > telegram::kMaxGroupGapDots)
            return commandUsageError(err, kCommand,
                                     QStringLiteral("group gap must be %1 to %2 dots, not '%3'")
                                         .arg(telegram::kMinGroupGapDots)
                                         .arg(telegram::kMaxGroupGapDots)
                                         .arg(o.value("group-gap-dots")));
        r.keying.groupGapDots = dots;
    }
    if (o.has("wpm")) {
        const auto wpm = readNumber(o.value("wpm"), morse::kMinCharacterWpm, morse::kMaxCharacterWpm);
        if (!wpm)
            return commandUsageError(err, kCommand,
                                     QStringLiteral("character speed must be %1 to %2 WPM, not '%3'")
                                         .arg(morse::kMinCharacterWpm)
                                         .arg(morse::kMaxCharacterWpm)
                                         .arg(o.value("wpm")));
        r.keying.speed.characterWpm = *wpm;
    }
    if (o.has("effective-wpm")) {
        // The effective speed has its own lower bound but shares the upper one. How it compares
        // with the character speed is settled only at the end.
        const auto wpm =
            readNumber(o.value("effective-wpm"), morse::kMinEffectiveWpm, morse::kMaxCharacterWpm);
        if (!wpm)
            return commandUsageError(err, kCommand,
                                     QStringLiteral("effective speed must be %1 to %2 WPM, not '%3'")
                                         .arg(morse::kMinEffectiveWpm)
                                         .arg(morse::kMaxCharacterWpm)
                                         .arg(o.value("effective-wpm")));
        r.keying.speed.effectiveWpm = *wpm;
    }
    if (o.has("frequency")) {
        const auto hz = practice::readFrequencyHz(o.value("frequency"));
        if (!hz)
            return commandUsageError(
                err, kCommand,
                QStringLiteral("frequency must be a number of hertz from %1 to %2, not '%3'")
                    .arg(kLowestToneHz)
                    .arg(kHighestToneHz)
                    .arg(o.value("frequency")));
        r.frequencyHz = *hz;
    }
    if (o.has("wav")) {
        // An empty name is refused here, so that an empty path later on can only mean that --wav
        // was not given.
        if (o.value("wav").isEmpty())
            return commandUsageError(err, kCommand,
                                     QStringLiteral("--wav needs a file name, or - for standard output"));
        r.wavPath = o.value("wav");
    }
    // Done after all options are read, so the order of --wpm and --effective-wpm does not matter.
    // With --wpm=25 alone, both speeds become 25.
    if (r.keying.speed.effectiveWpm <= 0)
        r.keying.speed.effectiveWpm = r.keying.speed.characterWpm;
    // Each speed can be in range and the pair still wrong: --wpm=15 --effective-wpm=18 ends here.
    if (r.keying.speed.effectiveWpm > r.keying.speed.characterWpm)
        return commandUsageError(err, kCommand,
                                 QStringLiteral("effective speed %1 WPM is above the character speed %2 WPM")
                                     .arg(r.keying.speed.effectiveWpm)
                                     .arg(r.keying.speed.characterWpm));
    return r;
}

// The text is encoded and keyed this many code units at a time, so that
// neither its groups nor its sound are ever held whole.
constexpr qsizetype kPartSize = 4096;

// A text a part of about kPartSize code units at a time.
class TextParts {
public:
    // Holds a view and not a copy: the text must outlive this object and the parts it hands out.
    explicit TextParts(QStringView text) : m_text(text) {}

    std::optional<QStringView> next()
    {
        // An empty text has no parts at all, not one empty part.
        if (m_from >= m_text.size())
            return std::nullopt;
        // A text of 5000 units gives parts of 4096 and 904. If units 4095 and 4096 are a surrogate
        // pair, the first part grows to 4097 and the next starts at 4097.
        qsizetype to = std::min(m_text.size(), m_from + kPartSize);
        // A character beyond the BMP is two code units: never cut between them.
        if (to < m_text.size() && m_text.at(to - 1).isHighSurrogate() && m_text.at(to).isLowSurrogate())
            ++to;
        const QStringView part = m_text.sliced(m_from, to - m_from);
        m_from = to;
        return part;
    }

private:
    QStringView m_text;
    qsizetype m_from = 0;
};

// Calls `take` with the groups of each part of `text` in turn.
void forEachPart(QStringView text, const telegram::CodeTable &table,
                 const std::function<void(const QList<telegram::TelegramGroup> &)> &take)
{
    TextParts parts(text);
    // For an empty text, `take` is never called.
    while (const auto part = parts.next())
        take(telegram::encodeTelegram(*part, table));
}

// Names the characters the table lacks on `err`. False (after a message)
// when none of the text can be keyed.
bool checkKeyable(QStringView text, const telegram::CodeTable &table, std::FILE *err)
{
    // These live outside the lambda so that they span the parts: a character missing from the
    // table is named once, in order of first appearance, even if it turns up again in a later
    // part.
    QStringList skipped;
    QSet<QString> seen;
    bool anyKeyed = false;
    forEachPart(text, table, [&](const QList<telegram::TelegramGroup> &groups) {
        for (const telegram::TelegramGroup &g : groups) {
            anyKeyed = anyKeyed || g.keyed();
            if (!g.keyed() && !seen.contains(g.character)) {
                seen.insert(g.character);
                skipped << g.character;
            }
        }
    });
    // Skipped characters are only a notice. The result depends on anyKeyed alone, so a text with
    // some gaps is still keyed.
    if (!skipped.isEmpty())
        writeText(
            err,
            QStringLiteral("vantrel-cli: key: 电码表中没有这些字，已跳过：%1\n").arg(skipped.join(u' ')));
    // Also reached for an empty text, where anyKeyed was never touched.
    if (!anyKeyed) {
        writeText(err, QStringLiteral("vantrel-cli: key: 没有可以拍发的字\n"));
        return false;
    }
    return true;
}

} // namespace

int runTelegraphKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err)
{
    auto read = readRequest(args, err);
    // The exit status of a usage error passes through unchanged; its message is already written.
    if (const int *status = std::get_if<int>(&read))
        return *status;
    // A reference into `read`, which has to stay alive to the end of the function.
    const TelegraphKeyRequest &request = std::get<TelegraphKeyRequest>(read);

    const std::optional<QString> text = wordsOrInput(request.words, in, err);
    if (!text)
        return kExitFailed;
    const telegram::CodeTable table = telegram::CodeTable::load();
    if (!table.ok()) {
        writeText(err, QStringLiteral("vantrel-cli: key: %1\n").arg(table.error()));
        return kExitFailed;
    }
    // Has to come before the groups are printed, so that a text with nothing to key leaves
    // standard output empty.
    if (!checkKeyable(*text, table, err))
        return kExitFailed;

    // With the WAV on standard output, the groups would corrupt it.
    if (request.wavPath != QLatin1String("-")) {
        // Once a write fails, the && keeps later parts from being written, and the failure is
        // reported once, after the loop.
        bool written = true;
        bool first = true;
        forEachPart(*text, table, [&](const QList<telegram::TelegramGroup> &groups) {
            if (groups.isEmpty())
                return;
            // The space joins the groups of one part to those of the part before. A part without
            // groups returns earlier and so adds no stray space.
            written = written
                && writeText(out, (first ? QString() : QStringLiteral(" ")) + telegram::groupsText(groups));
            first = false;
        });
        if (!written || !writeText(out, QStringLiteral("\n")))
            return outputFailed(err);
    }

    LineNotifier notifier(err);
    telegram::TelegramPlanner planner(request.keying, kSampleRate, false);
    // A fresh walk from the start of the text, as the passes before used their own.
    TextParts parts(*text);
    // Adds the groups of one part to the planner and returns false when the text has run out. It
    // holds `parts` and `planner` by reference, so both must outlive the call below.
    const auto planNextPart = [&] {
        const auto part = parts.next();
        if (!part)
            return false;
        for (const telegram::TelegramGroup &g : telegram::encodeTelegram(*part, table))
            planner.add(g);
        return true;
    };
    return keyPlanInParts(planner.builder(), planNextPart, request.frequencyHz,
                          request.wavPath.value_or(QString()), notifier, out, err);
}

} // namespace vantrel::cli
