// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notifier.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

// What every vantrel-cli command shares: exit statuses, raw UTF-8 output,
// reading all of an input stream, usage errors, and messages as lines.
namespace vantrel::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1; // refused, or could not read or write
constexpr int kExitUsage = 2;

// Writes `text` as UTF-8, byte for byte, and flushes. False when the stream
// did not take all of it.
bool writeText(std::FILE *f, const QString &text);

// All bytes of `in`, or nothing when reading failed.
std::optional<QByteArray> readAllBytes(std::FILE *in);

// How many bytes of `bytes` are not part of a well-formed UTF-8 sequence:
// each of them becomes U+FFFD when the bytes are read as text.
qsizetype invalidUtf8Bytes(QByteArrayView bytes);

// All of `in` as UTF-8 text. Bytes that are not UTF-8 are replaced, and `err`
// says how many; nothing (after a message on `err`) when reading failed.
std::optional<QString> readUtf8Input(std::FILE *in, std::FILE *err);

// The text a command works on: its words joined by single spaces, or else
// all of `in` as readUtf8Input reads it.
std::optional<QString> wordsOrInput(const QStringList &words, std::FILE *in, std::FILE *err);

// Standard output written piece by piece, remembering whether every piece
// went out (a full disk, a closed pipe).
class OutputStream {
public:
    explicit OutputStream(std::FILE *f) : m_f(f) {}
    void write(const QString &text) { m_ok = writeText(m_f, text) && m_ok; }
    bool ok() const { return m_ok; }

private:
    std::FILE *m_f;
    bool m_ok = true;
};

// Whether the words after a command ask for its help: "--help" or "-h"
// before any "--" (after which every word is taken as it stands).
bool asksForHelp(const QStringList &args);

// "vantrel-cli: cannot write standard output" on `err`; returns kExitFailed.
int outputFailed(std::FILE *err);

// "vantrel-cli: PROBLEM" and a pointer to --help on `err`; returns kExitUsage.
int usageError(std::FILE *err, const QString &problem);

// Each message becomes one line "TITLE: TEXT" on the given stream.
class LineNotifier : public vantrel::Notifier {
public:
    explicit LineNotifier(std::FILE *err) : m_err(err) {}
    void notify(vantrel::MessageIcon icon, const QString &title, const QString &text) override;
    int count = 0;

private:
    std::FILE *m_err;
};

} // namespace vantrel::cli
