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

// Sound queued ahead of the listener: enough that a busy machine does not
// starve the device between two parts, little enough to stay small.
constexpr qint64 kQueuedAheadMs = 2000;

void waitUntilPlayed(practice::KeyingOutput &output, qint64 position)
{
    while (output.played() < position) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

QString playInParts(morse::PlanBuilder &builder, const std::function<bool()> &planNextPart, int frequencyHz,
                    practice::KeyingOutput &output)
{
    const QString problem = output.begin(sound::toneAt(frequencyHz));
    qint64 keyed = 0; // plan position up to which the parts have been queued
    qint64 end = 0; // run position where the sound queued so far ends
    const qint64 ahead = kQueuedAheadMs * kSampleRate / 1000;
    for (bool more = true; more;) {
        more = planNextPart();
        std::vector<morse::PlannedTone> tones = builder.takeTones();
        if (!tones.empty()) {
            // The part runs from where the previous one ended to the end of
            // its last tone, so the parts join without a sample's shift.
            const qint64 partEnd = tones.back().end;
            for (morse::PlannedTone &t : tones) {
                t.start -= keyed;
                t.end -= keyed;
            }
            morse::KeyingPlan part;
            part.sampleRate = kSampleRate;
            part.tones = std::move(tones);
            part.length = partEnd - keyed;
            end = output.append(part, part.length) + part.length;
            keyed = partEnd;
        }
        waitUntilPlayed(output, end - ahead);
    }
    waitUntilPlayed(output, end);
    output.end();
    return problem.isEmpty() ? output.takeProblem() : problem;
}

} // namespace

int keyPlanInParts(morse::PlanBuilder &builder, const std::function<bool()> &planNextPart, int frequencyHz,
                   const QString &wavPath, Notifier &notifier, std::FILE *out, std::FILE *err)
{
    const std::unique_ptr<SoundTarget> target = SoundTarget::open(wavPath, out, err);
    if (!target)
        return kExitFailed;
    const QString problem = playInParts(builder, planNextPart, frequencyHz, target->output());
    if (const int status = target->finish(err, true); status != kExitOk)
        return status;
    if (!problem.isEmpty()) {
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"), problem);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vantrel::cli
