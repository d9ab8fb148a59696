// SPDX-License-Identifier: GPL-3.0-or-later
// The data-file reader against a literal reading of the line rule: the file
// decoded whole, then cut at CR LF or a lone CR, a lone LF kept in its line.
// Both the line list and the joined text, the latter read a piece at a time.

#include "fuzzinput.h"

#include "datafile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QStringList lines(const QString &text)
{
    QStringList out;
    QString line;
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out << line;
            line.clear();
            open = false;
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            line += text[i];
            open = true;
        }
    }
    if (open)
        out << line;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.txt"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    // The converter itself decodes every byte; the reader copies ASCII runs
    // past it and must come to the same text, cut anywhere.
    const QString decoded = QStringDecoder("GBK").decode(bytes);
    if (vantrel::decodeGbk(bytes) != decoded)
        std::abort();
    vantrel::GbkDecoder pieces;
    const qsizetype cut = bytes.isEmpty() ? 0 : qsizetype(data[0]) % (bytes.size() + 1);
    QString joinedPieces = pieces.decode(QByteArrayView(bytes).first(cut));
    joinedPieces += pieces.decode(QByteArrayView(bytes).sliced(cut));
    if (joinedPieces != decoded)
        std::abort();
    const QStringList expected = lines(decoded);

    const vantrel::AnsiLines read = vantrel::readAnsiLines(path);
    if (!read.ok || read.lines != expected)
        std::abort();
    const vantrel::AnsiText joined = vantrel::readAnsiJoined(path);
    if (!joined.ok || joined.text != expected.join(QString()))
        std::abort();
    if (vantrel::splitAnsiLines(vantrel::decodeGbk(bytes)) != expected)
        std::abort();
    return 0;
}
