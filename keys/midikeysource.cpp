// SPDX-License-Identifier: GPL-3.0-or-later
#include "midikeysource.h"

#include <alsa/asoundlib.h>

#include <QMetaObject>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <vector>

namespace vantrel::keys {

namespace {

// Lists the MIDI ports that can send and turns the notes of a chosen one into key closures.
// start() opens a sequencer client, subscribes it to the port and launches a thread in read(),
// which stamps each note and queues it for deliver() on the owner's thread, where the note map
// picks the contact. The thread shares the sequencer handle and the wake pipe with the owner, so
// stop() joins it before releasing either. An exit announced for the sending client goes through
// the same queue to sourceGone().
QString noSequencer(int error)
{
    return MidiKeySource::tr("没有 MIDI 音序器（ALSA：%1）").arg(QString::fromLocal8Bit(snd_strerror(error)));
}

// Accepts exactly two non-negative numbers: "20:0" gives client 20 and port 0, while "20",
// "20:0:1" and "-1:0" are refused.
bool parsePort(const QString &id, int *client, int *port)
{
    const QStringList parts = id.split(u':');
    if (parts.size() != 2)
        return false;
    bool okClient = false, okPort = false;
    *client = parts[0].toInt(&okClient);
    *port = parts[1].toInt(&okPort);
    return okClient && okPort && *client >= 0 && *port >= 0;
}

} // namespace

MidiKeySource::MidiKeySource(const QString &portId, const MidiKeyMap &map, QObject *parent)
    : KeySource(parent), m_source(portId), m_map(map)
{}

MidiKeySource::~MidiKeySource()
{
    stop();
}

Result<QList<KeyPort>> MidiKeySource::ports()
{
    snd_seq_t *seq = nullptr;
    const int opened = snd_seq_open(&seq, "default", SND_SEQ_OPEN_INPUT, 0);
    if (opened < 0)
        return Failure{noSequencer(opened)};
    QList<KeyPort> found;
    snd_seq_client_info_t *client = nullptr;
    snd_seq_port_info_t *port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // A query moves on to the next number above the one set, so -1 starts before the first client,
    // and likewise before the first port of each client.
    snd_seq_client_info_set_client(client, -1);
    const int self = snd_seq_client_id(seq);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        // The system's own client announces and times; it sends no notes.
        if (id == SND_SEQ_CLIENT_SYSTEM || id == self)
            continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            const unsigned wanted = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
            if ((caps & wanted) != wanted)
                continue;
            const int number = snd_seq_port_info_get_port(port);
            found.append({QStringLiteral("%1:%2").arg(id).arg(number),
                          QStringLiteral("%1 — %2 (%3:%4)")
                              .arg(QString::fromLocal8Bit(snd_seq_client_info_get_name(client)),
                                   QString::fromLocal8Bit(snd_seq_port_info_get_name(port)))
                              .arg(id)
                              .arg(number)});
        }
    }
    snd_seq_close(seq);
    return found;
}

Status MidiKeySource::start()
{
    stop();
    int client = -1, port = -1;
    // An empty choice opens the input alone, for a sender that connects to
    // it by itself (aconnect, or a program's own output setting).
    if (!m_source.isEmpty() && !parsePort(m_source, &client, &port))
        return Failure{tr("不认识的 MIDI 端口“%1”").arg(m_source)};
    // Non-blocking, so that read() gets an error once the events run out and can go back to
    // poll(), where the wake pipe is heard.
    const int opened = snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK);
    if (opened < 0) {
        m_seq = nullptr;
        return Failure{noSequencer(opened)};
    }
    snd_seq_set_client_name(m_seq, "Vantrel");
    m_port =
        snd_seq_create_simple_port(m_seq, "Morse key", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (m_port < 0) {
        // Built before stop(), which puts m_port back to -1 and would lose the error code.
        const Failure failure{noSequencer(m_port)};
        stop();
        return failure;
    }
    if (client >= 0) {
        const int connected = snd_seq_connect_from(m_seq, m_port, client, port);
        if (connected < 0) {
            stop();
            return Failure{
                tr("连不上 MIDI 端口 %1：%2").arg(m_source, QString::fromLocal8Bit(snd_strerror(connected)))};
        }
        m_sourceClient = client;
        // The system announces clients that leave: an unplugged adapter.
        snd_seq_connect_from(m_seq, m_port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    }
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) < 0) {
        stop();
        return Failure{tr("MIDI 读取线程无法启动")};
    }
    // The thread comes last: it uses the handle, the pipe and m_sourceClient without a lock, so
    // they must be set before it exists. The flag is cleared because an earlier stop() may have
    // left it true.
    m_stopping = false;
    m_reader = std::thread([this] { read(); });
    return {};
}

