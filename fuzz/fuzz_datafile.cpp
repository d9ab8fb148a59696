// SPDX-License-Identifier: GPL-3.0-or-later
// The data-file reader against a literal reading of the line rule: the file
// decoded whole, then cut at CR LF or a lone CR, a lone LF kept in its line.
// Both the line list and the joined text, the latter read a piece at a time.

#include "fuzzinput.h"

#include "datafile.h"

#include <QFile>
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
    const QStringList expected = lines(vantrel::decodeGbk(bytes));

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
