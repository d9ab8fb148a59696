// SPDX-License-Identifier: GPL-3.0-or-later
#include "deviceport.h"
#include "soundengine.h"

#include <QCoreApplication>
#include <QPointer>

namespace vantrel::sound {

SoundEngine::Options SoundEngine::systemOptions()
{
    Options options;
    // The device itself is asked for the short latency of a sidetone; runs
    // that want a larger margin queue more with it.
    options.openPort = [latencyMs = options.keyingFillMs] { return systemDevicePort(latencyMs); };
    return options;
}

SoundEngine &SoundEngine::instance()
{
    static QPointer<SoundEngine> engine;
    if (!engine)
        engine = new SoundEngine(systemOptions(), QCoreApplication::instance());
    return *engine;
}

} // namespace vantrel::sound
