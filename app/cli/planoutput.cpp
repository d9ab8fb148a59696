// SPDX-License-Identifier: GPL-3.0-or-later
#include "planoutput.h"

#include "cliio.h"
#include "keyingoutput.h"
#include "soundtarget.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace vantrel::cli {

namespace {

// Plays or writes a plan through an output and waits until it is heard.
QString playPlan(const morse::KeyingPlan &plan, int frequencyHz, practice::KeyingOutput &output)
{
    const QString problem = output.begin(sound::toneAt(frequencyHz));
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
    const std::unique_ptr<SoundTarget> target = SoundTarget::open(wavPath, out, err);
    if (!target)
        return kExitFailed;
    const QString problem = playPlan(plan, frequencyHz, target->output());
    if (const int status = target->finish(err, true); status != kExitOk)
        return status;
    if (!problem.isEmpty()) {
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"), problem);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vantrel::cli
