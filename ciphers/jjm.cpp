// SPDX-License-Identifier: GPL-3.0-or-later
#include "jjm.h"

#include "memoryguard.h"
#include "numbertext.h"

#include <algorithm>
#include <optional>

namespace jjm {

namespace {

using vantrel::MessageIcon;

const QString kPleaseEnter6 = QStringLiteral("请输入！      ");

// Letter number 1..26 for "a".."z", 0 for every other code unit (no case folding).
int letterNumber(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? int(u - u'a') + 1 : 0;
}

QChar letter(int number)
{
    return QChar(char16_t(u'a' + number - 1));
}

// The shift count as a whole number of positions, or nothing after telling
// the user. Counts beyond every text length are kept as clamped 64-bit values:
// the rotation rules then treat them like any other count above the length.
std::optional<qint64> readCount(const QString &count, vantrel::Notifier &notifier)
{
    const std::optional<double> value = vantrel::parseDecimal(count);
    if (!value) {
        notifier.notify(MessageIcon::Information, QStringLiteral("错误"), QStringLiteral("请输入移动位数！"));
        return std::nullopt;
    }
    return vantrel::roundHalfAwayFromZero(*value);
}

bool refuseEmptyShift(const QString &text, vantrel::Notifier &notifier)
{
    if (!text.isEmpty())
        return false;
    notifier.notify(MessageIcon::Information, QStringLiteral("提示"), kPleaseEnter6);
    return true;
}

} // namespace

namespace {

QString reverseText(QString text, vantrel::Notifier &notifier)
{
    if (text.isEmpty()) {
        notifier.notify(MessageIcon::Information, QStringLiteral("错误"),
                        QStringLiteral("请输入！              "));
        return {};
    }
    // Code unit by code unit, like every other operation here: a surrogate
    // pair comes out swapped, and reversing again restores it.
    std::reverse(text.begin(), text.end());
    return text;
}

QString shiftEncrypt(QString text, QString count, vantrel::Notifier &notifier)
{
    if (refuseEmptyShift(text, notifier))
        return {};
    const std::optional<qint64> n = readCount(count, notifier);
    if (!n)
        return {};
    // A negative count leaves the text as it is, the same rule decryption has
    // for negative counts, so that neither direction invents a meaning for
    // "rotate by minus n" and the two stay inverse wherever they change text.
    if (*n <= 0 || *n >= text.size())
        return text;
    return text.sliced(*n) + text.first(*n);
}

QString shiftDecrypt(QString text, QString count, vantrel::Notifier &notifier)
{
    if (refuseEmptyShift(text, notifier))
        return {};
    const std::optional<qint64> n = readCount(count, notifier);
    if (!n)
        return {};
    // A count above the length leaves the text as it is, mirroring encryption.
    const qsizetype length = text.size();
    if (*n <= 0 || *n >= length)
        return text;
    return text.last(*n) + text.first(length - *n);
}

QString railEncrypt(QString text, vantrel::Notifier &notifier)
{
    if (text.isEmpty()) {
        notifier.notify(MessageIcon::Information, QStringLiteral("提示"), kPleaseEnter6);
        return {};
    }
    const qsizetype length = text.size();
    const qsizetype upper = (length + 1) / 2;
    QString out;
    out.reserve(length);
    for (qsizetype i = 0; i < upper; ++i) {
        out.append(text.at(i));
        if (upper + i < length)
            out.append(text.at(upper + i));
    }
    return out;
}

QString railDecrypt(QString text, vantrel::Notifier &)
{
    const qsizetype length = text.size();
    QString out;
    out.reserve(length);
    for (qsizetype i = 0; i < length; i += 2)
        out.append(text.at(i));
    for (qsizetype i = 1; i < length; i += 2)
        out.append(text.at(i));
    return out;
}

QString vigenereEncrypt(QString plaintext, QString key, vantrel::Notifier &notifier)
{
    if (plaintext.isEmpty() || key.isEmpty()) {
        notifier.notify(MessageIcon::Information, QStringLiteral("提示"),
                        QStringLiteral("请输入密文与密钥！      "));
        return {};
    }
    QString out;
    out.reserve(plaintext.size());
    for (qsizetype i = 0; i < plaintext.size(); ++i) {
        const QChar p = plaintext.at(i);
        if (p == QLatin1Char(' ')) {
            out.append(p);
            continue;
        }
        const int a = letterNumber(p);
        // The key is used once, never repeated: past its end nothing pairs.
        const int b = i < key.size() ? letterNumber(key.at(i)) : 0;
        if (a == 0 || b == 0)
            continue;
        int c = a + b - 1;
        if (c > 26)
            c -= 26;
        out.append(letter(c));
    }
    return out;
}

QString vigenereDecrypt(QString key, QString ciphertext, vantrel::Notifier &notifier)
{
    if (key.isEmpty() || ciphertext.isEmpty()) {
        notifier.notify(MessageIcon::Information, QStringLiteral("提示"), kPleaseEnter6);
        return {};
    }
    QString out;
    out.reserve(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar k = key.at(i);
        if (k == QLatin1Char(' ')) {
            out.append(k);
            continue;
        }
        const int a = letterNumber(k);
        const int b = i < ciphertext.size() ? letterNumber(ciphertext.at(i)) : 0;
        if (a == 0 || b == 0)
            continue;
        out.append(letter(b >= a ? b - a + 1 : b - a + 27));
    }
    return out;
}

} // namespace

// Each operation answers running out of memory like any other refusal.

QString ReverseText(QString text, vantrel::Notifier &notifier)
{
    return vantrel::withinMemory(notifier, [&] { return reverseText(std::move(text), notifier); });
}

QString ShiftEncrypt(QString text, QString count, vantrel::Notifier &notifier)
{
    return vantrel::withinMemory(notifier,
                                 [&] { return shiftEncrypt(std::move(text), std::move(count), notifier); });
}

QString ShiftDecrypt(QString text, QString count, vantrel::Notifier &notifier)
{
    return vantrel::withinMemory(notifier,
                                 [&] { return shiftDecrypt(std::move(text), std::move(count), notifier); });
}

QString RailEncrypt(QString text, vantrel::Notifier &notifier)
{
    return vantrel::withinMemory(notifier, [&] { return railEncrypt(std::move(text), notifier); });
}

QString RailDecrypt(QString text, vantrel::Notifier &notifier)
{
    return vantrel::withinMemory(notifier, [&] { return railDecrypt(std::move(text), notifier); });
}

QString VigenereEncrypt(QString plaintext, QString key, vantrel::Notifier &notifier)
{
    return vantrel::withinMemory(
        notifier, [&] { return vigenereEncrypt(std::move(plaintext), std::move(key), notifier); });
}

QString VigenereDecrypt(QString key, QString ciphertext, vantrel::Notifier &notifier)
{
    return vantrel::withinMemory(
        notifier, [&] { return vigenereDecrypt(std::move(key), std::move(ciphertext), notifier); });
}

} // namespace jjm
