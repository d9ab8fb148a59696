// SPDX-License-Identifier: GPL-3.0-or-later
#include "generator.h"

#include "messages.h"
#include "notifier.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vantrel::callsigns {

namespace {

// Draws random call signs, either built from a prefix table's forms or picked from a given list,
// and reads such a list from text or a file. The table constructor turns activities and weights
// into running totals; next() draws a country and then a form from them with weighted(), and
// build() fills the form in. Each generator draws from its own seeded engine, so the order and
// number of draws decide which calls a seed gives.
const QString kChina = QStringLiteral("CN");

// A list of calls is a few thousand lines; anything this large is the wrong
// file, and reading it would only fill the memory.
constexpr qint64 kLargestListBytes = 4 * 1024 * 1024;

// At most this many bad line numbers are named; the rest are counted.
constexpr int kNamedBadLines = 10;

// Running totals for weighted(): 1, 2, 3 becomes 1, 3, 6. A negative weight counts as 0 and
// repeats the total before it.
QList<double> cumulative(const QList<double> &weights)
{
    QList<double> sums;
    double sum = 0;
    for (double w : weights)
        sums << (sum += std::max(0.0, w));
    return sums;
}

} // namespace

// Only the address of the table is kept, so the table must outlive the generator.
Generator::Generator(const PrefixTable &table, const GeneratorOptions &options)
    : m_table(&table), m_options(options), m_engine(options.seed)
{
    QList<double> countryWeights;
    double chinaActivity = 0, othersActivity = 0;
    for (const Country &c : table.countries()) {
        QList<int> forms;
        QList<double> formWeights;
        for (int i = 0; i < table.forms().size(); ++i) {
            if (table.forms().at(i).country == c.code) {
                forms << i;
                formWeights << table.forms().at(i).weight;
            }
        }
        // A skipped country leaves no gap, so one index fits m_formsByCountry, m_formCumulative
        // and the country weights alike.
        if (forms.isEmpty())
            continue;
        m_formsByCountry << forms;
        m_formCumulative << cumulative(formWeights);
        countryWeights << c.activity;
        (c.code == kChina ? chinaActivity : othersActivity) += c.activity;
    }
    if (options.chinaShare >= 0 && chinaActivity > 0 && othersActivity > 0) {
        // Scale so that China has the asked share of the total and the other
        // countries keep their proportions among themselves.
        const double share = std::min(1.0, options.chinaShare);
        // k moves on only for countries with forms, the ones given a weight above; counting the
        // others would put shares on the wrong countries.
        int k = 0;
        for (const Country &c : table.countries()) {
            if (std::none_of(table.forms().begin(), table.forms().end(),
                             [&](const CallForm &f) { return f.country == c.code; }))
                continue;
            countryWeights[k] = c.code == kChina ? share : (1 - share) * c.activity / othersActivity;
            ++k;
        }
    }
    m_countryCumulative = cumulative(countryWeights);
}

Generator::Generator(const QStringList &ownCalls, quint64 seed) : m_ownCalls(ownCalls), m_engine(seed)
{
    // Callers must see to this themselves where assertions are compiled out: parseCallList() can
    // return an empty list.
    Q_ASSERT(!ownCalls.isEmpty());
}

int Generator::weighted(const QList<double> &cumulativeWeights)
{
    // With totals 1, 3, 6 and unit() at 0.5, x is 3 and the first total above it is at index 2.
    // The min below keeps the index in range when no total is above x.
    const double x = unit() * cumulativeWeights.last();
    const auto it = std::upper_bound(cumulativeWeights.begin(), cumulativeWeights.end(), x);
    return std::min(int(it - cumulativeWeights.begin()), int(cumulativeWeights.size()) - 1);
}

