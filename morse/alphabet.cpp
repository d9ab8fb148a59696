// SPDX-License-Identifier: GPL-3.0-or-later
#include "alphabet.h"

#include <QHash>

#include <algorithm>

namespace vantrel::morse {

namespace {

// Looks up Morse codes and cuts text into signs, all from one constant table. index() turns the
// table, on first use, into a list and two hashes that the lookups share and never change.
// tokenize() walks a text once and gives each sign its code, while PartTokenizer runs it on
// slices, shifts the positions and puts back the word breaks that fall between slices.
struct Entry {
    const char16_t *text;
    const char *code;
};

// Letters must be lower case and prosigns upper case here, because lookups fold their input that
// way; a row "A" would never be found. Each text may appear once only, as a repeat would replace
// the earlier row in bySign.
constexpr Entry kTable[] = {
    {u"a", ".-"},       {u"b", "-..."},
    {u"c", "-.-."},     {u"d", "-.."},
    {u"e", "."},        {u"f", "..-."},
    {u"g", "--."},      {u"h", "...."},
    {u"i", ".."},       {u"j", ".---"},
    {u"k", "-.-"},      {u"l", ".-.."},
    {u"m", "--"},       {u"n", "-."},
    {u"o", "---"},      {u"p", ".--."},
    {u"q", "--.-"},     {u"r", ".-."},
    {u"s", "..."},      {u"t", "-"},
    {u"u", "..-"},      {u"v", "...-"},
    {u"w", ".--"},      {u"x", "-..-"},
    {u"y", "-.--"},     {u"z", "--.."},
    {u"0", "-----"},    {u"1", ".----"},
    {u"2", "..---"},    {u"3", "...--"},
    {u"4", "....-"},    {u"5", "....."},
    {u"6", "-...."},    {u"7", "--..."},
    {u"8", "---.."},    {u"9", "----."},
    {u".", ".-.-.-"},   {u",", "--..--"},
    {u"?", "..--.."},   {u"/", "-..-."},
    {u"=", "-...-"},    {u"+", ".-.-."},
    {u"-", "-....-"},   {u"(", "-.--."},
    {u")", "-.--.-"},   {u"'", ".----."},
    {u":", "---..."},   {u";", "-.-.-."},
    {u"\"", ".-..-."},  {u"@", ".--.-."},
    {u"!", "-.-.--"},   {u"&", ".-..."},
    {u"<AR>", ".-.-."}, {u"<SK>", "...-.-"},
    {u"<BT>", "-...-"}, {u"<KN>", "-.--."},
    {u"<AS>", ".-..."}, {u"<SOS>", "...---..."},
};

// Both hashes hold positions in signs, so the list must keep its order once they are filled.
struct Index {
    QList<Sign> signs;
    QHash<QString, qsizetype> bySign; // sign text, prosigns upper case
    QHash<QString, qsizetype> byCode; // first sign of each code
    qsizetype longestProsign = 0;
};

const Index &index()
{
    static const Index built = [] {
        Index ix;
        for (const Entry &e : kTable) {
            const Sign sign{QString::fromUtf16(e.text), QString::fromLatin1(e.code)};
            const qsizetype at = ix.signs.size();
            ix.signs.append(sign);
            ix.bySign.insert(sign.text, at);
            // insert() would overwrite, so the test is what keeps the earlier row: ".-.-." stays
            // with "+" when "<AR>" comes by.
            if (!ix.byCode.contains(sign.code))
                ix.byCode.insert(sign.code, at);
            if (sign.text.startsWith(u'<'))
                ix.longestProsign = std::max(ix.longestProsign, sign.text.size());
        }
        return ix;
    }();
    return built;
}

// The key a sign is filed under: prosigns upper case, everything else lower.
QString signKey(QStringView sign)
{
    return sign.startsWith(u'<') ? sign.toString().toUpper() : sign.toString().toLower();
}

} // namespace

const QList<Sign> &alphabet()
{
    return index().signs;
}

QString codeOf(QStringView sign)
{
    const Index &ix = index();
    const auto it = ix.bySign.constFind(signKey(sign));
    return it == ix.bySign.cend() ? QString() : ix.signs.at(*it).code;
}

QString signOf(QStringView code)
{
    const Index &ix = index();
    const auto it = ix.byCode.constFind(code.toString());
    return it == ix.byCode.cend() ? QString() : ix.signs.at(*it).text;
}

// These codes cannot be turned back with signOf(), which reads "-.." as "d", not 8. The range test
// in the default case matters because codeOf() would also answer for letters and marks.
QString shortDigitCode(QChar digit)
{
    switch (digit.unicode()) {
    case u'0': return QStringLiteral("-");
    case u'1': return QStringLiteral(".-");
    case u'2': return QStringLiteral("..-");
    case u'8': return QStringLiteral("-..");
    case u'9': return QStringLiteral("-.");
    default:
        if (digit >= u'3' && digit <= u'7')
            return codeOf(QStringView(&digit, 1));
        return {};
    }
}

QList<Token> tokenize(QStringView text)
{
    const Index &ix = index();
    QList<Token> tokens;
    tokens.reserve(text.size());
    // A break is held back until another sign follows, so trailing white space leaves none. "a  b"
    // gives a at 0, one break at 1 and b at 3.
    bool pendingBreak = false;
    qsizetype breakAt = 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isSpace()) {
            if (!pendingBreak)
                breakAt = i;
            pendingBreak = !tokens.isEmpty();
            ++i;
            continue;
        }
        if (pendingBreak) {
            tokens.append(Token{QString(), QString(), true, breakAt});
            pendingBreak = false;
        }
        // A prosign is looked for only up to the longest one, so a stray '<'
        // costs a bounded look-ahead.
        if (c == u'<') {
            const qsizetype limit = std::min(text.size(), i + ix.longestProsign);
            qsizetype close = -1;
            for (qsizetype j = i + 1; j < limit; ++j) {
                if (text[j] == u'>') {
                    close = j;
                    break;
                }
            }
            // An unclosed or unknown prosign falls through: its '<' becomes a token without a
            // code, and the characters after it are read one by one.
            if (close > 0) {
                const QString key = text.mid(i, close - i + 1).toString().toUpper();
                const auto it = ix.bySign.constFind(key);
                if (it != ix.bySign.cend()) {
                    tokens.append(Token{key, ix.signs.at(*it).code, false, i});
                    i = close + 1;
                    continue;
                }
            }
        }
        const qsizetype width =
            c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        QString sign = text.mid(i, width).toString();
        // Only ASCII is folded; a capital such as "É" stays as written and gets an empty code.
        if (width == 1 && c.unicode() < 128)
            sign = sign.toLower();
        const auto it = width == 1 ? ix.bySign.constFind(sign) : ix.bySign.cend();
        tokens.append(Token{sign, it == ix.bySign.cend() ? QString() : ix.signs.at(*it).code, false, i});
        i += width;
    }
    return tokens;
}

