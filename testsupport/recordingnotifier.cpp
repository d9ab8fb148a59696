// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingnotifier.h"

namespace vantrel {

// Appends a copy to the public list, so repeated messages stay separate entries.
void RecordingNotifier::notify(MessageIcon icon, const QString &title, const QString &text)
{
    messages.append({icon, title, text});
}

} // namespace vantrel
