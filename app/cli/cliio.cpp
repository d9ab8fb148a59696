#include "cliio.h"

namespace vantrel::cli {

void writeText(std::FILE *f, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fflush(f);
}

std::optional<QByteArray> readAllBytes(std::FILE *in)
{
    QByteArray bytes;
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, qsizetype(got));
    if (std::ferror(in))
        return std::nullopt;
    return bytes;
}

int usageError(std::FILE *err, const QString &problem)
{
    writeText(err, QStringLiteral("vantrel-cli: %1\nTry 'vantrel-cli --help'.\n").arg(problem));
    return kExitUsage;
}

void LineNotifier::notify(vantrel::MessageIcon, const QString &title, const QString &text)
{
    writeText(m_err, title + QStringLiteral(": ") + text + u'\n');
    ++count;
}

} // namespace vantrel::cli
