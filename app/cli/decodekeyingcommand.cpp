// SPDX-License-Identifier: GPL-3.0-or-later
#include "decodekeyingcommand.h"

#include "cliio.h"
#include "decoder.h"
#include "diagnostics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace vantrel::cli {

namespace {

using vantrel::sending::Mark;
using vantrel::sending::Marks;

// Also used for a bad line of input, so malformed marks end with status 2 while an unreadable
// stream ends with 1.
int problem(std::FILE *err, const QString &text)
{
    return usageError(err, QStringLiteral("decode-keying: ") + text);
}

// Halves round away from zero: 2.996 to two decimals becomes 299.6, then 300, then 3.
double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Bounds that keep every figure of the report finite and meaningful: no hand
// holds a key for less than a millisecond or for more than a minute, and
// times past a million million milliseconds (about 32 years) from their
// origin would leave too few significant digits for the millisecond.
constexpr double kShortestMarkMs = 1;
constexpr double kLongestMarkMs = 60'000;
// Near this limit neighbouring doubles are about 0.0001 ms apart, still fine enough for marks of a
// millisecond.
constexpr double kLatestTimeMs = 1e12;

// One mark a line, "DOWN_MS UP_MS"; blank lines are skipped. On a bad line
// returns its number (from 1) and what is wrong with it.
struct ReadResult {
    Marks marks;
    // 0 means that every line was good, which is unambiguous because lines are counted from 1.
    // Otherwise `marks` holds just the marks before the bad line.
    qsizetype badLine = 0;
    QString why;
};

// Stops at the first bad line. The marks it returns are in time order and do not overlap, though
// one may start at the very moment the one before ended.
ReadResult readMarks(const QString &input)
{
    // Having \r among the blanks lets files with CRLF line ends through. The expression is static
    // so that it is built once.
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\r]+"));
    ReadResult result;
    qsizetype lineNumber = 0;
    for (QStringView line : QStringView(input).split(u'\n')) {
        // Counted before blank lines are skipped, so the number in a message matches the line in
        // an editor.
        ++lineNumber;
        const QStringList fields = line.toString().split(blanks, Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        bool downOk = false, upOk = false;
        // With a field too few or too many both flags stay false, so "100 200 300" gets the
        // "expected two numbers" message.
        const double down = fields.size() == 2 ? fields.at(0).toDouble(&downOk) : 0;
        const double up = fields.size() == 2 ? fields.at(1).toDouble(&upOk) : 0;
        QString why;
        if (!downOk || !upOk || !std::isfinite(down) || !std::isfinite(up))
            why = QStringLiteral("expected two numbers of milliseconds, DOWN_MS UP_MS");
        else if (std::abs(down) > kLatestTimeMs || std::abs(up) > kLatestTimeMs)
            why = QStringLiteral("times must lie within 10^12 ms of their origin");
        else if (up <= down)
            why = QStringLiteral("the key comes up at or before it goes down");
        else if (up - down < kShortestMarkMs || up - down > kLongestMarkMs)
            why = QStringLiteral("a mark lasts from 1 ms to a minute, not %1 ms")
                      .arg(QString::number(up - down, 'g', 6));
        else if (!result.marks.empty() && down < result.marks.back().upMs)
            why = QStringLiteral("the key goes down before the mark on the line before came up");
        if (!why.isEmpty()) {
            result.badLine = lineNumber;
            result.why = why;
            return result;
        }
        result.marks.push_back(Mark{down, up});
    }
    return result;
}

// Expects a decoder on which finish() has been called. "faults" lists each fault with its count,
// even 0, while "where" has entries just for faults that occurred.
QJsonObject report(const vantrel::sending::Decoder &decoder)
{
    using namespace vantrel::sending;
    const Diagnostics d = diagnose(decoder.marks(), decoder.characters());
    QJsonObject faults, where;
    // The same number serves as index into d.faults and as Fault value, so the enumerators must
    // run from 0 to kFaultCount - 1 without a hole.
    for (int f = 0; f < kFaultCount; ++f) {
        const FaultReport &r = d.faults[std::size_t(f)];
        faults.insert(faultName(Fault(f)), r.count);
        if (r.count == 0)
            continue;
        QJsonArray characters;
        // The report names characters by their index in decoder.characters(): in "sos" index 1
        // stands for "o". The diagnosis must therefore come from this same decoder.
        for (qsizetype c : r.characters)
            characters.append(decoder.characters()[std::size_t(c)].text);
        where.insert(faultName(Fault(f)), characters);
    }
    // These keys are the output format that scripts read, so renaming one breaks them. Speeds and
    // times keep one decimal, ratios and gaps two, spreads and variation three; the gaps are in
    // dots, not milliseconds.
    QJsonObject o;
    o.insert(QStringLiteral("text"), decoder.text());
    o.insert(QStringLiteral("marks"), d.marks);
    o.insert(QStringLiteral("wpm"), rounded(d.wpm, 1));
    o.insert(QStringLiteral("dot_ms"), rounded(d.dotMs, 1));
    o.insert(QStringLiteral("dash_ms"), rounded(d.dashMs, 1));
    o.insert(QStringLiteral("dash_dot_ratio"), rounded(d.dashDotRatio, 2));
    o.insert(QStringLiteral("dot_spread"), rounded(d.dotSpread, 3));
    o.insert(QStringLiteral("dash_spread"), rounded(d.dashSpread, 3));
    o.insert(QStringLiteral("element_gap_dots"), rounded(d.elementGapUnits, 2));
    o.insert(QStringLiteral("char_gap_dots"), rounded(d.characterGapUnits, 2));
    o.insert(QStringLiteral("word_gap_dots"), rounded(d.wordGapUnits, 2));
    o.insert(QStringLiteral("unit_variation"), rounded(d.unitVariation, 3));
    o.insert(QStringLiteral("score"), d.score());
    o.insert(QStringLiteral("faults"), faults);
    o.insert(QStringLiteral("where"), where);
    return o;
}

} // namespace

