// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepieces.h"

#include "fyq.h"

#include <algorithm>

namespace vantrel::morse {

namespace {

// Whether the encoder treats `unit` as a word break. Letters and digits are
// tested first there, so a separator that is one of them still encodes as a
// character.
bool isWordBreak(QChar unit, const QString &separator)
{
    const char16_t u = unit.unicode();
    if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z'))
        return false;
    return u == u' ' || (separator.size() == 1 && separator.front() == unit);
}

} // namespace

qint64 encodeInPieces(QStringView text, const QString &dot, const QString &dash, const QString &separator,
                      qint16 shortDigits, vantrel::Notifier &notifier,
                      const std::function<void(const QString &code)> &take, qsizetype pieceLength)
{
    pieceLength = std::max<qsizetype>(pieceLength, 1);
    if (text.isEmpty()) {
        QString nothing;
        fyq::TextToMorse(nothing, dot, dash, separator, shortDigits, notifier);
        return 0;
    }
    qint64 handed = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = std::min(text.size(), start + pieceLength);
        while (end < text.size() && isWordBreak(text[end], separator))
            ++end;
        QString piece = text.sliced(start, end - start).toString();
        const QString code = fyq::TextToMorse(piece, dot, dash, separator, shortDigits, notifier);
        // A piece is never empty and always encodes to something, so an
        // empty code is a refusal.
        if (code.isEmpty())
            return handed;
        handed += code.size();
        take(code);
        start = end;
    }
    return handed;
}

} // namespace vantrel::morse
