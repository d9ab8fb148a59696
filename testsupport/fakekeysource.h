// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keysource.h"

#include <limits>

namespace vantrel {

// A key the test presses itself, at the times it names.
class FakeKeySource : public keys::KeySource {
public:
    QString startError; // set: start() fails with it
    bool running = false;
    bool ownSound = false; // as a key heard through the microphone
    // Set: reported instead of now, as by a source that hears late.
    double settled = std::numeric_limits<double>::quiet_NaN();

    Status start() override
    {
        if (!startError.isEmpty())
            return Failure{startError};
        running = true;
        return {};
    }
    void stop() override { running = false; }
    double settledUntil() const override { return settled == settled ? settled : now(); }
    bool soundsItself() const override { return ownSound; }

    void press(keys::KeyContact contact, bool down, double atMs) { emit keyed(contact, down, atMs); }
    // The reader's clock, as the source sees it.
    double readerNow() const { return now(); }
    void loseWith(const QString &reason)
    {
        running = false;
        emit lost(reason);
    }
};

// Hands out fake keys and keeps the last one made, with what it was made
// from.
class FakeKeySources : public keys::KeySourceFactory {
public:
    QList<keys::KeyPort> portList;
    QString startError; // given to every key made
    bool ownSound = false;
    FakeKeySource *last = nullptr;
    keys::KeySourceKind lastKind = keys::KeySourceKind::Keyboard;
    keys::KeySourceSettings lastSettings;
    int made = 0;

    Result<QList<keys::KeyPort>> ports(keys::KeySourceKind) override { return portList; }
    std::unique_ptr<keys::KeySource> make(keys::KeySourceKind kind, const keys::KeySourceSettings &s) override
    {
        if (kind == keys::KeySourceKind::Keyboard)
            return nullptr;
        auto key = std::make_unique<FakeKeySource>();
        key->startError = startError;
        key->ownSound = ownSound;
        last = key.get();
        lastKind = kind;
        lastSettings = s;
        ++made;
        return key;
    }
};

} // namespace vantrel
