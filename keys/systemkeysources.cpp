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

class SystemKeySources : public KeySourceFactory {
public:
    QList<KeyPort> ports(KeySourceKind kind, QString *why) override
    {
        switch (kind) {
        case KeySourceKind::Keyboard: return {};
        case KeySourceKind::Serial: {
#ifdef VANTREL_HAVE_SERIALPORT
            const QList<KeyPort> found = SerialKeySource::ports();
            if (found.isEmpty())
                *why = KeySource::tr("没有找到串口");
            return found;
#else
            *why = KeySource::tr("这个版本不带串口（编译时没有 Qt Serial Port）");
            return {};
#endif
        }
        case KeySourceKind::Midi: return MidiKeySource::ports(why);
        case KeySourceKind::Sound: {
            const Result<QList<sound::CaptureDevice>> devices = sound::systemCaptureSource()->devices();
            if (!devices) {
                *why = devices.message();
                return {};
            }
            QList<KeyPort> found;
            for (const sound::CaptureDevice &d : sound::distinctDescriptions(devices.value()))
                found.append({d.id, d.description});
            return found;
        }
        }
        return {};
    }

    std::unique_ptr<KeySource> make(KeySourceKind kind, const KeySourceSettings &s) override
    {
        switch (kind) {
        case KeySourceKind::Keyboard: return nullptr;
        case KeySourceKind::Serial:
#ifdef VANTREL_HAVE_SERIALPORT
            return std::make_unique<SerialKeySource>(s.serialPort, s.serialWiring);
#else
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
    class NoSerial : public KeySource {
    public:
        bool start(QString *why) override
        {
            *why = tr("这个版本不带串口（编译时没有 Qt Serial Port）");
            return false;
        }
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
