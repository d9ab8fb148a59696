// SPDX-License-Identifier: GPL-3.0-or-later
#include "midikeysource.h"

namespace vantrel::keys {

// Built without ALSA: there is no sequencer to read, and every attempt says
// so.
MidiKeySource::MidiKeySource(const QString &portId, const MidiKeyMap &map, QObject *parent)
    : KeySource(parent), m_source(portId), m_map(map)
{}

MidiKeySource::~MidiKeySource() = default;

Result<QList<KeyPort>> MidiKeySource::ports()
{
    return Failure{tr("这个版本不带 MIDI（编译时没有 ALSA）")};
}

Status MidiKeySource::start()
{
    return Failure{ports().message()};
}

void MidiKeySource::stop() {}

int MidiKeySource::clientId() const
{
    return -1;
}

void MidiKeySource::read() {}

void MidiKeySource::deliver(quint8, quint8, quint8, qint64) {}

void MidiKeySource::sourceGone() {}

} // namespace vantrel::keys
