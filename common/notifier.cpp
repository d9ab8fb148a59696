#include "notifier.h"

namespace vantrel {

Notifier::~Notifier() = default;

void RecordingNotifier::notify(MessageIcon icon, const QString &title, const QString &text)
{
    messages.append({icon, title, text});
}

} // namespace vantrel
