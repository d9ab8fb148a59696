// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capturesource.h"

#include <algorithm>
#include <vector>

namespace vantrel {

// Sound input the test hands in itself: the devices it lists, whether they
// open, and the samples that "arrive".
class FakeCaptureSource : public sound::CaptureSource {
public:
    QList<sound::CaptureDevice> deviceList;
    QString listingError; // set: the listing fails with it
    QString startError; // set: start() fails with it
    bool broken = false; // the stream has gone
    QString startedDevice;
    int startedRate = 0;
    bool running = false;
    std::vector<float> arriving; // taken by read()

    Result<QList<sound::CaptureDevice>> devices() override
    {
        if (!listingError.isEmpty())
            return Failure{listingError};
        return deviceList;
    }
    Status start(const QString &deviceId, int sampleRate) override
    {
        if (!startError.isEmpty())
            return Failure{startError};
        startedDevice = deviceId;
        startedRate = sampleRate;
        running = true;
        broken = false;
        return {};
    }
    void stop() override { running = false; }
    qsizetype read(float *out, qsizetype max) override
    {
        const qsizetype count = std::min<qsizetype>(max, qsizetype(arriving.size()));
        std::copy_n(arriving.begin(), count, out);
        arriving.erase(arriving.begin(), arriving.begin() + count);
        return count;
    }
    bool failed() override { return !running || broken; }
};

} // namespace vantrel