QString Generator::build(const CallForm &form)
{
    QString call = form.prefixes.at(below(int(form.prefixes.size())));
    call += form.digits.at(below(int(form.digits.size())));
    // Both ends count: for 1 to 3, below(3) adds 0, 1 or 2.
    const int length = form.shortestSuffix + below(form.longestSuffix - form.shortestSuffix + 1);
    call += form.firstLetters.at(below(int(form.firstLetters.size())));
    for (int i = 1; i < length; ++i)
        call += QChar(u'A' + below(26));
    return call;
}

GeneratedCall Generator::next()
{
    if (!m_table) {
        const QString call = m_ownCalls.at(below(int(m_ownCalls.size())));
        return {call, QString()};
    }
    // weighted() reads the last total, so an empty list must stop here; the result is then an
    // empty call.
    if (m_countryCumulative.isEmpty() || m_countryCumulative.last() <= 0)
        return {};
    const int country = weighted(m_countryCumulative);
    const QList<int> &forms = m_formsByCountry.at(country);
    const CallForm &form = m_table->forms().at(forms.at(weighted(m_formCumulative.at(country))));
    QString call = build(form);
    QString where = form.country;
    if (unit() < m_options.specialShare) {
        switch (below(3)) {
        case 0: call += QStringLiteral("/P"); break;
        case 1: call += QStringLiteral("/M"); break;
        default: {
            // Abroad: the prefix of another country's form in front.
            const int other = weighted(m_countryCumulative);
            const CallForm &abroad =
                m_table->forms().at(m_formsByCountry.at(other).at(weighted(m_formCumulative.at(other))));
            // Drawing the same country again leaves the call plain, so slightly fewer calls than
            // specialShare come out special.
            if (abroad.country != form.country) {
                call = abroad.prefixes.first() + u'/' + call;
                where = abroad.country;
            }
        }
        }
    }
    return {call, where};
}

QStringList parseCallList(const QString &text, Notifier &notifier)
{
    QStringList calls;
    QList<int> badLines;
    int lineNumber = 0;
    // The split keeps empty lines, so the numbers reported match the lines of the text.
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++lineNumber;
        const QString call = line.trimmed().toString().toUpper();
        if (call.isEmpty() || call.startsWith(u'#'))
            continue;
        if (isWellFormedCall(call))
            calls << call;
        else
            badLines << lineNumber;
    }
    if (!badLines.isEmpty()) {
        QStringList named;
        for (int i = 0; i < std::min<qsizetype>(kNamedBadLines, badLines.size()); ++i)
            named << QString::number(badLines.at(i));
        // Twelve bad lines give the first ten numbers and then the full count, 12, not the two
        // left over.
        QString where = named.join(QStringLiteral("、"));
        if (badLines.size() > kNamedBadLines)
            where += QStringLiteral(" 等 %1").arg(badLines.size());
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"),
                        QStringLiteral("呼号表第 %1 行不是呼号，已略过。").arg(where));
    }
    if (calls.isEmpty())
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"),
                        QStringLiteral("呼号表里没有可用的呼号（每行一个呼号，如 BG1ABC）。"));
    return calls;
}

QStringList loadCallList(const QString &path, Notifier &notifier)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        notifier.notify(MessageIcon::Warning, QStringLiteral("错误"), missingFileMessage(path));
        return {};
    }
    if (info.size() > kLargestListBytes) {
        notifier.notify(MessageIcon::Warning, QStringLiteral("错误"),
                        QStringLiteral("呼号表 %1 太大（%2 MB 以上），不像是每行一个呼号的文件。")
                            .arg(path)
                            .arg(kLargestListBytes / (1024 * 1024)));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        notifier.notify(MessageIcon::Warning, QStringLiteral("错误"), unreadableFileMessage(path));
        return {};
    }
    // The read has its own cap, so a file that has grown since the size check still brings in no
    // more than the limit.
    QString text = QString::fromUtf8(file.read(kLargestListBytes));
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return parseCallList(text, notifier);
}

} // namespace vantrel::callsigns
