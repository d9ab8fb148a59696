// SPDX-License-Identifier: GPL-3.0-or-later
#include "spokenanswer.h"

#include "characterwords.h"

namespace vantrel::audioexport {

namespace {

// Read one by one: "1950" as a telegram clerk says a group, not as a number.
QString chineseDigits(QStringView digits)
{
    static const QString names = QStringLiteral("零一二三四五六七八九");
    QString out;
    for (QChar d : digits)
        out += names.at(d.digitValue());
    return out;
}

// Capitals with commas between them: eSpeak NG then names each letter with
// a short pause, where "m m m" would run together into a hum.
QString spelled(QStringView text)
{
    QString out;
    for (QChar c : text) {
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        out += c.toUpper();
    }
    return out;
}

void append(QList<SpeechPiece> &pieces, const QString &text, Voice voice)
{
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && pieces.last().voice == voice) {
        pieces.last().text += u' ' + text;
        return;
    }
    pieces.append(SpeechPiece{text, voice});
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString voiceName(Voice voice)
{
    return voice == Voice::Mandarin ? QStringLiteral("cmn") : QStringLiteral("en");
}

QList<SpeechPiece> spokenAnswer(const QString &item, SpokenAnswer answer, bool telegraph, bool spell)
{
    QList<SpeechPiece> pieces;
    if (answer == SpokenAnswer::None || item.trimmed().isEmpty())
        return pieces;
    if (telegraph) {
        if (answer == SpokenAnswer::English) {
            append(pieces, item, Voice::Mandarin);
            return pieces;
        }
        const QString word = wordWith(item);
        append(pieces, word.isEmpty() ? item : QStringLiteral("%1，%2的%1").arg(item, word), Voice::Mandarin);
        return pieces;
    }
    if (answer == SpokenAnswer::English) {
        append(pieces, spell ? spelled(item) : item, Voice::English);
        return pieces;
    }
    // Mandarin: runs of digits in Chinese, everything else in English.
    qsizetype i = 0;
    while (i < item.size()) {
        const bool digits = isAsciiDigit(item.at(i));
        qsizetype end = i;
        while (end < item.size() && isAsciiDigit(item.at(end)) == digits)
            ++end;
        const QStringView run = QStringView(item).sliced(i, end - i);
        if (digits)
            append(pieces, chineseDigits(run), Voice::Mandarin);
        else
            append(pieces, spell ? spelled(run) : run.toString(), Voice::English);
        i = end;
    }
    return pieces;
}

} // namespace vantrel::audioexport
