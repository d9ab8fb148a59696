#pragma once

#include "notifier.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <optional>

// What every vantrel-cli command shares: exit statuses, raw UTF-8 output,
// reading all of an input stream, usage errors, and messages as lines.
namespace vantrel::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1; // refused, or could not read or write
constexpr int kExitUsage = 2;

// Writes `text` as UTF-8, byte for byte, and flushes.
void writeText(std::FILE *f, const QString &text);

// All bytes of `in`, or nothing when reading failed.
std::optional<QByteArray> readAllBytes(std::FILE *in);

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