// Works from whatever stage start() reached, and twice in a row, since each resource is checked
// before its release and then reset.
void MidiKeySource::stop()
{
    if (m_reader.joinable()) {
        m_stopping = true;
        // The reader may be asleep in poll() with no time limit. The byte wakes it after the flag
        // is set, so it finds the flag and leaves.
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &wake, 1);
        m_reader.join();
    }
    for (int &fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    if (m_seq)
        snd_seq_close(m_seq);
    m_seq = nullptr;
    m_port = -1;
    m_sourceClient = -1;
}

int MidiKeySource::clientId() const
{
    return m_seq ? snd_seq_client_id(m_seq) : -1;
}

// On the reading thread: only the sequencer and the queue to the owner's
// thread are touched here.
void MidiKeySource::read()
{
    const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
    std::vector<pollfd> fds(std::size_t(count) + 1);
    snd_seq_poll_descriptors(m_seq, fds.data(), unsigned(count), POLLIN);
    fds.back() = pollfd{m_wake[0], POLLIN, 0};
    while (!m_stopping) {
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        snd_seq_event_t *event = nullptr;
        // ALSA can fetch several events at once into its own buffer, where poll() no longer sees
        // them, so they are drained before the next wait.
        while (snd_seq_event_input(m_seq, &event) >= 0 && event) {
            const qint64 at = steadyNowNs();
            switch (event->type) {
            case SND_SEQ_EVENT_NOTEON:
            case SND_SEQ_EVENT_NOTEOFF: {
                // The sequencer delivers decoded events, so the status byte is put together again
                // for the map: a note-on with channel value 2 gives 0x92.
                const quint8 status = quint8((event->type == SND_SEQ_EVENT_NOTEON ? 0x90 : 0x80)
                                             | (event->data.note.channel & 0x0f));
                const quint8 note = event->data.note.note;
                const quint8 velocity = event->data.note.velocity;
                QMetaObject::invokeMethod(
                    this, [this, status, note, velocity, at] { deliver(status, note, velocity, at); },
                    Qt::QueuedConnection);
                break;
            }
            case SND_SEQ_EVENT_CLIENT_EXIT:
                if (event->data.addr.client == m_sourceClient)
                    QMetaObject::invokeMethod(
                        this, [this] { sourceGone(); }, Qt::QueuedConnection);
                break;
            case SND_SEQ_EVENT_PORT_EXIT:
                if (event->data.addr.client == m_sourceClient)
                    QMetaObject::invokeMethod(
                        this, [this] { sourceGone(); }, Qt::QueuedConnection);
                break;
            default: break;
            }
        }
    }
}

void MidiKeySource::deliver(quint8 status, quint8 data1, quint8 data2, qint64 steadyNs)
{
    // A note queued before stop() can arrive after it, and is dropped while the sequencer is
    // closed.
    if (!m_seq)
        return;
    // The stamp comes from the reading thread, so time spent in the queue does not shift the key:
    // a note stamped 12 ms ago and delivered at 500 is reported at 488.
    if (const std::optional<KeyChange> change = m_map.read(status, data1, data2))
        emit keyed(change->contact, change->down, readerTimeOf(steadyNs));
}

void MidiKeySource::sourceGone()
{
    // A client and its port can both announce their exit; a second call that finds the source
    // stopped does not emit lost() again.
    if (!m_seq)
        return;
    const QString port = m_source;
    stop();
    emit lost(tr("MIDI 端口 %1 不见了（设备被拔出？）").arg(port));
}

} // namespace vantrel::keys
