// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace vantrel {

QString executableDir()
{
    // A command-line call that needs no event loop starts without an
    // application object, to start fast; the kernel knows the path as well.
    QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                : QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (!resolved.isEmpty())
        path = resolved;
    return QFileInfo(path).absolutePath();
}

QString dataFilePath(const QString &name)
{
    return executableDir() + QLatin1Char('/') + name;
}

bool dataFileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// QStringConverter has no GBK of its own; the name-based decoder reaches
// ICU, which knows it.
GbkDecoder::GbkDecoder() : m_converter("GBK")
{
    m_usable = m_converter.isValid();
    if (!m_usable)
        m_converter = QStringDecoder(QStringDecoder::System);
}

QString GbkDecoder::decode(QByteArrayView bytes)
{
    if (!m_usable)
        return m_converter.decode(bytes);
    // The data files are mostly ASCII (digits, Latin letters, line breaks),
    // which GBK leaves as it is, and the converter costs many times more per
    // byte than a plain copy: long runs of ASCII are copied, the rest goes
    // through the converter. Short runs go along with the characters around
    // them, since each call of the converter has its cost too (a code table
    // has four digits between two characters). A run is cut only where a
    // character begins (a lead byte takes the next byte as its trail, which
    // may look like ASCII), so no character is split.
    constexpr qsizetype kLongRun = 32;
    QString text;
    text.reserve(bytes.size());
    const char *const data = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype p = 0;
    if (m_midPair && n > 0) {
        text.append(m_converter.decode(bytes.first(1)));
        m_midPair = false;
        p = 1;
    }
    qsizetype converted = p; // where the bytes not yet decoded begin
    while (p < n) {
        const uchar byte = uchar(data[p]);
        if (byte >= 0x80) {
            p += byte == 0x80 || byte == 0xFF ? 1 : 2; // the euro sign and an unused byte stand alone
            continue;
        }
        qsizetype q = p;
        while (q < n && uchar(data[q]) < 0x80)
            ++q;
        if (q - p >= kLongRun || q == n) {
            if (p > converted)
                text.append(m_converter.decode(QByteArrayView(data + converted, p - converted)));
            text.append(QLatin1StringView(data + p, q - p));
            converted = q;
        }
        p = q;
    }
    if (p > n)
        m_midPair = true;
    if (n > converted)
        text.append(m_converter.decode(QByteArrayView(data + converted, n - converted)));
    return text;
}

QString decodeGbk(const QByteArray &bytes)
{
    GbkDecoder decoder;
    return decoder.decode(bytes);
}

QStringList splitAnsiLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (text.at(i) != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start));
        if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

namespace {

std::optional<QByteArray> readAllOf(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

} // namespace

AnsiText readAnsiJoined(const QString &path)
{
    AnsiText result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    // Decoded a piece at a time, so that the file's bytes are never held
    // whole beside their text; the decoder carries a character cut by a
    // piece's end over to the next.
    GbkDecoder decoder;
    // A byte never decodes to more than one code unit, so the file's size is
    // room enough unless the file grows while it is read.
    QString text(std::max<qint64>(file.size(), 0), Qt::Uninitialized);
    qsizetype kept = 0;
    QByteArray piece(1 << 20, Qt::Uninitialized);
    bool afterCr = false; // a CR was just dropped: an LF right after it goes too
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0) {
            result.error = file.errorString();
            return result;
        }
        if (got == 0)
            break;
        const QString decoded = decoder.decode(QByteArrayView(piece.constData(), got));
        if (kept + decoded.size() > text.size())
            text.resize(std::max(2 * text.size(), kept + decoded.size()));
        QChar *const out = text.data();
        for (const QChar c : decoded) {
            if (c == QLatin1Char('\r')) {
                afterCr = true;
                continue;
            }
            if (!afterCr || c != QLatin1Char('\n'))
                out[kept++] = c;
            afterCr = false;
        }
    }
    text.truncate(kept);
    text.squeeze();
    result.ok = true;
    result.text = std::move(text);
    return result;
}

AnsiLines readAnsiLines(const QString &path)
{
    AnsiLines result;
    const std::optional<QByteArray> bytes = readAllOf(path, result.error);
    if (!bytes)
        return result;
    result.ok = true;
    result.lines = splitAnsiLines(decodeGbk(*bytes));
    return result;
}

} // namespace vantrel
