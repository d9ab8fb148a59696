#include "fyq.h"

#include <QHash>

#include <algorithm>
#include <array>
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

// Start positions of every occurrence of `needle` in `haystack`, overlapping
// ones included, in increasing order (Knuth-Morris-Pratt, so a long or
// repetitive separator still costs time linear in the code text).
std::vector<qsizetype> occurrences(QStringView haystack, QStringView needle)
{
    std::vector<qsizetype> found;
    const qsizetype m = needle.size();
    if (m == 0 || m > haystack.size())
        return found;
    std::vector<qsizetype> border(m, 0);
    for (qsizetype i = 1, k = 0; i < m; ++i) {
        while (k > 0 && needle[i] != needle[k])
            k = border[k - 1];
        if (needle[i] == needle[k])
            ++k;
        border[i] = k;
    }
    for (qsizetype i = 0, k = 0; i < haystack.size(); ++i) {
        while (k > 0 && haystack[i] != needle[k])
            k = border[k - 1];
        if (haystack[i] == needle[k])
            ++k;
        if (k == m) {
            found.push_back(i - m + 1);
            k = border[k - 1];
        }
    }
    return found;
}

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

    // A trailing space guarantees that every token has a space to end at.
    if (!code.endsWith(QLatin1Char(' ')))
        code.append(QLatin1Char(' '));

    // The rest is code[pos..]; instead of cutting the front off, the position
    // moves on, and the next space and next separator are found from cached
    // positions that only ever move forwards.
    const QStringView rest(code);
    const qsizetype n = rest.size();
    const std::vector<qsizetype> separators = occurrences(rest, separator);
    std::size_t nextSeparator = 0;
    qsizetype nextSpace = -1;

    QString out;
    qsizetype pos = 0;
    while (pos < n) {
        if (nextSpace < pos)
            nextSpace = rest.indexOf(QLatin1Char(' '), pos);
        while (nextSeparator < separators.size() && separators[nextSeparator] < pos)
            ++nextSeparator;
        const bool haveSeparator = nextSeparator < separators.size();
        const qsizetype sepPos = haveSeparator ? separators[nextSeparator] : -1;

        // There is always a space in the rest: the last code unit is one.
        const bool closesWord = haveSeparator && sepPos <= nextSpace;
        const qsizetype end = closesWord ? sepPos : nextSpace;

        const QStringView token = rest.sliced(pos, end - pos);
        if (!token.isEmpty()) {
            // A token longer than every code cannot match; skip the lookup.
            const auto hit = token.size() <= longestCode ? table.constFind(token.toString())
                                                         : table.constEnd();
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

    QString out;
    out.reserve(text.size() * 4);
    for (const QChar c : std::as_const(text)) {
        const int index = alphabetIndex(c);
        if (index >= 0) {
            out.append(codes[index]);
            out.append(QLatin1Char(' '));
        } else if (c == QLatin1Char(' ') || (oneUnitSeparator && c == separatorUnit)) {
            // Replaces the space after the previous group, or a "/" just
            // written, so breaks in a row leave one "/".
            if (!out.isEmpty())
                out.chop(1);
            out.append(QLatin1Char('/'));
        } else {
            out.append(QStringLiteral("[此字符不支持转换: "));
            out.append(c);
            out.append(QStringLiteral("] "));
        }
    }
    // The caller's text is consumed; clearing it at the end is the same as
    // taking one code unit off its front per step, without the quadratic cost.
    text.clear();
    return out;
}

} // namespace fyq
