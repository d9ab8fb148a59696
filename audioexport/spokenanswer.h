// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// What is said after an item has been keyed, as pieces in the voice that
// reads each best.
namespace vantrel::audioexport {

enum class SpokenAnswer {
    None,
    Mandarin, // Chinese characters and digits in Mandarin, Latin letters in English
    English,
};

enum class Voice { Mandarin, English };

// The eSpeak NG voice names.
QString voiceName(Voice voice);

struct SpeechPiece {
    QString text;
    Voice voice = Voice::English;
    friend bool operator==(const SpeechPiece &, const SpeechPiece &) = default;
};

// The answer to one item:
//  - a telegram group (`telegraph`): its character, then a word with it,
//    "中，中文的中" (the character alone when the word table lacks it);
//  - Latin text: the word as written, or letter by letter with `spell`
//    (call signs, code groups); in Mandarin, digits are read one by one as
//    Chinese digits, so "bg1abc" is "B, G", "一", "A, B, C".
// Empty for SpokenAnswer::None or an item with nothing to say.
QList<SpeechPiece> spokenAnswer(const QString &item, SpokenAnswer answer, bool telegraph, bool spell);

} // namespace vantrel::audioexport
