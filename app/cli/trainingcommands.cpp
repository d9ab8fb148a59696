// SPDX-License-Identifier: GPL-3.0-or-later
#include "trainingcommands.h"

#include "alphabet.h"
#include "cliio.h"
#include "commandoptions.h"
#include "drill.h"
#include "koch.h"
#include "numbertext.h"
#include "scoring.h"
#include "timing.h"

#include <QLocale>
#include <QRandomGenerator>

#include <memory>
#include <optional>

namespace vantrel::cli {

namespace {

using training::DrillRequest;
using training::Material;

// Runs the score, koch and drill commands of the command line. Each takes its words and streams
// from the caller, keeps no state between calls, and stops at the first bad argument with the
// status commandUsageError returns, before any result is written. Score takes two texts from the
// arguments or standard input, cleans them, and writes the alignment as one line of JSON built by
// hand, with jsonString quoting the signs. Koch and drill parse with Options and check numbers
// with wholeNumber; drill collects everything in one DrillRequest before making the text.
QString jsonString(const QString &s)
{
    QString out = QStringLiteral("\"");
    // Goes by UTF-16 code unit. Both halves of a surrogate pair reach the default case and are
    // appended unchanged, so the pair stays whole.
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

// Long enough for any exercise (an hour at 30 WPM is 9,000 characters);
// short enough that two texts with nothing in common are scored in about a
// second.
constexpr qsizetype kMaxScoredLength = 100'000;

// Parses a decimal number with both bounds included. Empty text, trailing letters and values too
// big for qint64 clear ok and give nullopt, as does a number out of range: with bounds 1 and 20, "
// 7 " gives 7, while "0", "21" and "7x" give nothing.
std::optional<qint64> wholeNumber(const QString &text, qint64 low, qint64 high)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

} // namespace

int runScoreCommand(const QStringList &arguments, std::FILE *in, std::FILE *out, std::FILE *err)
{
    QStringList args = arguments;
    // Only the first "--" is dropped, so "score -- -- X" still scores the text "--" against "X".
    if (!args.isEmpty() && args.first() == QLatin1String("--"))
        args.removeFirst();
    QString sent, copied;
    if (args.size() == 2) {
        sent = args.at(0);
        copied = args.at(1);
    } else if (args.isEmpty()) {
        const std::optional<QString> input = readUtf8Input(in, err);
        if (!input)
            return kExitFailed;
        // The first line break is required, even when the copy is empty: "AB" alone is a usage
        // error, "AB" and a line break score against an empty copy.
        const qsizetype firstBreak = input->indexOf(u'\n');
        if (firstBreak < 0)
            return commandUsageError(err, "score",
                                     QStringLiteral("standard input needs two lines, sent and copied"));
        // The second break is optional and anything after it is ignored. For "AB\nAC\n" the breaks
        // are at 2 and 5, so the copy starts at 3 and has 5 - 2 - 1 = 2 characters; without the
        // final break the size, also 5, takes its place.
        const qsizetype secondBreak = input->indexOf(u'\n', firstBreak + 1);
        sent = input->first(firstBreak);
        copied =
            input->sliced(firstBreak + 1, (secondBreak < 0 ? input->size() : secondBreak) - firstBreak - 1);
        // Lines ending in CR LF leave the CR behind. It goes before the length check, so it does
        // not count toward the limit.
        if (sent.endsWith(u'\r'))
            sent.chop(1);
        if (copied.endsWith(u'\r'))
            copied.chop(1);
    } else {
        return commandUsageError(err, "score",
                                 QStringLiteral("needs SENT and COPIED, or two lines on standard input"));
    }
    // Pointers let the loop check both texts without copying them. The size counts UTF-16 code
    // units, including characters that are left out further down, and exactly kMaxScoredLength
    // still passes.
    for (const auto &[name, text] : {std::pair{"SENT", &sent}, std::pair{"COPIED", &copied}}) {
        if (text->size() > kMaxScoredLength)
            return commandUsageError(err, "score",
                                     QStringLiteral("%1 is %2 characters long; a text to score may have "
                                                    "at most %3")
                                         .arg(QLatin1String(name))
                                         .arg(text->size())
                                         .arg(kMaxScoredLength));
    }
    // What stood for bytes that were not UTF-8, or a NUL, was never a sign
    // anyone sent or copied: it must neither match nor count as an error.
    qsizetype notText = 0;
    // Edits sent and copied in place, which is why the loop takes pointers. The difference in size
    // is the number removed: "A", U+FFFD, "B" shrinks from 3 to 2 and adds 1.
    for (QString *text : {&sent, &copied}) {
        const qsizetype before = text->size();
        text->remove(QChar::ReplacementCharacter).remove(QChar(u'\0'));
        notText += before - text->size();
    }
    // The note goes to err so that out carries nothing but the JSON object. Scoring goes on and
    // the exit status is not affected.
    if (notText > 0)
        writeText(err,
                  QStringLiteral("vantrel-cli: score: %1 character(s) left out: U+FFFD (not UTF-8) or NUL\n")
                      .arg(notText));

    const training::CopyScore score = training::scoreCopy(sent, copied);
    QStringList errors;
    // Both strings go into a single arg call, which fills its markers in one pass; with chained
    // calls, a "%2" inside the first text would be taken for a marker.
    for (const training::AlignedSign &e : score.errors())
        errors << QStringLiteral("{\"sent\":%1,\"copied\":%2}").arg(jsonString(e.sent), jsonString(e.copied));
    // The joined errors are filled in last, because a later arg call would also search the signs
    // for markers. QString::number ignores the locale, so the decimal separator is a point, and
    // the shortest form that reads back to the same double is written.
    const bool written =
        writeText(out,
                  QStringLiteral("{\"accuracy\":%1,\"distance\":%2,\"sent\":%3,\"errors\":[%4]}\n")
                      .arg(QString::number(score.accuracy, 'g', QLocale::FloatingPointShortest))
                      .arg(score.distance)
                      .arg(score.sentLength)
                      .arg(errors.join(u',')));
    return written ? kExitOk : outputFailed(err);
}

int runKochCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    const Options o(args, {QStringLiteral("lesson")});
    if (!o.unknown.isEmpty())
        return commandUsageError(err, "koch", QStringLiteral("unknown option '%1'").arg(o.unknown));
    if (!o.words.isEmpty())
        return commandUsageError(err, "koch", QStringLiteral("takes no arguments"));
    if (!o.has("lesson"))
        return commandUsageError(err, "koch", QStringLiteral("needs --lesson=N"));
    // The upper bound comes from the course itself, so a longer course needs no change here.
    const auto lesson = wholeNumber(o.value("lesson"), 1, training::lastKochLesson());
    if (!lesson)
        return commandUsageError(err, "koch",
                                 QStringLiteral("lesson must be a whole number from 1 to %1, not '%2'")
                                     .arg(training::lastKochLesson())
                                     .arg(o.value("lesson")));
    QStringList shown;
    for (const QString &c : training::kochLesson(int(*lesson)))
        shown << training::displaySign(c);
    writeText(out, shown.join(u' ') + u'\n');
    return kExitOk;
}

int runDrillCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    const Options o(args,
                    {QStringLiteral("lesson"), QStringLiteral("chars"), QStringLiteral("material"),
                     QStringLiteral("groups"), QStringLiteral("group-length"), QStringLiteral("seed")});
    if (!o.unknown.isEmpty())
        return commandUsageError(err, "drill", QStringLiteral("unknown option '%1'").arg(o.unknown));
    if (!o.words.isEmpty())
        return commandUsageError(err, "drill", QStringLiteral("takes no arguments"));
    // Counts the sources given, so none and more than one are refused by the same test: --lesson
    // with --chars makes 2.
    const int sources = int(o.has("lesson")) + int(o.has("chars")) + int(o.has("material"));
    if (sources != 1)
        return commandUsageError(err, "drill",
                                 QStringLiteral("needs one of --lesson=N, --chars=SET, --material=NAME"));

