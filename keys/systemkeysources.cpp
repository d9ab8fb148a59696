// SPDX-License-Identifier: GPL-3.0-or-later
#include "capturesource.h"
#include "keysource.h"
#include "midikeysource.h"
#include "soundkeysource.h"

#ifdef VANTREL_HAVE_SERIALPORT
#include "serialkeysource.h"
#endif

namespace vantrel::keys {

namespace {

// Maps a kind of key to the code that lists its ports and builds its reader, so that callers
// handle keyboard, serial, MIDI and sound keys through one interface. The factory holds no state:
// each call asks the device classes afresh, and a source it makes belongs to the caller. In a
// build without VANTREL_HAVE_SERIALPORT the serial kind still answers, with the same failure from
// listing and from starting.
class SystemKeySources : public KeySourceFactory {
public:
    Result<QList<KeyPort>> ports(KeySourceKind kind) override
    {
        switch (kind) {
        case KeySourceKind::Keyboard: return QList<KeyPort>();
        case KeySourceKind::Serial:
#ifdef VANTREL_HAVE_SERIALPORT
            return SerialKeySource::ports();
#else
            return noSerial();
#endif
        case KeySourceKind::Midi: return MidiKeySource::ports();
        case KeySourceKind::Sound: {
            const Result<QList<sound::CaptureDevice>> devices = sound::systemCaptureSource()->devices();
            if (!devices)
                return Failure{devices.message()};
            QList<KeyPort> found;
            for (const sound::CaptureDevice &d : sound::distinctDescriptions(devices.value()))
                found.append({d.id, d.description});
            return found;
        }
        }
        return QList<KeyPort>();
    }

    std::unique_ptr<KeySource> make(KeySourceKind kind, const KeySourceSettings &s) override
    {
        switch (kind) {
        // The keyboard has no KeySource object, so callers must check for null before calling
        // start().
        case KeySourceKind::Keyboard: return nullptr;
        case KeySourceKind::Serial:
#ifdef VANTREL_HAVE_SERIALPORT
            return std::make_unique<SerialKeySource>(s.serialPort, s.serialWiring);
#else
            // An object rather than null: the reason then comes out of start(), as it does for a
            // port that will not open.
            return std::make_unique<NoSerial>();
#endif
        case KeySourceKind::Midi:
            return std::make_unique<MidiKeySource>(
                s.midiPort, MidiKeyMap(s.midiStraightNote, s.midiDotNote, s.midiDashNote));
        case KeySourceKind::Sound:
            return std::make_unique<SoundKeySource>(sound::systemCaptureSource(), s.soundDevice,
                                                    s.soundPitchHz);
        }
        return nullptr;
    }

private:
#ifndef VANTREL_HAVE_SERIALPORT
    // Shared by ports() and NoSerial::start(), as a Failure converts to both Result and Status.
    static Failure noSerial()
    {
        return Failure{KeySource::tr("这个版本不带串口（编译时没有 Qt Serial Port）")};
    }

    class NoSerial : public KeySource {
    public:
        Status start() override { return noSerial(); }
        void stop() override {}
    };
#endif
};

} // namespace

std::unique_ptr<KeySourceFactory> systemKeySources()
{
    return std::make_unique<SystemKeySources>();
}

} // namespace vantrel::keys
