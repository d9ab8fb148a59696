// SPDX-License-Identifier: GPL-3.0-or-later
// The seven ciphers against a literal reading of their rules: rotations cut
// with plain substrings, the rails walked by position, the Vigenère square
// looked up in an alphabet string. The count is read by a pattern of the
// decimal-number grammar rather than by the program's own reader.

#include "fuzzinput.h"
#include "recordingnotifier.h"

#include "jjm.h"

#include <QList>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

using vantrel::Message;
using vantrel::MessageIcon;

// Letters are lower case, so an upper-case letter counts as a non-letter in both Vigenère
// functions.
const QString kAlphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString kEnter6 = QStringLiteral("请输入！      ");

// Yields no value when the text as a whole is not a decimal number, which shift turns into its
// error message. Blanks and tabs around the number are allowed; "5.", ".5" and "1e3" pass, while
// "." and the empty text do not.
std::optional<double> readCount(const QString &count)
{
    // The closing \z matches at the very end, where $ would also accept a line feed after the
    // number.
    static const QRegularExpression number(
        QStringLiteral("^[ \\t]*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)[ \\t]*\\z"));
    const QRegularExpressionMatch match = number.match(count);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern admits ASCII digits and signs only, so the Latin-1 conversion loses nothing. A
    // huge exponent such as 1e999 comes back as infinity, which wholeCount bounds.
    return std::strtod(match.captured(1).toLatin1().constData(), nullptr);
}

// A whole count, halves away from zero; counts beyond any text length only
// need to stay beyond it.
long long wholeCount(double value)
{
    // Both bounds must come before the cast, since converting a double outside the range of long
    // long, infinity included, is undefined behaviour.
    if (value > 1e15)
        return 1000000000000000LL;
    if (value < -1e15)
        return -1000000000000000LL;
    return static_cast<long long>(std::round(value));
}

QString shift(const QString &text, const QString &count, bool encrypt, QList<Message> &messages)
{
    // The text is tested before the count, so when both are bad just this message is expected.
    if (text.isEmpty()) {
        messages << Message{MessageIcon::Information, "提示", kEnter6};
        return {};
    }
    const std::optional<double> value = readCount(count);
    if (!value) {
        messages << Message{MessageIcon::Information, "错误", "请输入移动位数！"};
        return {};
    }
    const long long n = wholeCount(*value);
    const long long length = text.size();
    // A count does not wrap round the length: zero, negative, or at least the length leaves the
    // text unchanged.
    if (n <= 0 || n >= length)
        return text;
    // With "abcde" and 2, encrypting gives "cde" + "ab"; decrypting "cdeab" takes "ab" from the
    // right and puts it before "cde", restoring the text.
    return encrypt ? text.mid(n) + text.left(n) : text.right(n) + text.left(length - n);
}

QString reverse(const QString &text, QList<Message> &messages)
{
    if (text.isEmpty()) {
        messages << Message{MessageIcon::Information, "错误", "请输入！              "};
        return {};
    }
    // Works by UTF-16 code unit, so the halves of a surrogate pair also change places.
    QString out;
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        out += text.mid(i, 1);
    return out;
}

QString railEncrypt(const QString &text, QList<Message> &messages)
{
    if (text.isEmpty()) {
        messages << Message{MessageIcon::Information, "提示", kEnter6};
        return {};
    }
    // For an odd length the upper rail gets the extra unit: "abcde" splits into "abc" and "de" and
    // interleaves to "adbec". In the last round lower.mid(i, 1) is then empty and adds nothing.
    const qsizetype h = text.size() % 2 == 0 ? text.size() / 2 : (text.size() + 1) / 2;
    const QString upper = text.left(h), lower = text.mid(h);
    QString out;
    for (qsizetype i = 0; i < h; ++i)
        out += upper.mid(i, 1) + lower.mid(i, 1);
    return out;
}

// Undoes railEncrypt: "adbec" gives "abc" from the odd positions and "de" from the even ones.
// Empty text yields an empty result with no message.
QString railDecrypt(const QString &text)
{
    QString odd, even;
    for (qsizetype position = 1; position <= text.size(); ++position)
        (position % 2 == 1 ? odd : even) += text.mid(position - 1, 1);
    return odd + even;
}

