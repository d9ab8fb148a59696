// SPDX-License-Identifier: GPL-3.0-or-later
#include "fyq.h"

#include "memoryguard.h"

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

constexpr std::array<const char *, 10> kLongDigits = {"-----", ".----", "..---", "...--", "....-",
                                                      ".....", "-....", "--...", "---..", "----."};

// 0, 1, 2, 8 and 9 shortened; they share their codes with t, a, u, d and n.
constexpr std::array<const char *, 10> kShortDigits = {"-",     ".-",    "..-",   "...--", "....-",
                                                       ".....", "-....", "--...", "-..",   "-."};

constexpr std::array<const char *, 26> kLetters = {
    ".-", "-...", "-.-.", "-..",  ".",   "..-.", "--.", "....", "..",   ".---", "-.-",  ".-..", "--",
    "-.", "---",  ".--.", "--.-", ".-.", "...",  "-",   "..-",  "...-", ".--",  "-..-", "-.--", "--.."};

const char *marksOf(int entry, qint16 shortDigits)
{
    if (entry >= 10)
        return kLetters[entry - 10];
    return (shortDigits != 0 ? kShortDigits : kLongDigits)[entry];
}

// How long each code is with the caller's symbols, known without spelling it.
// A symbol may be millions of code units long, and spelling all 36 codes for
// a call that uses three of them would cost gigabytes before a single check.
std::array<qsizetype, kEntries> codeLengths(qsizetype dotLength, qsizetype dashLength, qint16 shortDigits)
{
    std::array<qsizetype, kEntries> lengths{};
    for (int i = 0; i < kEntries; ++i)
        for (const char *m = marksOf(i, shortDigits); *m; ++m)
            lengths[i] += *m == '.' ? dotLength : dashLength;
    return lengths;
}

// Past this many code units for all codes together, the codes are not spelled
// out as a table: each is written or compared mark by mark in place. Short
// symbols stay far below it, and for them a spelled table is the fast path.
constexpr qsizetype kSpelledTableLimit = 4096;

qsizetype tableSize(const std::array<qsizetype, kEntries> &lengths)
{
    qsizetype total = 0;
    for (const qsizetype length : lengths)
        total += length + 1;
    return total;
}

// Codes spelled with the caller's symbols, indexed in lookup order.
std::array<QString, kEntries> buildCodes(const QString &dot, const QString &dash, qint16 shortDigits)
{
    std::array<QString, kEntries> codes;
    for (int i = 0; i < kEntries; ++i) {
        QString code;
        for (const char *m = marksOf(i, shortDigits); *m; ++m)
            code += *m == '.' ? dot : dash;
        codes[i] = code;
    }
    return codes;
}

