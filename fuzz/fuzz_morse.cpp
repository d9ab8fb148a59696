// SPDX-License-Identifier: GPL-3.0-or-later
// The Morse codec against a literal reading of its rules: codes spelled from
// the marks on every call, the text consumed one code unit at a time, the code
// text cut token by token from its front.

#include "fuzzinput.h"
#include "recordingnotifier.h"

#include "codepieces.h"
#include "fyq.h"

#include <QList>

#include <cstdlib>

namespace {

// Indexed in step with kAlphabet: 0 to 9 first, then a to z from index 10.
const char *const kLong[36] = {
    "-----", ".----", "..---", "...--", "....-", ".....", "-....", "--...", "---..", "----.", ".-",   "-...",
    "-.-.",  "-..",   ".",     "..-.",  "--.",   "....",  "..",    ".---",  "-.-",   ".-..",  "--",   "-.",
    "---",   ".--.",  "--.-",  ".-.",   "...",   "-",     "..-",   "...-",  ".--",   "-..-",  "-.--", "--.."};
// Some of these equal letter codes: 0 shares "-" with t, 1 shares ".-" with a. The order of the
// table decides how such a code is read back.
const char *const kShortDigits[10] = {"-",     ".-",    "..-",   "...--", "....-",
                                      ".....", "-....", "--...", "-..",   "-."};
const QString kAlphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");

// Spells the codes with the caller's symbols, which may be empty, equal or several units long.
// Different entries can therefore come out the same, and a lookup with indexOf then takes the
// lowest index, so digits win over letters.
QList<QString> table(const QString &dot, const QString &dash, bool shortDigits)
{
    QList<QString> codes;
    for (int i = 0; i < 36; ++i) {
        // Short forms replace the ten digits; letters come from kLong in either mode.
        const char *marks = shortDigits && i < 10 ? kShortDigits[i] : kLong[i];
        QString code;
        for (const char *m = marks; *m; ++m)
            code += *m == '.' ? dot : dash;
        codes << code;
    }
    return codes;
}

QString textToMorse(QString text, const QString &dot, const QString &dash, const QString &sep,
                    bool shortDigits, QList<vantrel::Message> &messages)
{
    if (text.isEmpty()) {
        messages << vantrel::Message{vantrel::MessageIcon::Information, "提示", "请输入！         "};
        return {};
    }
    const QList<QString> codes = table(dot, dash, shortDigits);
    QString out;
    while (!text.isEmpty()) {
        const QString c = text.left(1);
        text.remove(0, 1);
        const qsizetype index = kAlphabet.indexOf(c);
        // The alphabet is tried before the separator, so a separator such as "a" is still encoded
        // as a letter.
        if (index >= 0) {
            out += codes[index] + " ";
        } else if (c == " " || c == sep) {
            // Drops the blank after the previous code, or the "/" of a previous separator, so a
            // run of separators collapses: "a  b" with the usual symbols gives ".-/-... ".
            if (!out.isEmpty())
                out.chop(1);
            out += "/";
        } else {
            out += "[此字符不支持转换: " + c + "] ";
        }
    }
    return out;
}

QString morseToText(QString code, const QString &dot, const QString &dash, const QString &sep,
                    bool shortDigits, QList<vantrel::Message> &messages)
{
    // All four must be non-empty; an empty separator would be found at 0 on each pass and cut a
    // unit off the front.
    if (code.isEmpty() || dot.isEmpty() || dash.isEmpty() || sep.isEmpty()) {
        messages << vantrel::Message{vantrel::MessageIcon::Warning, "错误", "请输入电码与点，划，间隔符！"};
        return {};
    }
    if (!code.contains(dot) && !code.contains(dash)) {
        messages << vantrel::Message{vantrel::MessageIcon::Information, "错误",
                                     "您设置的点与划与您输入的电码不搭配，请重新输入搭配好的电码！"};
        return {};
    }
    const QList<QString> codes = table(dot, dash, shortDigits);
    // The closing blank ends the last token and guarantees that indexOf(" ") finds one while any
    // code text remains.
    if (!code.endsWith(" "))
        code += " ";
    QString out;
    while (!code.isEmpty()) {
        const qsizetype space = code.indexOf(" ");
        const qsizetype separator = code.indexOf(sep);
        // The earlier mark ends the token. On a tie, as when the separator is itself a blank, it
        // counts as a word end.
        const bool closesWord = separator >= 0 && separator <= space;
        const qsizetype end = closesWord ? separator : space;
        const QString token = code.left(end);
        // Neighbouring marks leave an empty token, which is skipped rather than reported as an
        // error; a separator still adds its space below.
        if (!token.isEmpty()) {
            const qsizetype index = codes.indexOf(token);
            out += index >= 0 ? QString(kAlphabet[index]) : "[错误电码: " + token + "]";
        }
        // Removes one unit of the mark, even if the separator is longer. With "//" the second "/"
        // stays at the front of the next token.
        code.remove(0, end + 1);
        if (closesWord)
            out += " ";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    // This byte is used up here, so the text fields start after it.
    const bool shortDigits = input.byte() & 1;
    const QString dot = input.text();
    const QString dash = input.text();
    const QString sep = input.text();
    const QString text = input.text();

    QList<vantrel::Message> expectedMessages;
    vantrel::RecordingNotifier notifier;
    // TextToMorse works on this copy and must leave it empty, while text stays intact for the
    // reference and the later checks.
    QString consumed = text;
    const QString code = fyq::TextToMorse(consumed, dot, dash, sep, shortDigits, notifier);
    // The order matters: the reference call fills expectedMessages before the next operand
    // compares it.
    if (code != textToMorse(text, dot, dash, sep, shortDigits, expectedMessages)
        || notifier.messages != expectedMessages || !consumed.isEmpty())
        std::abort();

    // The same text encoded a piece at a time joins to the same code.
    if (!text.isEmpty()) {
        QString joined;
        notifier.messages.clear();
        // The last argument runs from 1 to 8, taken from the same first byte that picks the digit
        // form. The returned count must equal the length of the whole code.
        const qint64 handed = vantrel::morse::encodeInPieces(
            text, dot, dash, sep, shortDigits, notifier, [&](const QString &piece) { joined += piece; },
            1 + (size ? data[0] % 8 : 0));
        if (joined != code || handed != code.size() || !notifier.messages.isEmpty())
            std::abort();
    }

    // The input as a code text, and the encoder's own output read back.
    for (const QString &codeText : {text, code}) {
        // Both lists still hold entries from earlier calls and must be emptied before each
        // decoding. The result is compared with the reference, not with the original text, since
        // encoding need not be reversible.
        notifier.messages.clear();
        expectedMessages.clear();
        if (fyq::MorseToText(codeText, dot, dash, sep, shortDigits, notifier)
                != morseToText(codeText, dot, dash, sep, shortDigits, expectedMessages)
            || notifier.messages != expectedMessages)
            std::abort();
    }
    return 0;
}
