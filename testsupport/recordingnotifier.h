// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notifier.h"

#include <QList>
#include <QString>

namespace vantrel {

struct Message {
    MessageIcon icon;
    QString title;
    QString text;
    friend bool operator==(const Message &, const Message &) = default;
};

// Keeps every message, in order, for a test to read.
class RecordingNotifier : public Notifier {
public:
    void notify(MessageIcon icon, const QString &title, const QString &text) override;
    QList<Message> messages;
};

} // namespace vantrel
