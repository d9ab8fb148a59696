// SPDX-License-Identifier: GPL-3.0-or-later
#include "soundtarget.h"

#include "cliio.h"
#include "soundengine.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace vantrel::cli {

namespace {

// Both values go into one arg() call, so a path that itself contains "%2" is printed as it is and
// does not swallow the reason.
void cannotWrite(std::FILE *err, const QString &path, const QString &reason)
{
    writeText(err, QStringLiteral("vantrel-cli: key: cannot write %1: %2\n").arg(path, reason));
}

// What a new file's permissions would be under the process's umask: the
// temporary file is private to its owner, the WAV an ordinary file.
QFile::Permissions newFilePermissions()
{
    // The umask can be read only by setting it, and it belongs to the whole process, so it is put
    // back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644: the owner reads and writes, others only read.
    const mode_t mode = 0666 & ~mask;
    QFile::Permissions p;
    // Qt keeps separate flags for the owner and the current user; both are set from the owner bit.
    if (mode & S_IRUSR)
        p |= QFile::ReadOwner | QFile::ReadUser;
    if (mode & S_IWUSR)
        p |= QFile::WriteOwner | QFile::WriteUser;
    if (mode & S_IRGRP)
        p |= QFile::ReadGroup;
    if (mode & S_IWGRP)
        p |= QFile::WriteGroup;
    if (mode & S_IROTH)
        p |= QFile::ReadOther;
    if (mode & S_IWOTH)
        p |= QFile::WriteOther;
    return p;
}

} // namespace

WavStreamOutput::WavStreamOutput(std::FILE *out) : m_out(out)
{
    QByteArray header = practice::wavHeader(0);
    // In the 44-byte header, offset 4 holds the RIFF size and offset 40 the size of the data. Both
    // are overwritten before the header leaves, as it cannot be reached again.
    qToLittleEndian<quint32>(0xFFFFFFFFu, header.data() + 4);
    qToLittleEndian<quint32>(0xFFFFFFFFu, header.data() + 40);
    put(header.constData(), header.size());
}

// Can run twice, once when the keying ends and once from finish(); a failure seen the first time
// stays.
void WavStreamOutput::end()
{
    m_ok = m_ok && std::fflush(m_out) == 0;
}

void WavStreamOutput::consume(const qint16 *samples, qint64 count)
{
    if (count <= 0)
        return;
    QByteArray bytes(count * 2, Qt::Uninitialized);
    qToLittleEndian<qint16>(samples, count, bytes.data());
    put(bytes.constData(), bytes.size());
}

// The first failure is kept: once m_ok is false, nothing more is written, so no samples can follow
// a gap.
void WavStreamOutput::put(const char *data, qsizetype size)
{
    m_ok = m_ok && std::fwrite(data, 1, size_t(size), m_out) == size_t(size);
}

std::unique_ptr<WavFileTarget> WavFileTarget::open(const QString &path, std::FILE *err)
{
    // Renaming onto a device or a descriptor link (/dev/null, /dev/stdout)
    // would replace the link itself, and writing into one cannot go back to
    // fill in the header: only regular files, and standard output through
    // "-".
    const QFileInfo given(path);
    // For an existing file the links are resolved, so the later rename replaces the file and not a
    // link to it. A path that does not exist has no canonical form, hence the absolute one.
    const QString target = given.exists() ? given.canonicalFilePath() : given.absoluteFilePath();
    struct stat st {};
    // A failed stat counts as a new file; a missing directory then shows when the temporary file
    // is opened.
    const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    const auto special = [](const QString &p) {
        return p.startsWith(QLatin1String("/proc/")) || p.startsWith(QLatin1String("/dev/"));
    };
    // The type alone is not enough: with standard output redirected to a file, /dev/stdout passes
    // as regular and only its prefix gives it away.
    if ((exists && !S_ISREG(st.st_mode)) || special(given.absoluteFilePath()) || special(target)) {
        cannotWrite(err, path, QStringLiteral("not a regular file (use --wav=- for standard output)"));
        return nullptr;
    }
    // The constructor is private, so make_unique cannot call it.
    auto made = std::unique_ptr<WavFileTarget>(new WavFileTarget(path, target));
    if (!made->m_temporary.open()) {
        cannotWrite(err, path, made->m_temporary.errorString());
        return nullptr;
    }
    // Opening created the file and fixed its unique name. It is closed so the WAV writer can open
    // it by that name, and it is still removed with this object until commit() succeeds.
    made->m_temporary.close();
    made->m_output = std::make_unique<practice::WavFileOutput>(made->m_temporary.fileName());
    if (!made->m_output->ok()) {
        cannotWrite(err, path, made->m_output->errorString());
        return nullptr;
    }
    return made;
}

// The order matters: the WAV is completed and checked, the writer released, the permissions set,
// and only then the file renamed, so the final name never shows an unfinished one. After the
// writer is released, output() must not be called again.
bool WavFileTarget::commit(std::FILE *err)
{
    m_output->end();
    if (!m_output->ok()) {
        cannotWrite(err, m_path, m_output->errorString());
        return false;
    }
    m_output.reset();
    // Permissions as for a new file, or those of the file it replaces.
    QFile::setPermissions(m_temporary.fileName(),
                          QFileInfo::exists(m_target) ? QFile::permissions(m_target) : newFilePermissions());
    if (std::rename(QFile::encodeName(m_temporary.fileName()).constData(),
                    QFile::encodeName(m_target).constData())
        != 0) {
        cannotWrite(err, m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The temporary name is gone after the rename, so there is nothing left to remove.
    m_temporary.setAutoRemove(false);
    return true;
}

// The temporary file lies in the target's own directory because rename() cannot cross file
// systems.
WavFileTarget::WavFileTarget(const QString &path, const QString &target)
    : m_path(path), m_target(target),
      m_temporary(QFileInfo(target).absolutePath() + QStringLiteral("/.vantrel-XXXXXX.wav"))
{}

std::unique_ptr<SoundTarget> SoundTarget::open(const QString &wavPath, std::FILE *out, std::FILE *err)
{
    // Exactly one of the three owners is filled, and m_output points into it.
    auto target = std::unique_ptr<SoundTarget>(new SoundTarget);
    if (wavPath.isEmpty()) {
        target->m_device = std::make_unique<practice::EngineOutput>(sound::SoundEngine::instance());
        target->m_output = target->m_device.get();
    } else if (wavPath == QLatin1String("-")) {
        target->m_stream = std::make_unique<WavStreamOutput>(out);
        target->m_output = target->m_stream.get();
    } else {
        target->m_file = WavFileTarget::open(wavPath, err);
        if (!target->m_file)
            return nullptr;
        target->m_output = &target->m_file->output();
    }
    return target;
}

// The device needs nothing here. A file that is not kept stays uncommitted, and its temporary goes
// when the target is destroyed. After a commit the pointer behind output() is no longer valid.
int SoundTarget::finish(std::FILE *err, bool keep)
{
    if (m_stream) {
        m_stream->end();
        if (!m_stream->ok())
            return outputFailed(err);
    }
    if (m_file && keep && !m_file->commit(err))
        return kExitFailed;
    return kExitOk;
}

} // namespace vantrel::cli
