#include "fyq.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace fyq {

namespace {

// The 36 characters in lookup order: where two codes coincide, the earlier
// character wins, so digits beat letters.
constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kEntries = 36;

constexpr std::array<const char *, 10> kLongDigits = {
    "-----", ".----", "..---", "...--", "....-",
    ".....", "-....", "--...", "---..", "----."};

// 0, 1, 2, 8 and 9 shortened; they share their codes with t, a, u, d and n.
constexpr std::array<const char *, 10> kShortDigits = {
    "-", ".-", "..-", "...--", "....-",
    ".....", "-....", "--...", "-..", "-."};

constexpr std::array<const char *, 26> kLetters = {
    ".-", "-...", "-.-.", "-..", ".", "..-.", "--.", "....", "..", ".---",
    "-.-", ".-..", "--", "-.", "---", ".--.", "--.-", ".-.", "...", "-",
    "..-", "...-", ".--", "-..-", "-.--", "--.."};

// Codes spelled with the caller's symbols, indexed in lookup order.
std::array<QString, kEntries> buildCodes(const QString &dot, const QString &dash,
                                         qint16 shortDigits)
{
    const auto &digits = shortDigits != 0 ? kShortDigits : kLongDigits;
    std::array<QString, kEntries> codes;
    for (int i = 0; i < kEntries; ++i) {
        const char *marks = i < 10 ? digits[i] : kLetters[i - 10];
        QString code;
        for (const char *m = marks; *m; ++m)
            code += *m == '.' ? dot : dash;
        codes[i] = code;
    }
    return codes;
}

// Index of a plain-text code unit in the alphabet, or -1.
int alphabetIndex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'z')
        return 10 + (u - u'a');
    return -1;
}

// Finds the separator's occurrences in the code text, overlapping ones
// included, in increasing order. Each call carries on from where the last one
// stopped (Knuth-Morris-Pratt for a separator of several code units), so the
// whole decoding scans the text once however long or repetitive the separator.
// The text may be followed by one extra space that is not stored in it.
class SeparatorScanner {
public:
    SeparatorScanner(QStringView text, bool extraSpace, QStringView needle)
        : m_text(text), m_length(text.size() + (extraSpace ? 1 : 0)), m_needle(needle),
          m_border(std::size_t(needle.size()), 0)
    {
        for (qsizetype i = 1, k = 0; i < needle.size(); ++i) {
            while (k > 0 && needle[i] != needle[k])
                k = m_border[std::size_t(k - 1)];
            if (needle[i] == needle[k])
                ++k;
            m_border[std::size_t(i)] = k;
        }
    }

    // Start of the first occurrence at or after pos, or -1.
    qsizetype nextFrom(qsizetype pos)
    {
        if (m_found >= pos)
            return m_found;
        const qsizetype m = m_needle.size();
        while (m_scanned < m_length) {
            const QChar c = at(m_scanned++);
            while (m_state > 0 && c != m_needle[m_state])
                m_state = m_border[std::size_t(m_state - 1)];
            if (c == m_needle[m_state])
                ++m_state;
            if (m_state == m) {
                m_state = m_border[std::size_t(m - 1)];
                if (m_scanned - m >= pos)
                    return m_found = m_scanned - m;
            }
        }
        return m_found = -1;
    }

private:
    QChar at(qsizetype i) const { return i < m_text.size() ? m_text[i] : QChar(u' '); }

    QStringView m_text;
    qsizetype m_length;
    QStringView m_needle;
    std::vector<qsizetype> m_border;
    qsizetype m_scanned = 0;
    qsizetype m_state = 0;
    qsizetype m_found = -1;
};

} // namespace

QString MorseToText(QString code, const QString &dot, const QString &dash,
                    const QString &separator, qint16 shortDigits,
                    vantrel::Notifier &notifier)
{
    if (code.isEmpty() || dot.isEmpty() || dash.isEmpty() || separator.isEmpty()) {
        notifier.notify(vantrel::MessageIcon::Warning, QStringLiteral("错误"),
                        QStringLiteral("请输入电码与点，划，间隔符！"));
        return {};
    }
    if (!code.contains(dot) && !code.contains(dash)) {
        notifier.notify(vantrel::MessageIcon::Information, QStringLiteral("错误"),
                        QStringLiteral("您设置的点与划与您输入的电码不搭配，请重新输入搭配好的电码！"));
        return {};
    }

    const auto codes = buildCodes(dot, dash, shortDigits);
    QHash<QString, QChar> table;
    table.reserve(kEntries);
    qsizetype longestCode = 0;
    for (int i = 0; i < kEntries; ++i) {
        // Keep the first character for a code text: that is the lookup order.
        if (!table.contains(codes[i]))
            table.insert(codes[i], QLatin1Char(kAlphabet[i]));
        longestCode = std::max(longestCode, codes[i].size());
    }

    // Every token must have a space to end at, so a code text that does not
    // end in one is read as if it did. The space is not appended: that would
    // copy the whole text.
    const QStringView rest(code);
    const bool extraSpace = !code.endsWith(QLatin1Char(' '));
    const qsizetype n = rest.size() + (extraSpace ? 1 : 0);

    // The rest is code[pos..]; instead of cutting the front off, the position
    // moves on, and the next space and next separator come from positions
    // that only ever move forwards.
    SeparatorScanner separators(rest, extraSpace, separator);
    qsizetype nextSpace = -1;

    QString out;
    QString key;
    key.reserve(longestCode);
    qsizetype pos = 0;
    while (pos < n) {
        if (nextSpace < pos) {
            nextSpace = pos < rest.size() ? rest.indexOf(QLatin1Char(' '), pos) : -1;
            if (nextSpace < 0)
                nextSpace = rest.size(); // the extra space
        }
        const qsizetype sepPos = separators.nextFrom(pos);

        // A separator starting where the space does closes the word too.
        const bool closesWord = sepPos >= 0 && sepPos <= nextSpace;
        const qsizetype end = closesWord ? sepPos : nextSpace;

        const QStringView token = rest.sliced(pos, end - pos);
        if (!token.isEmpty()) {
            // A token longer than every code cannot match; skip the lookup.
            // One key buffer for every token: assigning into its kept
            // capacity spares an allocation per token.
            auto hit = table.constEnd();
            if (token.size() <= longestCode) {
                key.resize(token.size());
                std::copy(token.begin(), token.end(), key.begin());
                hit = table.constFind(key);
            }
            if (hit != table.constEnd()) {
                out.append(*hit);
            } else {
                out.append(QStringLiteral("[错误电码: "));
                out.append(token);
                out.append(QLatin1Char(']'));
            }
        }
        // Only the delimiter's first code unit goes: the remainder of a longer
        // separator starts the next token.
        pos = end + 1;
        if (closesWord)
            out.append(QLatin1Char(' '));
    }
    return out;
}

