// SPDX-License-Identifier: GPL-3.0-or-later
#include "trainingcommands.h"

#include "alphabet.h"
#include "cliio.h"
#include "deviceoutput.h"
#include "drill.h"
#include "keying.h"
#include "koch.h"
#include "numbertext.h"
#include "scoring.h"
#include "soundoutput.h"
#include "timing.h"
#include "tonegenerator.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QThread>

#include <memory>
#include <optional>

namespace vantrel::cli {

namespace {

using training::DrillRequest;
using training::Material;

int commandUsageError(std::FILE *err, const char *command, const QString &problem)
{
    return usageError(err, QLatin1String(command) + QStringLiteral(": ") + problem);
}

QString jsonString(const QString &s)
{
    QString out = QStringLiteral("\"");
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

// "--name=value" options; a value given twice keeps the last.
struct Options {
    QMap<QString, QString> values;
    QStringList words;
    QString unknown;

    Options(const QStringList &args, const QStringList &known)
    {
        bool ended = false;
        for (const QString &a : args) {
            if (ended || !a.startsWith(QLatin1String("--"))) {
                words << a;
                continue;
            }
            if (a == QLatin1String("--")) {
                ended = true;
                continue;
            }
            const qsizetype eq = a.indexOf(u'=');
            const QString name = a.mid(2, eq < 0 ? -1 : eq - 2);
            if (!known.contains(name) && unknown.isEmpty())
                unknown = a;
            values.insert(name, eq < 0 ? QString() : a.mid(eq + 1));
        }
    }
    bool has(const char *name) const { return values.contains(QLatin1String(name)); }
    QString value(const char *name) const { return values.value(QLatin1String(name)); }
};

std::optional<qint64> wholeNumber(const QString &text, qint64 low, qint64 high)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

} // namespace

int runScoreCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err)
{
    QString sent, copied;
    if (args.size() == 2) {
        sent = args.at(0);
        copied = args.at(1);
    } else if (args.isEmpty()) {
        const std::optional<QByteArray> input = readAllBytes(in);
        if (!input) {
            writeText(err, QStringLiteral("vantrel-cli: score: cannot read standard input\n"));
            return kExitFailed;
        }
        QStringList lines = QString::fromUtf8(*input).split(u'\n');
        if (lines.size() < 2)
            return commandUsageError(err, "score", QStringLiteral("standard input needs two lines, sent and copied"));
        sent = lines.at(0);
        copied = lines.at(1);
        if (sent.endsWith(u'\r'))
            sent.chop(1);
        if (copied.endsWith(u'\r'))
            copied.chop(1);
    } else {
        return commandUsageError(err, "score", QStringLiteral("needs SENT and COPIED, or two lines on standard input"));
    }
    const training::CopyScore score = training::scoreCopy(sent, copied);
    QStringList errors;
    for (const training::AlignedSign &e : score.errors())
        errors << QStringLiteral("{\"sent\":%1,\"copied\":%2}").arg(jsonString(e.sent), jsonString(e.copied));
    writeText(out, QStringLiteral("{\"accuracy\":%1,\"distance\":%2,\"sent\":%3,\"errors\":[%4]}\n")
                           .arg(QString::number(score.accuracy, 'g', QLocale::FloatingPointShortest))
                           .arg(score.distance)
                           .arg(score.sentLength)
                           .arg(errors.join(u',')));
    return kExitOk;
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
    const auto lesson = wholeNumber(o.value("lesson"), 1, training::lastKochLesson());
    if (!lesson)
        return commandUsageError(err, "koch", QStringLiteral("lesson must be a whole number from 1 to %1, not '%2'")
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
    const Options o(args, {QStringLiteral("lesson"), QStringLiteral("chars"), QStringLiteral("material"),
                           QStringLiteral("groups"), QStringLiteral("group-length"), QStringLiteral("seed")});
    if (!o.unknown.isEmpty())
        return commandUsageError(err, "drill", QStringLiteral("unknown option '%1'").arg(o.unknown));
    if (!o.words.isEmpty())
        return commandUsageError(err, "drill", QStringLiteral("takes no arguments"));
    const int sources = int(o.has("lesson")) + int(o.has("chars")) + int(o.has("material"));
    if (sources != 1)
        return commandUsageError(err, "drill", QStringLiteral("needs one of --lesson=N, --chars=SET, --material=NAME"));

    DrillRequest r;
    if (o.has("lesson")) {
        const auto lesson = wholeNumber(o.value("lesson"), 1, training::lastKochLesson());
        if (!lesson)
            return commandUsageError(err, "drill", QStringLiteral("lesson must be a whole number from 1 to %1, not '%2'")
                                                           .arg(training::lastKochLesson())
                                                           .arg(o.value("lesson")));
        r.material = Material::Koch;
        r.signs = training::kochLesson(int(*lesson));
        r.newest = training::kochNewest(int(*lesson));
    } else if (o.has("chars")) {
        r.material = Material::Characters;
        r.signs = training::signSet(o.value("chars"));
        if (r.signs.isEmpty())
            return commandUsageError(err, "drill", QStringLiteral("--chars has no character of the training alphabet"));
    } else {
        const QString name = o.value("material");
        const QStringList allowed{QStringLiteral("groups"), QStringLiteral("words"), QStringLiteral("qcodes"),
                                  QStringLiteral("calls")};
        if (!allowed.contains(name))
            return commandUsageError(err, "drill", QStringLiteral("material must be groups, words, qcodes or calls, not '%1'")
                                                           .arg(name));
        r.material = training::materialFromName(name);
    }
    if (o.has("groups")) {
        const auto groups = wholeNumber(o.value("groups"), 1, 100000);
        if (!groups)
            return commandUsageError(err, "drill", QStringLiteral("groups must be a whole number from 1 to 100000, not '%1'")
                                                           .arg(o.value("groups")));
        r.groups = int(*groups);
    }
    if (o.has("group-length")) {
        const auto length = wholeNumber(o.value("group-length"), 1, 20);
        if (!length)
            return commandUsageError(err, "drill", QStringLiteral("group length must be a whole number from 1 to 20, not '%1'")
                                                           .arg(o.value("group-length")));
        r.groupLength = int(*length);
    }
    if (o.has("seed")) {
        bool ok = false;
        r.seed = o.value("seed").trimmed().toULongLong(&ok);
        if (!ok)
            return commandUsageError(err, "drill", QStringLiteral("seed must be a whole number from 0 to %1, not '%2'")
                                                           .arg(std::numeric_limits<quint64>::max())
                                                           .arg(o.value("seed")));
    } else {
        r.seed = QRandomGenerator::global()->generate64();
    }
    writeText(out, training::drillText(r) + u'\n');
    return kExitOk;
}

bool isWpmKeyCommand(const QStringList &args)
{
    for (const QString &a : args) {
        if (a == QLatin1String("--"))
            break;
        if (a.startsWith(QLatin1String("--wpm=")) || a.startsWith(QLatin1String("--effective-wpm=")))
            return true;
    }
    return false;
}

namespace {

// The samples of a keying plan at one pitch: every tone shaped by the
// generator's raised-cosine edges, exactly where the plan puts it.
std::vector<qint16> renderPlan(const morse::KeyingPlan &plan, int frequencyHz)
{
    std::vector<qint16> samples;
    samples.reserve(size_t(plan.length));
    B::ToneGenerator generator;
    qint64 at = 0;
    for (const morse::PlannedTone &t : plan.tones) {
        B::ToneGenerator::silence(t.start - at, samples);
        generator.tone(frequencyHz, t.end - t.start, samples);
        at = t.end;
    }
    return samples;
}

// Plays or writes samples through an output and waits until they are heard.
QString playSamples(const std::vector<qint16> &samples, B::SoundOutput &output)
{
    const QString problem = output.begin();
    const qint64 end = output.write(samples.data(), qsizetype(samples.size()));
    output.flush();
    while (output.played() < end) {
        output.service();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    output.end();
    return problem.isEmpty() ? output.takeProblem() : problem;
}

} // namespace

int runWpmKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err)
{
    const Options o(args, {QStringLiteral("wpm"), QStringLiteral("effective-wpm"), QStringLiteral("frequency"),
                           QStringLiteral("wav")});
    if (!o.unknown.isEmpty())
        return commandUsageError(err, "key", QStringLiteral("unknown option '%1' with --wpm").arg(o.unknown));
    if (!o.has("wpm"))
        return commandUsageError(err, "key", QStringLiteral("--effective-wpm needs --wpm"));
    morse::Speed speed;
    const auto wpm = parseDecimal(o.value("wpm"));
    if (!wpm || *wpm < morse::kMinCharacterWpm || *wpm > morse::kMaxCharacterWpm)
        return commandUsageError(err, "key", QStringLiteral("character speed must be from %1 to %2 WPM, not '%3'")
                                                     .arg(morse::kMinCharacterWpm)
                                                     .arg(morse::kMaxCharacterWpm)
                                                     .arg(o.value("wpm")));
    speed.characterWpm = speed.effectiveWpm = *wpm;
    if (o.has("effective-wpm")) {
        const auto effective = parseDecimal(o.value("effective-wpm"));
        if (!effective || *effective < morse::kMinEffectiveWpm || *effective > *wpm)
            return commandUsageError(err, "key", QStringLiteral("effective speed must be from %1 WPM to the character speed, not '%2'")
                                                         .arg(morse::kMinEffectiveWpm)
                                                         .arg(o.value("effective-wpm")));
        speed.effectiveWpm = *effective;
    }
    int frequency = 600;
    if (o.has("frequency")) {
        const auto hz = B::readFrequencyHz(o.value("frequency"));
        if (!hz)
            return commandUsageError(err, "key", QStringLiteral("frequency must be a number of hertz from %1 to %2, not '%3'")
                                                         .arg(B::LowestToneHz)
                                                         .arg(B::HighestToneHz)
                                                         .arg(o.value("frequency")));
        frequency = *hz;
    }
    if (o.has("wav") && o.value("wav").isEmpty())
        return commandUsageError(err, "key", QStringLiteral("--wav needs a file name"));

    QString text;
    if (!o.words.isEmpty()) {
        text = o.words.join(u' ');
    } else {
        const std::optional<QByteArray> input = readAllBytes(in);
        if (!input) {
            writeText(err, QStringLiteral("vantrel-cli: key: cannot read standard input\n"));
            return kExitFailed;
        }
        text = QString::fromUtf8(*input);
    }

    const QList<morse::Token> tokens = morse::tokenize(text);
    QStringList codes;
    QStringList unknown;
    for (const morse::Token &t : tokens) {
        if (t.wordBreak)
            codes << QStringLiteral("/");
        else if (t.code.isEmpty())
            unknown << t.sign;
        else
            codes << t.code;
    }
    LineNotifier notifier(err);
    if (!unknown.isEmpty())
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"),
                        QStringLiteral("没有电码的字符未发送：%1").arg(unknown.join(u' ')));
    const morse::KeyingPlan plan = morse::planTokens(tokens, speed);
    if (plan.tones.empty()) {
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"), QStringLiteral("没有可以发送的字符。"));
        return kExitFailed;
    }

    std::unique_ptr<QCoreApplication> ownApp;
    static int argc = 1;
    static char name[] = "vantrel-cli";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        ownApp = std::make_unique<QCoreApplication>(argc, argv);

    std::unique_ptr<B::SoundOutput> output;
    if (o.has("wav")) {
        auto file = std::make_unique<B::WavFileOutput>(o.value("wav"));
        if (!file->ok()) {
            writeText(err, QStringLiteral("vantrel-cli: key: cannot write %1: %2\n").arg(o.value("wav"), file->errorString()));
            return kExitFailed;
        }
        output = std::move(file);
    } else {
        output = std::make_unique<B::DeviceOutput>();
    }
    const QString problem = playSamples(renderPlan(plan, frequency), *output);
    if (auto *wav = dynamic_cast<B::WavFileOutput *>(output.get()); wav && !wav->ok()) {
        writeText(err, QStringLiteral("vantrel-cli: key: cannot write %1: %2\n").arg(o.value("wav"), wav->errorString()));
        return kExitFailed;
    }
    if (!problem.isEmpty())
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"), problem);
    writeText(out, codes.join(u' ') + u'\n');
    return kExitOk;
}

const char *trainingCommandsUsage()
{
    return "vantrel-cli key --wpm=C [--effective-wpm=S] [--frequency=HZ] [--wav=FILE] [TEXT...]\n"
           "  Keys TEXT (or all of standard input) in the training alphabet: letters,\n"
           "  digits, . , ? / = + - ( ) ' : ; \" @ ! & and the prosigns <AR> <SK> <BT>\n"
           "  <KN> <AS> <SOS>. A dot lasts 1200/C ms; one dot inside a character,\n"
           "  three between characters, seven between words. With an effective speed\n"
           "  S below C the gaps between characters and words are stretched (Farnsworth,\n"
           "  ARRL formula) so the text goes at S words a minute.\n"
           "  --wpm=C           character speed, 5 to 60 WPM\n"
           "  --effective-wpm=S effective speed, 2 WPM up to C (default C)\n"
           "  --frequency=HZ    tone pitch, default 600\n"
           "  --wav=FILE        write a WAV file (48 kHz, 16-bit, mono) instead of playing\n"
           "  The codes are written to standard output, \"/\" at word breaks. Characters\n"
           "  without a code are named on standard error and not keyed.\n"
           "\n"
           "vantrel-cli score SENT COPIED\n"
           "vantrel-cli score < FILE        (first line sent, second line copied)\n"
           "  Scores a copy. White space is ignored, letters compare in either case.\n"
           "  Prints {\"accuracy\":A,\"distance\":D,\"sent\":N,\"errors\":[{\"sent\":S,\"copied\":C},...]}\n"
           "  with D the edit distance over signs, N the signs sent and A = max(0, 1 - D/N);\n"
           "  a missed sign has \"copied\":\"\", an extra one \"sent\":\"\".\n"
           "\n"
           "vantrel-cli koch --lesson=N\n"
           "  The characters of Koch lesson N (1 to 40) in course order.\n"
           "\n"
           "vantrel-cli drill --lesson=N|--chars=SET|--material=groups|words|qcodes|calls\n"
           "                  [--groups=K] [--group-length=L] [--seed=S]\n"
           "  A drill text of K groups (default 20) of L signs (default 5), or K words.\n"
           "  The newest character of a lesson comes more often. The same seed gives\n"
           "  the same text; without one, every run differs.\n";
}

} // namespace vantrel::cli
