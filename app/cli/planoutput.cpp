// SPDX-License-Identifier: GPL-3.0-or-later
#include "planoutput.h"

#include "cliio.h"
#include "keyingoutput.h"
#include "soundengine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vantrel::cli {

namespace {

// Where a WAV file ends up: a link is followed, so that it is the file the
// link names that is replaced, not the link.
QString target(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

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
    // The WAV goes into a temporary file beside the target and takes the
    // target's name only once complete, so a failed run leaves no torn file
    // and keeps the one that was there. A device or pipe is refused: its
    // header could not be filled in at the end, and the rename would replace
    // the device node itself.
    QTemporaryFile partial;
    std::unique_ptr<practice::KeyingOutput> output;
    if (!wavPath.isEmpty()) {
        const QFileInfo existing(wavPath);
        if (existing.exists() && !existing.isFile())
            return cannotWrite(QStringLiteral("not a regular file"));
        partial.setFileTemplate(existing.absoluteFilePath() + QStringLiteral(".partial-XXXXXX"));
        if (!partial.open())
            return cannotWrite(partial.errorString());
        // A temporary file is private to its owner; the WAV is an ordinary file.
        partial.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther);
        partial.close();
        auto file = std::make_unique<practice::WavFileOutput>(partial.fileName());
        if (!file->ok())
            return cannotWrite(file->errorString());
        output = std::move(file);
    } else {
        output = std::make_unique<practice::EngineOutput>(practice::SoundEngine::instance());
    }
    const QString problem = playPlan(plan, frequencyHz, *output);
    if (auto *wav = dynamic_cast<practice::WavFileOutput *>(output.get())) {
        if (!wav->ok())
            return cannotWrite(wav->errorString());
        output.reset(); // closes the file
        if (std::rename(QFile::encodeName(partial.fileName()).constData(),
                        QFile::encodeName(target(wavPath)).constData()) != 0)
            return cannotWrite(QString::fromLocal8Bit(std::strerror(errno)));
        partial.setAutoRemove(false);
    }
    if (!problem.isEmpty())
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"), problem);
    return kExitOk;
}

} // namespace vantrel::cli