QString TextToMorse(QString &text, const QString &dot, const QString &dash,
                    const QString &separator, qint16 shortDigits,
                    vantrel::Notifier &notifier)
{
    if (text.isEmpty()) {
        notifier.notify(vantrel::MessageIcon::Information, QStringLiteral("提示"),
                        QStringLiteral("请输入！         "));
        return {};
    }

    const auto codes = buildCodes(dot, dash, shortDigits);
    // A separator longer than one code unit never equals a single one.
    const bool oneUnitSeparator = separator.size() == 1;
    const QChar separatorUnit = oneUnitSeparator ? separator.at(0) : QChar();

    // Each character's group is its code and a space. With the usual short
    // symbols every group fits a fixed block, copied whole in one move and
    // then advanced over by the group's true length: far cheaper than a
    // variable-length copy per character on long texts.
    constexpr qsizetype kBlock = 8;
    std::array<QString, kEntries> groups;
    std::array<std::array<QChar, kBlock>, kEntries> blocks{};
    bool blockCopy = true;
    for (int i = 0; i < kEntries; ++i) {
        groups[i] = codes[i] + QLatin1Char(' ');
        blockCopy = blockCopy && groups[i].size() <= kBlock;
        std::copy_n(groups[i].cbegin(), std::min(groups[i].size(), kBlock), blocks[i].begin());
    }

    const QString noCodeOpen = QStringLiteral("[此字符不支持转换: ");
    const QString noCodeClose = QStringLiteral("] ");

    // Sized exactly beforehand: the output of a long text runs to several
    // times its length, and growing a buffer that large step by step costs
    // more than the translation.
    qsizetype outSize = 0;
    for (const QChar c : std::as_const(text)) {
        const int index = alphabetIndex(c);
        if (index >= 0)
            outSize += groups[index].size();
        else if (c == QLatin1Char(' ') || (oneUnitSeparator && c == separatorUnit))
            outSize += outSize == 0 ? 1 : 0;
        else
            outSize += noCodeOpen.size() + 1 + noCodeClose.size();
    }

    // Long symbols multiply the output: a dot of a million characters turns
    // a short text into gigabytes. Past a size no box can show, say so
    // rather than let the allocation take the program down.
    if (outSize > kMaxMorseOutput) {
        text.clear();
        notifier.notify(vantrel::MessageIcon::Warning, QStringLiteral("错误"),
                        QStringLiteral("转换结果过长，请缩短明文或点、划符号后再试！"));
        return {};
    }

    // The slack lets the last block copy run past the end.
    QString out(outSize + kBlock, Qt::Uninitialized);
    QChar *const begin = out.data();
    QChar *w = begin;
    const auto put = [&w](const QString &piece) {
        std::copy(piece.cbegin(), piece.cend(), w);
        w += piece.size();
    };
    for (const QChar c : std::as_const(text)) {
        const int index = alphabetIndex(c);
        if (index >= 0) {
            if (blockCopy) {
                std::memcpy(static_cast<void *>(w), blocks[index].data(), sizeof blocks[index]);
                w += groups[index].size();
            } else {
                put(groups[index]);
            }
        } else if (c == QLatin1Char(' ') || (oneUnitSeparator && c == separatorUnit)) {
            // Replaces the space after the previous group, or a "/" just
            // written, so breaks in a row leave one "/".
            if (w != begin)
                --w;
            *w++ = QLatin1Char('/');
        } else {
            put(noCodeOpen);
            *w++ = c;
            put(noCodeClose);
        }
    }
    Q_ASSERT(w == begin + outSize);
    out.truncate(outSize);
    // The caller's text is consumed; clearing it at the end is the same as
    // taking one code unit off its front per step, without the quadratic cost.
    text.clear();
    return out;
}

} // namespace fyq
