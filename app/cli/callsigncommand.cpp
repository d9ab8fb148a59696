// SPDX-License-Identifier: GPL-3.0-or-later
#include "callsigncommand.h"

#include "cliio.h"
#include "commandoptions.h"
#include "generator.h"

#include <QRandomGenerator>

#include <limits>

namespace vantrel::cli {

namespace {

// A million calls take about a second and 10 MB of output; more is a typo.
constexpr qint64 kMostCalls = 1'000'000;

} // namespace

// The checks run in a fixed order (unknown or misused option, stray words, missing count, count
// range, seed), and the first that fails prints its message and returns kExitUsage before any call
// is made.
int runCallsignsCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    const QStringList known{QStringLiteral("count"), QStringLiteral("seed"), QStringLiteral("china")};
    const Options o(args, known);
    // "--china=yes" or a bare "--count" is as unknown as a misspelt name.
    QString unknown = o.unknown;
    if (unknown.isEmpty())
        unknown = o.misused(known, {QStringLiteral("china")});
    if (!unknown.isEmpty())
        return commandUsageError(err, "callsigns", QStringLiteral("unknown option '%1'").arg(unknown));
    if (!o.words.isEmpty())
        return commandUsageError(err, "callsigns", QStringLiteral("takes no arguments"));
    // has() tells presence alone: "--count=" passes here with an empty value and is refused by the
    // number check below.
    if (!o.has("count"))
        return commandUsageError(err, "callsigns", QStringLiteral("needs --count=N"));
    bool ok = false;
    const qint64 count = o.value("count").trimmed().toLongLong(&ok);
    // What the user typed goes in by the last arg(), so a "%1" in it is printed as it stands and
    // not filled in.
    if (!ok || count < 1 || count > kMostCalls)
        return commandUsageError(err, "callsigns",
                                 QStringLiteral("count must be a whole number from 1 to %1, not '%2'")
                                     .arg(kMostCalls)
                                     .arg(o.value("count")));
    callsigns::GeneratorOptions options;
    if (o.has("seed")) {
        options.seed = o.value("seed").trimmed().toULongLong(&ok);
        if (!ok)
            return commandUsageError(err, "callsigns",
                                     QStringLiteral("seed must be a whole number from 0 to %1, not '%2'")
                                         .arg(std::numeric_limits<quint64>::max())
                                         .arg(o.value("seed")));
    } else {
        options.seed = QRandomGenerator::global()->generate64();
    }
    if (o.has("china"))
        options.chinaShare = callsigns::kPreferredChinaShare;

    callsigns::Generator generator(callsigns::PrefixTable::builtIn(), options);
    OutputStream stream(out);
    QString block;
    // A failed write ends the loop early, so a closed pipe does not cost the rest of a million
    // calls.
    for (qint64 i = 0; i < count && stream.ok(); ++i) {
        block += generator.next().call + u'\n';
        // Calls are gathered into blocks because each write flushes the stream; writing call by
        // call would flush once a line.
        if (block.size() > 8192) {
            stream.write(block);
            block.clear();
        }
    }
    // The rest below the block limit goes out here; for --count=3 it is the one write. After an
    // earlier failure ok() stays false even if this write succeeds.
    stream.write(block);
    return stream.ok() ? kExitOk : outputFailed(err);
}

// The limit 1000000 and the 60 % are typed into the text, so they have to be changed together with
// kMostCalls and kPreferredChinaShare.
const char *callsignsCommandUsage()
{
    return "vantrel-cli callsigns --count=N [--seed=S] [--china]\n"
           "  N call signs (1 to 1000000), one a line, built as the amateur stations of\n"
           "  about 35 countries build theirs, each country as often as it is heard on\n"
           "  the air; a few are portable (/P), mobile (/M) or abroad (F/DL1ABC).\n"
           "  --china     Chinese calls first: 60 % of them (BG4ABC, BY1PK, ...).\n"
           "  The same seed gives the same calls; without one, every run differs.\n";
}

} // namespace vantrel::cli
