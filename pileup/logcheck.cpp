// SPDX-License-Identifier: GPL-3.0-or-later
#include "logcheck.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace vantrel::pileup {

// Judges each logged contact against the callers' records and finds where the copied text differs.
// checkLog() looks for a caller with exactly that call who has the contact in their log, then for
// a near one, and otherwise settles on NotInLog. Whether a report or exchange differs is decided
// on the normalizedField() forms, but differences() marks positions in the upper-case text before
// cut numbers are expanded. Nothing is kept between calls.
QString verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Good: return QCoreApplication::translate("vantrel::pileup::LogCheck", "正确");
    case Verdict::BustedCall: return QCoreApplication::translate("vantrel::pileup::LogCheck", "呼号抄错");
    case Verdict::WrongExchange:
        return QCoreApplication::translate("vantrel::pileup::LogCheck", "交换信息抄错");
    case Verdict::NotInLog: return QCoreApplication::translate("vantrel::pileup::LogCheck", "对方日志中没有");
    }
    return {};
}

// Calls pass false for `numeric`, because N and T are real letters there. With true, "5NN" becomes
// "599" and "TT7" becomes "7".
QString normalizedField(const QString &text, bool numeric)
{
    QString t = text.toUpper().simplified();
    if (!numeric)
        return t;
    // Cut numbers: contesters send N for 9 and T for 0.
    QStringList words = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &w : words) {
        // The whole word must be digits, N or T, so "TOM" and "CN-0042" stay as they are.
        static const QRegularExpression cut(QStringLiteral("^[0-9NT]+$"));
        if (!cut.match(w).hasMatch())
            continue;
        w.replace(QLatin1Char('N'), QLatin1Char('9')).replace(QLatin1Char('T'), QLatin1Char('0'));
        // One digit is kept, so "000" becomes "0" and not an empty word.
        while (w.size() > 1 && w.startsWith(QLatin1Char('0')))
            w.remove(0, 1);
    }
    return words.join(QLatin1Char(' '));
}

// Fills an edit distance table, then walks back from its far corner to find which signs cost
// something. Logged "ABD" against sent "ABCD" gives 2: the D matches, then the missing C is marked
// on the sign after it.
QList<int> differences(const QString &logged, const QString &sent)
{
    const qsizetype n = logged.size(), m = sent.size();
    // Full table: logged fields are a few signs long.
    std::vector<std::vector<int>> d(size_t(n + 1), std::vector<int>(size_t(m + 1)));
    for (qsizetype i = 0; i <= n; ++i)
        d[size_t(i)][0] = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        d[0][size_t(j)] = int(j);
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j)
            d[size_t(i)][size_t(j)] =
                std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                          d[size_t(i - 1)][size_t(j - 1)]
                              + (logged[i - 1].toUpper() == sent[j - 1].toUpper() ? 0 : 1)});
    QList<int> marked;
    qsizetype i = n, j = m;
    while (i > 0 || j > 0) {
        const auto at = [&](qsizetype a, qsizetype b) { return d[size_t(a)][size_t(b)]; };
        // The diagonal is tried first, so among equally cheap paths a wrong sign wins over an
        // extra one plus a missing one.
        if (i > 0 && j > 0
            && at(i, j) == at(i - 1, j - 1) + (logged[i - 1].toUpper() == sent[j - 1].toUpper() ? 0 : 1)) {
            if (at(i, j) != at(i - 1, j - 1))
                marked.append(int(i - 1));
            --i;
            --j;
        } else if (i > 0 && at(i, j) == at(i - 1, j) + 1) {
            marked.append(int(i - 1)); // extra
            --i;
        } else {
            if (n > 0)
                marked.append(int(std::min(i, n - 1))); // missing before this sign
            --j;
        }
    }
    std::sort(marked.begin(), marked.end());
    // Several missing signs can land on one position.
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    return marked;
}

LogReport checkLog(const std::vector<LogEntry> &log, const std::vector<CallerRecord> &records, qint64 runMs)
{
    LogReport report;
    for (const LogEntry &e : log) {
        CheckedEntry c;
        c.entry = e;
        const QString call = normalizedField(e.call, false);
        const auto exact = std::find_if(records.begin(), records.end(), [&](const CallerRecord &r) {
            return r.call == call && r.inTheirLog;
        });
        const CallerRecord *truth = exact != records.end() ? &*exact : nullptr;
        if (!truth) {
            // The station it most likely was: a worked one whose call is
            // close to what was logged.
            int best = 3;
            // Only distances up to 2 get in, and on a tie the earlier record stays. A caller
            // without the contact in their log is passed over even if the call is identical.
            for (const CallerRecord &r : records) {
                const int d = editDistance(call, r.call);
                if (r.inTheirLog && d < best) {
                    best = d;
                    truth = &r;
                }
            }
            c.verdict = truth ? Verdict::BustedCall : Verdict::NotInLog;
        }
        if (truth) {
            c.trueCall = truth->call;
            c.trueRst = truth->rst;
            c.trueExchange = truth->exchange;
            c.callDifferences = differences(e.call.toUpper().simplified(), truth->call);
            // Marks are taken only when the normalized fields differ, so "599" for a sent "5NN"
            // leaves none.
            if (normalizedField(e.rst, true) != normalizedField(truth->rst, true))
                c.rstDifferences = differences(e.rst.toUpper().simplified(), truth->rst);
            if (normalizedField(e.exchange, true) != normalizedField(truth->exchange, true))
                c.exchangeDifferences = differences(e.exchange.toUpper().simplified(), truth->exchange);
            if (c.verdict == Verdict::Good
                && (!c.rstDifferences.isEmpty() || !c.exchangeDifferences.isEmpty()))
                c.verdict = Verdict::WrongExchange;
        } else {
            // Not sent by anyone: the whole call is in question.
            for (int k = 0; k < e.call.simplified().size(); ++k)
                c.callDifferences.append(k);
        }
        ++report.qsos;
        report.good += c.verdict == Verdict::Good;
        report.entries.push_back(c);
    }
    // 12 good contacts in 600000 ms give 72 an hour; a run of no length gives 0.
    report.ratePerHour = runMs > 0 ? report.good * 3'600'000.0 / double(runMs) : 0;
    return report;
}

} // namespace vantrel::pileup
