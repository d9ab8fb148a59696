#include "qzm.h"

#include "datafile.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <vector>

// Both lookups answer exactly what a first-occurrence search from the start of
// the table text would answer, but a conversion must stay linear in table
// plus input however many items it holds, so nothing below searches the table
// once per item: each operation indexes the table text once and then answers
// every item from the index.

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
std::optional<QString> loadTable(const QString &input, const QString &tablePath,
                                 Notifier &notifier, const ResetPromptsHook &resetPrompts)
{
    if (!vantrel::dataFileExists(tablePath)) {
        warn(notifier, QStringLiteral("软件所在文件夹不存在文件： 千字码.txt ，请重新下载软件！"));
        return std::nullopt;
    }
    if (input.isEmpty()) {
        warn(notifier, QStringLiteral("请输入！"));
        if (resetPrompts)
            resetPrompts();
        return std::nullopt;
    }
    const vantrel::AnsiLines file = vantrel::readAnsiLines(tablePath);
    if (!file.ok) {
        warn(notifier, QStringLiteral("无法读取文件： %1 ，请检查文件是否可读！")
                           .arg(QFileInfo(tablePath).fileName()));
        return std::nullopt;
    }
    return file.lines.join(QString());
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

quint64 packFour(const QChar *units)
{
    return quint64(units[0].unicode()) << 48 | quint64(units[1].unicode()) << 32
         | quint64(units[2].unicode()) << 16 | quint64(units[3].unicode());
}

// First position of every four-unit text of the table: the usual code.
class FourUnitIndex {
public:
    explicit FourUnitIndex(QStringView table)
    {
        const qsizetype n = table.size();
        if (n < 4)
            return;
        m_first.reserve(n - 3);
        // Walking backwards, the last write for a text is its first position.
        for (qsizetype i = n - 4; i >= 0; --i)
            m_first.insert(packFour(table.data() + i), i);
    }

    qsizetype find(QStringView code) const { return m_first.value(packFour(code.data()), -1); }

private:
    QHash<quint64, qsizetype> m_first;
};

// First occurrence in the table of codes of any length, all found in one pass.
// The codes go reversed into a trie, which becomes an Aho-Corasick automaton
// that reads the reversed table once; the last place where a reversed code
// ends in the reversed table is the first place where the code starts in the
// table. Codes that end at the same space are suffixes of one another, so they
// share one path of the trie: the trie never outgrows the input, even when a
// long run without spaces yields many long codes.
class ManyCodeFinder {
public:
    // Registers the code input[start, end), 0 < end - start <= table length,
    // and returns its ticket. Codes arrive in input order.
    int add(QStringView input, qsizetype start, qsizetype end)
    {
        if (end != m_pathEnd) {
            m_pathEnd = end;
            m_path.assign(1, 0);
        }
        const qsizetype depth = end - start;
        while (qsizetype(m_path.size()) <= depth) {
            const qsizetype reached = qsizetype(m_path.size()) - 1;
            m_path.push_back(childOrNew(m_path.back(), input.at(end - 1 - reached).unicode()));
        }
        return m_path[depth];
    }

    void run(QStringView table)
    {
        m_tableSize = table.size();
        const std::vector<int> order = byDepth();
        m_fail.assign(m_parent.size(), 0);
        for (int v : order) {
            const int u = m_parent[v];
            if (u <= 0)
                continue;
            int f = m_fail[u];
            for (;;) {
                const int g = child(f, m_unit[v]);
                if (g >= 0) {
                    m_fail[v] = g;
                    break;
                }
                if (f == 0)
                    break;
                f = m_fail[f];
            }
        }

        m_lastEnd.assign(m_parent.size(), -1);
        int state = 0;
        for (qsizetype i = 0; i < m_tableSize; ++i) {
            const char16_t c = table.at(m_tableSize - 1 - i).unicode();
            for (;;) {
                const int g = child(state, c);
                if (g >= 0) {
                    state = g;
                    break;
                }
                if (state == 0)
                    break;
                state = m_fail[state];
            }
            m_lastEnd[state] = i;
        }
        // Whatever ends at a position, so does each shorter suffix of it on
        // the failure chain.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const int f = m_fail[*it];
            if (m_lastEnd[*it] > m_lastEnd[f])
                m_lastEnd[f] = m_lastEnd[*it];
        }
    }

    // The code's first position in the table (from 0), or -1.
    qsizetype firstPosition(int ticket) const
    {
        const qsizetype end = m_lastEnd[ticket];
        return end < 0 ? -1 : m_tableSize - 1 - end;
    }

private:
    static quint64 key(int node, char16_t unit) { return quint64(node) << 16 | unit; }

    int child(int node, char16_t unit) const { return m_children.value(key(node, unit), -1); }

    int childOrNew(int node, char16_t unit)
    {
        auto it = m_children.find(key(node, unit));
        if (it != m_children.end())
            return it.value();
        const int created = int(m_parent.size());
        m_parent.push_back(node);
        m_unit.push_back(unit);
        m_depth.push_back(m_depth[node] + 1);
        m_children.insert(key(node, unit), created);
        return created;
    }

    // Every node but the root, shallow before deep (a counting sort).
    std::vector<int> byDepth() const
    {
        qsizetype maxDepth = 0;
        for (qsizetype d : m_depth)
            maxDepth = std::max(maxDepth, d);
        std::vector<qsizetype> slot(maxDepth + 2, 0);
        for (qsizetype d : m_depth)
            ++slot[d + 1];
        for (qsizetype d = 1; d < qsizetype(slot.size()); ++d)
            slot[d] += slot[d - 1];
        std::vector<int> order(m_depth.size());
        for (int v = 0; v < int(m_depth.size()); ++v)
            order[slot[m_depth[v]]++] = v;
        order.erase(order.begin()); // the root, the only node of depth 0
        return order;
    }

    // Node 0 is the root.
    std::vector<int> m_parent{-1};
    std::vector<char16_t> m_unit{0};
    std::vector<qsizetype> m_depth{0};
    QHash<quint64, int> m_children;
    std::vector<int> m_fail;
    std::vector<qsizetype> m_lastEnd;
    qsizetype m_tableSize = 0;
    std::vector<int> m_path;
    qsizetype m_pathEnd = -1;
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

QString defaultTablePath()
{
    return vantrel::dataFilePath(QStringLiteral("千字码.txt"));
}

QString ChineseToTelegraph(QString text, const QString &tablePath, vantrel::Notifier &notifier,
                           const ResetPromptsHook &resetPrompts)
{
    const std::optional<QString> loaded = loadTable(text, tablePath, notifier, resetPrompts);
    if (!loaded)
        return {};
    const QStringView table(*loaded);
    const qsizetype n = table.size();

    // First position of every code unit; walking backwards, the last write
    // for a unit is its first position.
    std::vector<qsizetype> first(0x10000, -1);
    for (qsizetype i = n - 1; i >= 0; --i)
        first[table.at(i).unicode()] = i;

    QString result;
    result.reserve(text.size() * 5);
    for (const QChar c : std::as_const(text)) {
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

QString TelegraphToChinese(QString codes, const QString &tablePath, vantrel::Notifier &notifier,
                           const ResetPromptsHook &resetPrompts)
{
    const std::optional<QString> loaded = loadTable(codes, tablePath, notifier, resetPrompts);
    if (!loaded)
        return {};
    const QStringView table(*loaded);
    const qsizetype n = table.size();

    if (!codes.endsWith(QLatin1Char(' ')))
        codes += QLatin1Char(' ');
    const QStringView input(codes);

    // An empty code never has a character before it, a code longer than the
    // table is never in it, and four-unit codes have their own index; every
    // other code is gathered for one pass of the many-code finder.
    const auto forFinder = [n](qsizetype length) {
        return length > 0 && length != 4 && length <= n;
    };
    std::optional<ManyCodeFinder> finder;
    std::vector<int> tickets;
    qsizetype start = 0;
    qsizetype end = 0;
    bool anyFourUnitCode = false;
    for (CodeSteps steps(input); steps.next(start, end);) {
        if (end - start == 4) {
            anyFourUnitCode = true;
        } else if (forFinder(end - start)) {
            if (!finder)
                finder.emplace();
            tickets.push_back(finder->add(input, start, end));
        }
    }
    if (finder)
        finder->run(table);
    std::optional<FourUnitIndex> fourUnitIndex;
    if (anyFourUnitCode)
        fourUnitIndex.emplace(table);

    QString result;
    result.reserve(input.size() / 5 + 1);
    std::size_t ticket = 0;
    for (CodeSteps steps(input); steps.next(start, end);) {
        const QStringView code = input.sliced(start, end - start);
        qsizetype found = -1;
        if (code.size() == 4)
            found = fourUnitIndex->find(code);
        else if (forFinder(code.size()))
            found = finder->firstPosition(tickets[ticket++]);
        // A code at the very start of the table has no character before it
        // and counts as not in the table.
        if (found > 0) {
            result += table.at(found - 1);
            continue;
        }
        appendInvalidCodeMarker(result, code);
        warn(notifier, QStringLiteral("不存在的千字码或格式错误，请检查！！"));
    }
    return result;
}

} // namespace qzm
