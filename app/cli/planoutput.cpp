// SPDX-License-Identifier: GPL-3.0-or-later
#include "planoutput.h"

#include "cliio.h"
#include "keyingoutput.h"
#include "soundengine.h"
#include "wavtarget.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace vantrel::cli {

namespace {

// Plays or writes a plan through an output and waits until it is heard.
QString playPlan(const morse::KeyingPlan &plan, int frequencyHz, practice::KeyingOutput &output)
{
    const QString problem = output.begin(practice::toneAt(frequencyHz));
    const qint64 end = output.append(plan, plan.length) + plan.length;
    while (output.played() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    output.end();
    return problem.isEmpty() ? output.takeProblem() : problem;
}

} // namespace

int keyPlan(const morse::KeyingPlan &plan, int frequencyHz, const QString &wavPath, Notifier &notifier,
            std::FILE *out, std::FILE *err)
{
    std::unique_ptr<practice::EngineOutput> device;
    std::unique_ptr<WavStreamOutput> stream;
    std::unique_ptr<WavFileTarget> file;
    practice::KeyingOutput *output = nullptr;
    if (wavPath.isEmpty()) {
        device = std::make_unique<practice::EngineOutput>(practice::SoundEngine::instance());
        output = device.get();
    } else if (wavPath == QLatin1String("-")) {
        stream = std::make_unique<WavStreamOutput>(out);
        output = stream.get();
    } else {
        file = WavFileTarget::open(wavPath, err);
        if (!file)
            return kExitFailed;
        output = &file->output();
    }

    const QString problem = playPlan(plan, frequencyHz, *output);
    if (stream && !stream->ok())
        return outputFailed(err);
    if (file && !file->commit(err))
        return kExitFailed;
    if (!problem.isEmpty()) {
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"), problem);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vantrel::cli
