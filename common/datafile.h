// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace vantrel {

// The folder of the running executable with symbolic links resolved, so an
// installed program reached through a link in bin/ still finds its data.
// Works with or without a QCoreApplication.
QString executableDir();

// executableDir() + "/" + name.
QString dataFilePath(const QString &name);

// True only for an existing regular file (a folder of that name does not count).
bool dataFileExists(const QString &path);

struct AnsiLines {
    bool ok = false; // false when the file could not be opened or read
    QString error; // why, for the user, when !ok
    QStringList lines;
};

// Reads a whole GBK text file as lines: a line ends at CR LF or at a lone CR,
// the break is not part of the line, a lone LF stays in its line, and a last
// line without a break counts like the others. Invalid bytes become
// replacement characters; a multi-byte sequence cut off by the end of the
// file is dropped.
AnsiLines readAnsiLines(const QString &path);

struct AnsiText {
    bool ok = false; // false when the file could not be opened or read
    QString error; // why, for the user, when !ok
    QString text;
};

// The lines of a GBK text file, read by the rule above, joined with nothing
// between them. Costs the file and its decoded text, not a string per line:
// a table file of a hundred megabytes with a short entry on each line would
// otherwise take gigabytes.
AnsiText readAnsiJoined(const QString &path);

// Splits already-decoded text into lines by the rule above.
QStringList splitAnsiLines(const QString &text);

// Decodes GBK bytes (code page 936); invalid sequences become replacement
// characters, an incomplete one at the very end is dropped.
QString decodeGbk(const QByteArray &bytes);

// GBK decoded as it arrives, in pieces cut anywhere: a character cut by a
// piece's end is completed by the next piece. The text is the same as
// decodeGbk() of all the pieces joined.
class GbkDecoder {
public:
    GbkDecoder();
    QString decode(QByteArrayView bytes);

private:
    QStringDecoder m_converter;
    bool m_usable = false; // the system has a GBK converter
    bool m_midPair = false; // the last piece ended between a lead byte and its trail
};

} // namespace vantrel