    // Options that are not given leave the request's own defaults in place; only the seed is set
    // in every case.
    DrillRequest r;
    if (o.has("lesson")) {
        const auto lesson = wholeNumber(o.value("lesson"), 1, training::lastKochLesson());
        if (!lesson)
            return commandUsageError(err, "drill",
                                     QStringLiteral("lesson must be a whole number from 1 to %1, not '%2'")
                                         .arg(training::lastKochLesson())
                                         .arg(o.value("lesson")));
        r.material = Material::Koch;
        r.signs = training::kochLesson(int(*lesson));
        // Only a lesson sets the newest sign, the one the drill is to repeat more often.
        r.newest = training::kochNewest(int(*lesson));
    } else if (o.has("chars")) {
        r.material = Material::Characters;
        r.signs = training::signSet(o.value("chars"));
        // An empty set would leave the drill nothing to draw from, so it is refused here.
        if (r.signs.isEmpty())
            return commandUsageError(err, "drill",
                                     QStringLiteral("--chars has no character of the training alphabet"));
    } else {
        const QString name = o.value("material");
        const QStringList allowed{QStringLiteral("groups"), QStringLiteral("words"), QStringLiteral("qcodes"),
                                  QStringLiteral("calls")};
        // The name is checked before materialFromName sees it, so only these four get through. A
        // new material has to be added to this list, to the message and to the usage text.
        if (!allowed.contains(name))
            return commandUsageError(
                err, "drill",
                QStringLiteral("material must be groups, words, qcodes or calls, not '%1'").arg(name));
        r.material = training::materialFromName(name);
    }
    if (o.has("groups")) {
        // The range is checked in 64 bits before the cast to int, so 3000000000 is refused instead
        // of wrapping.
        const auto groups = wholeNumber(o.value("groups"), 1, 100000);
        if (!groups)
            return commandUsageError(
                err, "drill",
                QStringLiteral("groups must be a whole number from 1 to 100000, not '%1'")
                    .arg(o.value("groups")));
        r.groups = int(*groups);
    }
    if (o.has("group-length")) {
        const auto length = wholeNumber(o.value("group-length"), 1, 20);
        if (!length)
            return commandUsageError(
                err, "drill",
                QStringLiteral("group length must be a whole number from 1 to 20, not '%1'")
                    .arg(o.value("group-length")));
        r.groupLength = int(*length);
    }
    if (o.has("seed")) {
        // wholeNumber cannot be used for the seed: its qint64 holds only half of the range up to
        // 2^64 - 1.
        bool ok = false;
        r.seed = o.value("seed").trimmed().toULongLong(&ok);
        if (!ok)
            return commandUsageError(err, "drill",
                                     QStringLiteral("seed must be a whole number from 0 to %1, not '%2'")
                                         .arg(std::numeric_limits<quint64>::max())
                                         .arg(o.value("seed")));
    } else {
        // Qt seeds the global generator itself, so each run draws a new seed without any setup.
        r.seed = QRandomGenerator::global()->generate64();
    }
    writeText(out, training::drillText(r) + u'\n');
    return kExitOk;
}

