// SPDX-License-Identifier: GPL-3.0-or-later
#include "planoutput.h"

#include "cliio.h"
#include "keyingoutput.h"
#include "soundengine.h"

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
            std::FILE *err)
{
    std::unique_ptr<QCoreApplication> ownApp;
    static int argc = 1;
    static char name[] = "vantrel-cli";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        ownApp = std::make_unique<QCoreApplication>(argc, argv);

    const auto cannotWrite = [&](const QString &reason) {
        writeText(err, QStringLiteral("vantrel-cli: key: cannot write %1: %2\n").arg(wavPath, reason));
        return kExitFailed;
    };
    std::unique_ptr<practice::KeyingOutput> output;
    if (!wavPath.isEmpty()) {
        auto file = std::make_unique<practice::WavFileOutput>(wavPath);
        if (!file->ok())
            return cannotWrite(file->errorString());
        output = std::move(file);
    } else {
        output = std::make_unique<practice::EngineOutput>(practice::SoundEngine::instance());
    }
    const QString problem = playPlan(plan, frequencyHz, *output);
    if (auto *wav = dynamic_cast<practice::WavFileOutput *>(output.get()); wav && !wav->ok())
        return cannotWrite(wav->errorString());
    if (!problem.isEmpty())
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"), problem);
    return kExitOk;
}

} // namespace vantrel::cli