// Letter number 1..26 by the alphabet table, 0 for a non-letter.
int number(const QString &c)
{
    // The empty check is needed because indexOf finds an empty string at 0, which would make a
    // missing unit count as "a".
    return c.isEmpty() ? 0 : int(kAlphabet.indexOf(c)) + 1;
}

QString vigenereEncrypt(const QString &plain, const QString &key, QList<Message> &messages)
{
    if (plain.isEmpty() || key.isEmpty()) {
        messages << Message{MessageIcon::Information, "提示", "请输入密文与密钥！      "};
        return {};
    }
    QString out;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // The key is not repeated. Past its end k is empty and numbers 0, so the remaining letters
        // are dropped while spaces are still copied.
        const QString p = plain.mid(i, 1), k = key.mid(i, 1);
        if (p == " ") {
            out += " ";
        } else if (number(p) > 0 && number(k) > 0) {
            // The sum lies in 1..51, so one subtraction is enough: "c" with key "z" is 3 + 26 - 1
            // = 28, which becomes 2, "b".
            int c = number(p) + number(k) - 1;
            if (c > 26)
                c -= 26;
            out += kAlphabet.mid(c - 1, 1);
        }
    }
    return out;
}

QString vigenereDecrypt(const QString &key, const QString &cipher, QList<Message> &messages)
{
    if (key.isEmpty() || cipher.isEmpty()) {
        messages << Message{MessageIcon::Information, "提示", kEnter6};
        return {};
    }
    QString out;
    // The key sets the length and the spaces here, so cipher text beyond the key is ignored.
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QString k = key.mid(i, 1), c = cipher.mid(i, 1);
        if (k == " ") {
            out += " ";
        } else if (number(k) > 0 && number(c) > 0) {
            const int a = number(k), b = number(c);
            // Inverts the encryption: key "z" and cipher "b" give 2 - 26 + 27 = 3, "c". The final
            // - 1 turns the letter number into an index.
            out += kAlphabet.mid((b >= a ? b - a + 1 : b - a + 27) - 1, 1);
        }
    }
    return out;
}

void check(const QString &actual, const vantrel::RecordingNotifier &notifier, const QString &expected,
           const QList<Message> &expectedMessages)
{
    // Aborting makes the fuzzer record the input as a crash.
    if (actual != expected || notifier.messages != expectedMessages)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString text = input.text();
    const QString second = input.text(); // a count or a key

    const auto run = [](const auto &operation, const auto &reference) {
        // Each cipher gets a fresh notifier and expected list, so messages cannot carry over from
        // one comparison to the next.
        vantrel::RecordingNotifier notifier;
        QList<Message> expected;
        const QString actual = operation(notifier);
        // check takes expected by reference, so it sees the messages the reference adds whichever
        // argument is evaluated first.
        check(actual, notifier, reference(expected), expected);
    };
    run([&](auto &n) { return jjm::ReverseText(text, n); }, [&](auto &m) { return reverse(text, m); });
    run([&](auto &n) { return jjm::ShiftEncrypt(text, second, n); },
        [&](auto &m) { return shift(text, second, true, m); });
    run([&](auto &n) { return jjm::ShiftDecrypt(text, second, n); },
        [&](auto &m) { return shift(text, second, false, m); });
    run([&](auto &n) { return jjm::RailEncrypt(text, n); }, [&](auto &m) { return railEncrypt(text, m); });
    run([&](auto &n) { return jjm::RailDecrypt(text, n); }, [&](auto &) { return railDecrypt(text); });
    run([&](auto &n) { return jjm::VigenereEncrypt(text, second, n); },
        [&](auto &m) { return vigenereEncrypt(text, second, m); });
    // The roles swap here: the second field is the key and the first field the cipher text.
    run([&](auto &n) { return jjm::VigenereDecrypt(second, text, n); },
        [&](auto &m) { return vigenereDecrypt(second, text, m); });
    return 0;
}