const char *scoreCommandUsage()
{
    // The limit of 100000 is plain text here and has to be kept in step with kMaxScoredLength.
    return "vantrel-cli score [--] SENT COPIED\n"
           "vantrel-cli score < FILE        (first line sent, second line copied)\n"
           "  Scores a copy. White space is ignored, letters compare in either case.\n"
           "  Prints {\"accuracy\":A,\"distance\":D,\"sent\":N,\"errors\":[{\"sent\":S,\"copied\":C},...]}\n"
           "  with D the edit distance over signs, N the signs sent and A = max(0, 1 - D/N);\n"
           "  a missed sign has \"copied\":\"\", an extra one \"sent\":\"\".\n"
           "  Each text may have at most 100000 characters. U+FFFD (what stands for\n"
           "  bytes that are not UTF-8) and NUL are left out, with a line on standard\n"
           "  error. \"--\" before the texts lets one of them be -h or --help.\n";
}

const char *kochCommandUsage()
{
    // The 40 is fixed text, while runKochCommand checks against lastKochLesson(); a change in the
    // course's length has to be made here too.
    return "vantrel-cli koch --lesson=N\n"
           "  The characters of Koch lesson N (1 to 40) in course order.\n";
}

const char *drillCommandUsage()
{
    return "vantrel-cli drill --lesson=N|--chars=SET|--material=groups|words|qcodes|calls\n"
           "                  [--groups=K] [--group-length=L] [--seed=S]\n"
           "  A drill text of K groups (default 20) of L signs (default 5), or K words.\n"
           "  The newest character of a lesson comes more often. The same seed gives\n"
           "  the same text; without one, every run differs.\n";
}

} // namespace vantrel::cli
