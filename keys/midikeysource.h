// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "midikeymap.h"

#include <atomic>
#include <thread>

struct _snd_seq;

namespace vantrel::keys {

// A key on a MIDI port, through the ALSA sequencer: a client of our own
// with one input port, connected to the port the user chose. A thread waits
// for the events and hands each on to the thread that made the source with
// the moment it came.
class MidiKeySource : public KeySource {
    Q_OBJECT
public:
    MidiKeySource(const QString &portId, const MidiKeyMap &map, QObject *parent = nullptr);
    ~MidiKeySource() override;

    // The ports that send, as "client:port"; a failure when there is
    // no sequencer.
    static Result<QList<KeyPort>> ports();

    Status start() override;
    void stop() override;
    // Our own input, for a sender that connects to it itself.
    int clientId() const;
    int portId() const { return m_port; }

private:
    void read();
    void deliver(quint8 status, quint8 data1, quint8 data2, qint64 steadyNs);
    void sourceGone();

    QString m_source;
    MidiKeyMap m_map;
    _snd_seq *m_seq = nullptr;
    int m_port = -1;
    int m_sourceClient = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stopping = false;
    std::thread m_reader;
};

} // namespace vantrel::keys
