// SPDX-License-Identifier: GPL-3.0-or-later
#include "qzm.h"

#include "datafile.h"
#include "firstoccurrence.h"
#include "memoryguard.h"
#include "messages.h"

#include <QFileInfo>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <vector>

// Both lookups answer exactly what a first-occurrence search from the start of
// the table text would answer, but a conversion must stay linear in table
// plus input however many items it holds, and a table file may be hundreds of
// megabytes: nothing below searches the table once per item or indexes the
// whole table. Each operation notes what its input asks for, reads the table
// once to find all of it, and answers every item from that.

namespace qzm {

namespace {

using vantrel::MessageIcon;
using vantrel::Notifier;

// A code text longer than this is cut in its marker. A run of digits with no
// space in it yields one code per five units, each reaching to the end of the
// run, so echoing them whole would make the result grow with the square of
// the input; a short head still shows the user where the bad code starts.
constexpr qsizetype kEchoedCodeLimit = 32;

void warn(Notifier &notifier, const QString &text)
{
    notifier.notify(MessageIcon::Warning, QStringLiteral("错误"), text);
}

// The steps shared by both operations. Gives the table text, or nothing when
// the operation must return an empty text (the user has been told why).
std::optional<QString> loadTable(const QString &input, const QString &tablePath, Notifier &notifier,
                                 const ResetPromptsHook &resetPrompts)
{
    if (!vantrel::dataFileExists(tablePath)) {
        warn(notifier, vantrel::missingDataFileMessage(tableFileName()));
        return std::nullopt;
    }
    if (input.isEmpty()) {
        warn(notifier, QStringLiteral("请输入！"));
        if (resetPrompts)
            resetPrompts();
        return std::nullopt;
    }
    vantrel::AnsiText file = vantrel::readAnsiJoined(tablePath);
    if (!file.ok) {
        warn(notifier, vantrel::unreadableFileMessage(QFileInfo(tablePath).fileName()));
        return std::nullopt;
    }
    return std::move(file.text);
}

// The codes of a code list, in input order, as [start, end) ranges: each step
// starts five units after the previous one whatever the length of the code
// it read, and its code runs to the first space from there. The input must
// end with a space.
class CodeSteps {
public:
    explicit CodeSteps(QStringView input) : m_input(input) {}

    bool next(qsizetype &start, qsizetype &end)
    {
        const qsizetype n = m_input.size();
        if (m_done || n - m_pos < 4)
            return false;
        // Steps only move forward, so a space found once serves every step
        // that starts before it: the input is scanned for spaces only once.
        if (m_space < m_pos) {
            m_space = m_input.indexOf(u' ', m_pos);
            if (m_space < 0)
                m_space = n;
        }
        start = m_pos;
        end = m_space;
        if (n - m_pos >= 6)
            m_pos += 5;
        else
            m_done = true;
        return true;
    }

private:
    QStringView m_input;
    qsizetype m_pos = 0;
    qsizetype m_space = -1;
    bool m_done = false;
};

void appendInvalidCodeMarker(QString &result, QStringView code)
{
    result += QStringLiteral("【无效千字码：");
    if (code.size() <= kEchoedCodeLimit) {
        result += code;
    } else {
        qsizetype cut = kEchoedCodeLimit;
        if (code.at(cut - 1).isHighSurrogate())
            --cut;
        result += code.first(cut);
        result += QChar(u'…');
    }
    result += QChar(u'】');
}

} // namespace

QString tableFileName()
{
    return QStringLiteral("千字码.txt");
}

QString defaultTablePath()
{
    return vantrel::dataFilePath(tableFileName());
}

namespace {

QString chineseToTelegraph(const QString &text, const QString &tablePath, Notifier &notifier,
                           const ResetPromptsHook &resetPrompts)
{
    const std::optional<QString> loaded = loadTable(text, tablePath, notifier, resetPrompts);
    if (!loaded)
        return {};
    const QStringView table(*loaded);
    const qsizetype n = table.size();

    // First position of every code unit the text holds, found in one pass
    // that stops once all of them have been seen.
    constexpr qsizetype kWanted = -2;
    std::vector<qsizetype> first(0x10000, -1);
    qsizetype left = 0;
    for (const QChar c : text) {
        if (first[c.unicode()] == -1) {
            first[c.unicode()] = kWanted;
            ++left;
        }
    }
    for (qsizetype i = 0; i < n && left > 0; ++i) {
        qsizetype &slot = first[table.at(i).unicode()];
        if (slot == kWanted) {
            slot = i;
            --left;
        }
    }

    QString result;
    result.reserve(text.size() * 5);
    for (const QChar c : text) {
        const qsizetype p = first[c.unicode()];
        if (p < 0) {
            warn(notifier, QStringLiteral("不支持的字符！！"));
            result += QStringLiteral("【此字符不支持转换：");
            result += c;
            result += QChar(u'】');
            continue;
        }
        result += table.sliced(p + 1, std::min<qsizetype>(4, n - p - 1));
        result += QLatin1Char(' ');
    }
    return result;
}

QString telegraphToChinese(QString codes, const QString &tablePath, Notifier &notifier,
                           const ResetPromptsHook &resetPrompts)
{
    const std::optional<QString> loaded = loadTable(codes, tablePath, notifier, resetPrompts);
    if (!loaded)
        return {};
    const QStringView table(*loaded);

    if (!codes.endsWith(QLatin1Char(' ')))
        codes += QLatin1Char(' ');
    const QStringView input(codes);

    FirstOccurrenceSearch search;
    std::vector<int> tickets;
    qsizetype start = 0;
    qsizetype end = 0;
    for (CodeSteps steps(input); steps.next(start, end);)
        tickets.push_back(search.add(input, start, end));
    search.run(table);

    QString result;
    result.reserve(input.size() / 5 + 1);
    std::size_t ticket = 0;
    for (CodeSteps steps(input); steps.next(start, end);) {
        const qsizetype found = search.firstPosition(tickets[ticket++]);
        // A code at the very start of the table has no character before it
        // and counts as not in the table.
        if (found > 0) {
            result += table.at(found - 1);
            continue;
        }
        appendInvalidCodeMarker(result, input.sliced(start, end - start));
        warn(notifier, QStringLiteral("不存在的千字码或格式错误，请检查！！"));
    }
    return result;
}

} // namespace

QString ChineseToTelegraph(QString text, const QString &tablePath, vantrel::Notifier &notifier,
                           const ResetPromptsHook &resetPrompts)
{
    return vantrel::withinMemory(notifier,
                                 [&] { return chineseToTelegraph(text, tablePath, notifier, resetPrompts); });
}

QString TelegraphToChinese(QString codes, const QString &tablePath, vantrel::Notifier &notifier,
                           const ResetPromptsHook &resetPrompts)
{
    return vantrel::withinMemory(
        notifier, [&] { return telegraphToChinese(std::move(codes), tablePath, notifier, resetPrompts); });
}

} // namespace qzm
