#include "keycommand.h"

namespace vantrel::cli {

// Placeholder until the practice sender exists.
int runKeyCommand(const QStringList &, std::FILE *, std::FILE *, std::FILE *err)
{
    std::fputs("key: not available yet\n", err);
    return 2;
}

const char *keyCommandUsage()
{
    return "";
}

} // namespace vantrel::cli