// Whether `token` is the code spelled by `marks`; its length is already known
// to match.
bool spells(QStringView token, const char *marks, QStringView dot, QStringView dash)
{
    qsizetype at = 0;
    for (const char *m = marks; *m; ++m) {
        const QStringView symbol = *m == '.' ? dot : dash;
        if (token.sliced(at, symbol.size()) != symbol)
            return false;
        at += symbol.size();
    }
    return true;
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

QString morseToText(const QString &code, const QString &dot, const QString &dash, const QString &separator,
                    qint16 shortDigits, vantrel::Notifier &notifier)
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

    const auto lengths = codeLengths(dot.size(), dash.size(), shortDigits);
    const qsizetype longestCode = *std::max_element(lengths.begin(), lengths.end());
    const bool spelled = tableSize(lengths) <= kSpelledTableLimit;
    QHash<QString, QChar> table;
    QString key;
    if (spelled) {
        const auto codes = buildCodes(dot, dash, shortDigits);
        table.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            // Keep the first character for a code text: that is the lookup order.
            if (!table.contains(codes[i]))
                table.insert(codes[i], QLatin1Char(kAlphabet[i]));
        }
        key.reserve(longestCode);
    }
    // The character a token spells, or a null QChar.
    const auto lookup = [&](QStringView token) -> QChar {
        // A token longer than every code cannot match; skip the lookup.
        if (token.size() > longestCode)
            return {};
        if (spelled) {
            // One key buffer for every token: assigning into its kept
            // capacity spares an allocation per token.
            key.resize(token.size());
            std::copy(token.begin(), token.end(), key.begin());
            return table.value(key);
        }
        for (int i = 0; i < kEntries; ++i) {
            if (lengths[i] == token.size() && spells(token, marksOf(i, shortDigits), dot, dash))
                return QLatin1Char(kAlphabet[i]);
        }
        return {};
    };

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
            if (const QChar hit = lookup(token); !hit.isNull()) {
                out.append(hit);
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

QString textToMorse(const QString &text, const QString &dot, const QString &dash, const QString &separator,
                    qint16 shortDigits, vantrel::Notifier &notifier)
{
    if (text.isEmpty()) {
        notifier.notify(vantrel::MessageIcon::Information, QStringLiteral("提示"),
                        QStringLiteral("请输入！         "));
        return {};
    }

    // A separator longer than one code unit never equals a single one.
    const bool oneUnitSeparator = separator.size() == 1;
    const QChar separatorUnit = oneUnitSeparator ? separator.at(0) : QChar();
    const QString noCodeOpen = QStringLiteral("[此字符不支持转换: ");
    const QString noCodeClose = QStringLiteral("] ");
    const auto lengths = codeLengths(dot.size(), dash.size(), shortDigits);

    // Sized exactly beforehand, from the code lengths alone: the output of a
    // long text runs to several times its length, growing a buffer that large
    // step by step costs more than the translation, and long symbols multiply
    // it (a dot of a million characters turns a short text into gigabytes).
    // Counting stops as soon as the size is past the limit, so the sum never
    // overflows however long the symbols.
    qsizetype outSize = 0;
    for (const QChar c : text) {
        const int index = alphabetIndex(c);
        if (index >= 0)
            outSize += lengths[index] + 1;
        else if (c == QLatin1Char(' ') || (oneUnitSeparator && c == separatorUnit))
            outSize += outSize == 0 ? 1 : 0;
        else
            outSize += noCodeOpen.size() + 1 + noCodeClose.size();
        if (outSize > kMaxMorseOutput)
            break;
    }
    // Past a size no box can show, say so before anything that large exists.
    if (outSize > kMaxMorseOutput) {
        notifier.notify(vantrel::MessageIcon::Warning, QStringLiteral("错误"),
                        QStringLiteral("转换结果过长，请缩短明文或点、划符号后再试！"));
        return {};
    }

    // Each character's group is its code and a space. With the usual short
    // symbols every group fits a fixed block, copied whole in one move and
    // then advanced over by the group's true length: far cheaper than a
    // variable-length copy per character on long texts. Symbols too long to
    // spell out as a table are written mark by mark.
    constexpr qsizetype kBlock = 8;
    const bool spelled = tableSize(lengths) <= kSpelledTableLimit;
    std::array<QString, kEntries> groups;
    std::array<std::array<QChar, kBlock>, kEntries> blocks{};
    bool blockCopy = spelled;
    if (spelled) {
        const auto codes = buildCodes(dot, dash, shortDigits);
        for (int i = 0; i < kEntries; ++i) {
            groups[i] = codes[i] + QLatin1Char(' ');
            blockCopy = blockCopy && groups[i].size() <= kBlock;
            std::copy_n(groups[i].cbegin(), std::min(groups[i].size(), kBlock), blocks[i].begin());
        }
    }

    // The slack lets the last block copy run past the end.
    QString out(outSize + kBlock, Qt::Uninitialized);
    QChar *const begin = out.data();
    QChar *w = begin;
    const auto put = [&w](QStringView piece) {
        std::copy(piece.cbegin(), piece.cend(), w);
        w += piece.size();
    };
    for (const QChar c : text) {
        const int index = alphabetIndex(c);
        if (index >= 0) {
            if (blockCopy) {
                std::memcpy(static_cast<void *>(w), blocks[index].data(), sizeof blocks[index]);
                w += groups[index].size();
            } else if (spelled) {
                put(groups[index]);
            } else {
                for (const char *m = marksOf(index, shortDigits); *m; ++m)
                    put(*m == '.' ? dot : dash);
                *w++ = QLatin1Char(' ');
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
    return out;
}

} // namespace

QString MorseToText(QString code, const QString &dot, const QString &dash, const QString &separator,
                    qint16 shortDigits, vantrel::Notifier &notifier)
{
    return vantrel::withinMemory(
        notifier, [&] { return morseToText(code, dot, dash, separator, shortDigits, notifier); });
}

QString TextToMorse(QString &text, const QString &dot, const QString &dash, const QString &separator,
                    qint16 shortDigits, vantrel::Notifier &notifier)
{
    const QString out = vantrel::withinMemory(
        notifier, [&] { return textToMorse(text, dot, dash, separator, shortDigits, notifier); });
    // The caller's text is consumed; clearing it at the end is the same as
    // taking one code unit off its front per step, without the quadratic
    // cost, and holds for a refusal too.
    text.clear();
    return out;
}

} // namespace fyq
