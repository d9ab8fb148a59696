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

QString decodeGbk(const QByteArray &bytes)
{
    // QStringConverter has no GBK of its own; the name-based decoder reaches
    // ICU, which knows it.
    QStringDecoder decoder("GBK");
    if (!decoder.isValid())
        return QString::fromLocal8Bit(bytes);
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
    QStringDecoder decoder("GBK");
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::System);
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
