// SPDX-License-Identifier: GPL-3.0-or-later
#include "capturesource.h"

namespace vantrel::sound {

namespace {

// Built without PulseAudio: there is nothing to record from, and every
// attempt says so rather than failing silently.
class NoCapture : public CaptureSource {
public:
    Result<QList<CaptureDevice>> devices() override { return Failure{reason()}; }
    Status start(const QString &, int) override { return Failure{reason()}; }
    void stop() override {}
    qsizetype read(float *, qsizetype) override { return 0; }
    bool failed() override { return true; }

private:
    static QString reason()
    {
        return QStringLiteral("this build has no sound input (PulseAudio was not found)");
    }
};

} // namespace

std::unique_ptr<CaptureSource> systemCaptureSource()
{
    return std::make_unique<NoCapture>();
}

} // namespace vantrel::sound
