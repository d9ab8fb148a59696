// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantrel {

enum class MessageIcon { Information, Warning };

// How an operation tells the user something. The desktop program shows a
// modal message box; the command line writes a line to standard error; tests
// record (testsupport/). Every call is expected to return only once the user
// has seen it.
class Notifier {
public:
    virtual ~Notifier();
    virtual void notify(MessageIcon icon, const QString &title, const QString &text) = 0;
};

// Swallows everything; for callers that have nobody to tell.
class SilentNotifier : public Notifier {
public:
    void notify(MessageIcon, const QString &, const QString &) override {}
};

} // namespace vantrel
