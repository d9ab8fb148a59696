// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "seriallines.h"

#include <QThread>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace vantrel::keys {

// A port's modem-status lines, as the reading thread sees them. Made, used
// and deleted on that thread only.
class StatusLinePort {
public:
    struct Lines {
        bool cts = false;
        bool dsr = false;
    };
    virtual ~StatusLinePort();
    // Opens the port and feeds the key; a failure says why, for the user.
    virtual Status open() = 0;
    // The lines now; a failure, in words for the user, once the port has
    // gone.
    virtual Result<Lines> read() = 0;
};

// A key on status lines, read on a thread of its own: a port gives no
// signal when they change, so they are read every millisecond, and each
// change is stamped with the moment it was read and handed to the thread
// that made the source. However busy that thread is, a mark keeps the
// length the key was held.
class StatusLineKeySource : public KeySource {
    Q_OBJECT
public:
    // `openPort` is called on the reading thread.
    using PortFactory = std::function<std::unique_ptr<StatusLinePort>()>;

    static constexpr int kReadEveryMs = 1;

    StatusLineKeySource(PortFactory openPort, SerialWiring wiring, QObject *parent = nullptr);
    ~StatusLineKeySource() override;

    Status start() override;
    void stop() override;

private:
    void run(quint64 generation, const std::function<void(const QString &)> &opened);
    void deliver(quint64 generation, KeyChange change, qint64 steadyNs);
    void portGone(quint64 generation, const QString &why);

    PortFactory m_openPort;
    SerialWiring m_wiring;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stopping{false};
    // Changes from a reading that has been stopped since are dropped.
    quint64 m_generation = 0;
    // The contacts the reader has been told are down, so that stopping lets
    // go of exactly those.
    std::array<bool, 3> m_down{};
};

} // namespace vantrel::keys