// Options are checked before any input is read, so a mistyped one is reported at once instead of
// after the whole stream.
int runDecodeKeyingCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err)
{
    // Stays 0 without --wpm, and is handed to the decoder that way. If the option is repeated, the
    // last value counts.
    double hint = 0;
    bool wantReport = false;
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("--wpm="))) {
            bool ok = false;
            // 6 is the length of "--wpm=", so "--wpm=18" leaves "18".
            hint = arg.sliced(6).toDouble(&ok);
            if (!ok || !(hint >= 1 && hint <= 100))
                return problem(
                    err,
                    QStringLiteral("--wpm must be a number of words per minute from 1 to 100, not '%1'")
                        .arg(arg.sliced(6)));
        } else if (arg == QLatin1String("--report")) {
            wantReport = true;
        } else {
            return problem(err, QStringLiteral("unknown option '%1'").arg(arg));
        }
    }
    const std::optional<QString> input = readUtf8Input(in, err);
    // readUtf8Input has already printed the reason.
    if (!input)
        return kExitFailed;
    const ReadResult read = readMarks(*input);
    // One bad line refuses the whole input: no text is printed for the good marks before it.
    if (read.badLine > 0)
        return problem(err, QStringLiteral("line %1: %2").arg(read.badLine).arg(read.why));

    // Marks are added in time order, as readMarks has checked, and finish() comes before text()
    // and report() so that both see the complete keying.
    vantrel::sending::Decoder decoder(hint);
    for (const Mark &m : read.marks)
        decoder.add(m);
    decoder.finish();
    const QString output = wantReport
        ? QString::fromUtf8(QJsonDocument(report(decoder)).toJson(QJsonDocument::Compact)) + u'\n'
        : decoder.text() + u'\n';
    if (!writeText(out, output))
        return outputFailed(err);
    return kExitOk;
}

// The limits on marks, times and options are typed out here and in the messages, so a change to
// the constants above must be carried over by hand.
QString decodeKeyingCommandUsage()
{
    return QStringLiteral("vantrel-cli decode-keying [--wpm=HINT] [--report]\n"
                          "  Reads hand keying as Morse text. Standard input holds one mark a line,\n"
                          "  \"DOWN_MS UP_MS\": when the key went down and came up, in milliseconds\n"
                          "  from any origin, in time order (blank lines are skipped); a mark lasts\n"
                          "  from 1 ms to a minute, and times lie within 10^12 ms of the origin. The\n"
                          "  speed is found from the marks themselves and followed as it changes.\n"
                          "  Prints the text: letters in lower case, words split by one space,\n"
                          "  prosigns that share no code with a character as <SK>, a code no sign\n"
                          "  has as *.\n"
                          "  --wpm=HINT   the speed to assume when the marks cannot tell (every mark\n"
                          "               alike and no spaces to compare them with)\n"
                          "  --report     print one JSON object instead: text, wpm, dot_ms, dash_ms,\n"
                          "               dash_dot_ratio, the spaces in dots, score, faults (each\n"
                          "               fault's count: dot_long dot_short dash_short dash_long\n"
                          "               element_gap_long char_gap_short word_gap_short\n"
                          "               speed_unsteady) and where (the characters each was in)\n"
                          "  Exit status: 0 done; 1 standard input could not be read or standard\n"
                          "  output not written; 2 usage error or a bad line (its number is given).\n");
}

} // namespace vantrel::cli