// A part size below 1 would leave the first part empty and make next() look at the unit before the
// text. The text is only viewed, so it must outlive the tokenizer.
PartTokenizer::PartTokenizer(QStringView text, qsizetype partSize)
    : m_text(text), m_partSize(std::max<qsizetype>(partSize, 1))
{}

// Loops because leading white space can fill a whole part and yield no tokens.
std::optional<QList<Token>> PartTokenizer::next()
{
    while (m_from < m_text.size()) {
        const qsizetype from = m_from;
        qsizetype to = std::min(m_text.size(), from + m_partSize);
        // Moves the cut to where a gap ends. With a part size of 1, "ab cd" is cut into "ab " and
        // "cd"; a text without white space stays one part, however long.
        while (to < m_text.size() && !(m_text[to - 1].isSpace() && !m_text[to].isSpace()))
            ++to;
        m_from = to;
        QList<Token> tokens = tokenize(m_text.sliced(from, to - from));
        for (Token &t : tokens)
            t.position += from;
        // The part starts where a gap ended, and tokenize() sees no gap
        // before a part's first sign: it goes in here.
        if (m_pendingBreakAt >= 0 && !tokens.isEmpty())
            tokens.prepend(Token{QString(), QString(), true, m_pendingBreakAt});
        m_anyToken = m_anyToken || !tokens.isEmpty();
        qsizetype gapStart = to;
        while (gapStart > from && m_text[gapStart - 1].isSpace())
            --gapStart;
        // Remembered for the next part, which begins with its sign: for "ab cd" the break at 2 is
        // put before c. White space before the first token of the text is no break, hence
        // m_anyToken.
        m_pendingBreakAt = gapStart < to && m_anyToken ? gapStart : -1;
        if (!tokens.isEmpty())
            return tokens;
    }
    return std::nullopt;
}

// This does not restore the source exactly: "A  b" comes back as "a b".
QString joinTokens(const QList<Token> &tokens)
{
    QString out;
    for (const Token &t : tokens)
        out += t.wordBreak ? QStringLiteral(" ") : t.sign;
    return out;
}

} // namespace vantrel::morse
