// SPDX-License-Identifier: GPL-3.0-or-later
#include "cliio.h"

#include <algorithm>

namespace vantrel::cli {

// The flush comes first in the return expression so that it runs even after a short write. It is
// needed for the answer too: stdio buffers, so a full disk may show only when the buffer is
// flushed.
bool writeText(std::FILE *f, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
    return std::fflush(f) == 0 && written;
}

// Empty input gives an empty array, not nullopt. After a read error the bytes already read are
// dropped.
std::optional<QByteArray> readAllBytes(std::FILE *in)
{
    QByteArray bytes;
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, qsizetype(got));
    // fread returns 0 both at the end and on an error; ferror tells the two apart.
    if (std::ferror(in))
        return std::nullopt;
    return bytes;
}

// Walks the bytes one sequence at a time. For E2 82 41 the lead asks for three bytes, 82 fits and
// 41 does not: two bytes count as invalid, and 41 is then read afresh as a valid letter.
qsizetype invalidUtf8Bytes(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype invalid = 0;
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = p[i];
        // Stays 0 for a byte that cannot start a sequence: 80 to C1 and F5 to FF.
        qsizetype length = 0;
        // The range of the second byte rules out overlong forms, surrogates
        // and code points past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 9F BF would be an overlong U+07FF, and ED A0 80 the surrogate U+D800.
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // F0 8F BF BF would be an overlong U+FFFF, and F4 90 80 80 would be U+110000.
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        // Counts the bytes that fit so far, the lead included. The test against n stops a sequence
        // cut off by the end of the input.
        qsizetype good = length > 0 ? 1 : 0;
        while (good > 0 && good < length && i + good < n) {
            const unsigned char c = p[i + good];
            if (c < (good == 1 ? low : 0x80) || c > (good == 1 ? high : 0xBF))
                break;
            ++good;
        }
        if (length > 0 && good == length) {
            i += length;
        } else {
            // The lead and what followed it of a cut-off sequence.
            invalid += std::max<qsizetype>(good, 1);
            // Steps over the matched bytes alone, so the byte that broke the sequence gets its own
            // turn as a lead. The minimum of 1 keeps the loop moving when not even the lead was
            // valid.
            i += std::max<qsizetype>(good, 1);
        }
    }
    return invalid;
}

std::optional<QString> readUtf8Input(std::FILE *in, std::FILE *err)
{
    const std::optional<QByteArray> bytes = readAllBytes(in);
    if (!bytes) {
        writeText(err, QStringLiteral("vantrel-cli: cannot read standard input\n"));
        return std::nullopt;
    }
    // Malformed text is a warning, not a failure: the caller still gets the converted text.
    if (const qsizetype invalid = invalidUtf8Bytes(*bytes); invalid > 0) {
        writeText(
            err,
            QStringLiteral("vantrel-cli: standard input is not all UTF-8: %1 byte(s) replaced by U+FFFD\n")
                .arg(invalid));
    }
    return QString::fromUtf8(*bytes);
}

std::optional<QString> wordsOrInput(const QStringList &words, std::FILE *in, std::FILE *err)
{
    // With words given, `in` is left unread, so the command does not wait for a terminal or pipe.
    if (!words.isEmpty())
        return words.join(u' ');
    return readUtf8Input(in, err);
}

bool asksForHelp(const QStringList &args)
{
    for (const QString &arg : args) {
        if (arg == QLatin1String("--"))
            return false;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return true;
    }
    return false;
}

int outputFailed(std::FILE *err)
{
    writeText(err, QStringLiteral("vantrel-cli: cannot write standard output\n"));
    return kExitFailed;
}

// The problem is inserted by a single arg(), so percent signs in quoted user input stay untouched.
int usageError(std::FILE *err, const QString &problem)
{
    writeText(err, QStringLiteral("vantrel-cli: %1\nTry 'vantrel-cli --help'.\n").arg(problem));
    return kExitUsage;
}

// The count goes up even if the line could not be written.
void LineNotifier::notify(vantrel::MessageIcon, const QString &title, const QString &text)
{
    writeText(m_err, title + QStringLiteral(": ") + text + u'\n');
    ++count;
}

} // namespace vantrel::cli
