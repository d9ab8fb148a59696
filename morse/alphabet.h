// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The training alphabet: the ITU characters and the common prosigns, one
// table for everything that keys, decodes or scores Morse code.
namespace vantrel::morse {

// One sign: a character ("a", "5", "?") or a prosign written in angle
// brackets ("<AR>"), with its code spelled in '.' and '-'.
struct Sign {
    QString text;
    QString code;
};

// Letters a–z, digits 0–9, the punctuation . , ? / = + - ( ) ' : ; " @ ! &,
// then the prosigns <AR> <SK> <BT> <KN> <AS> <SOS>. Several prosigns share
// their code with a punctuation mark (<AR> and +, <BT> and =, <KN> and (,
// <AS> and &); the character comes first, so it is what a code reads as.
const QList<Sign> &alphabet();

// The code of a sign, letters and prosigns in either case ("A", "<ar>"), or
// an empty text when the alphabet has no such sign.
QString codeOf(QStringView sign);

// The sign a code reads as (the first in table order), or an empty text.
QString signOf(QStringView code);

// The telegraph's short digit codes: 0 -, 1 .-, 2 ..-, 8 -.., 9 -. ; the
// other digits keep their five-element codes. Empty for a non-digit.
QString shortDigitCode(QChar digit);

// One piece of a text cut into signs.
struct Token {
    QString sign; // lower-case letter, digit, mark, "<AR>"; empty for a word break
    QString code; // empty for a word break and for a character with no code
    bool wordBreak = false;
    qsizetype position = 0; // index of the token's first code unit in the text
};

// Cuts a text into signs: letters are lower-cased, a prosign in angle
// brackets (either case) is one sign, and a run of white space is one word
// break (none at the start or the end). A character outside the alphabet is
// kept as a token with an empty code, so that callers can mark or skip it;
// a surrogate pair stays one token. Linear in the text's length.
QList<Token> tokenize(QStringView text);

// tokenize() a part of about `partSize` code units at a time, for texts too
// long to hold all their tokens at once: together the parts next() returns
// are exactly tokenize(text), positions included. A part ends only where
// white space ends, so no sign is split.
class PartTokenizer {
public:
    PartTokenizer(QStringView text, qsizetype partSize);

    // The next part's tokens (never empty); nothing once the text is used up.
    std::optional<QList<Token>> next();

private:
    QStringView m_text;
    qsizetype m_partSize;
    qsizetype m_from = 0;
    bool m_anyToken = false;
    qsizetype m_pendingBreakAt = -1; // a gap that ended the previous part
};

// The signs and word breaks joined back into text: signs as written by
// tokenize(), word breaks as single spaces.
QString joinTokens(const QList<Token> &tokens);

} // namespace vantrel::morse
