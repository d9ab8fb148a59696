#include "keycommand.h"

#include "cliio.h"
#include "keying.h"
#include "memoryguard.h"
#include "keyingoutput.h"
#include "sender.h"
#include "soundengine.h"
#include "telegramcommands.h"
#include "trainingcommands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <variant>

#include <sys/stat.h>

namespace vantrel::cli {

namespace {

struct KeyOptions {
    practice::KeyingTimes times;
    enum class Sink { Device, WavFile, WavStream } sink = Sink::Device;
    QString wavPath;
    QStringList words;
};

int keyUsageError(std::FILE *err, const QString &problem)
{
    return usageError(err, QStringLiteral("key: ") + problem);
}

void keyFailure(std::FILE *err, const QString &problem)
{
    writeText(err, QStringLiteral("vantrel-cli: key: ") + problem + u'\n');
}

// The options and words after "key", or the exit status of a usage error
// already reported.
std::variant<KeyOptions, int> parseKeyOptions(const QStringList &args, std::FILE *err)
{
    KeyOptions options;
    practice::speedPreset(60, options.times);
    options.times.FrequencyHz = 1200;
    bool optionsEnded = false;
    for (const QString &arg : args) {
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            options.words << arg;
        } else if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg.startsWith(QLatin1String("--speed="))) {
            const QString value = arg.sliced(8);
            bool ok = false;
            const int name = value.toInt(&ok);
            if (!ok || !practice::speedPreset(name, options.times))
                return keyUsageError(err, QStringLiteral("speed must be 30, 60 or 75, not '%1'").arg(value));
        } else if (arg.startsWith(QLatin1String("--frequency="))) {
            const QString value = arg.sliced(12);
            const auto hz = practice::readFrequencyHz(value);
            if (!hz)
                return keyUsageError(err, QStringLiteral("frequency must be a number of hertz from %1 to %2, not '%3'")
                                                  .arg(practice::LowestToneHz).arg(practice::HighestToneHz).arg(value));
            options.times.FrequencyHz = qint16(*hz);
        } else if (arg.startsWith(QLatin1String("--wav="))) {
            options.wavPath = arg.sliced(6);
            if (options.wavPath.isEmpty())
                return keyUsageError(err,
                                     QStringLiteral("--wav needs a file name, or - for standard output"));
            options.sink = options.wavPath == QLatin1String("-") ? KeyOptions::Sink::WavStream
                                                                 : KeyOptions::Sink::WavFile;
        } else {
            return keyUsageError(err, QStringLiteral("unknown option '%1'").arg(arg));
        }
    }
    return options;
}

// The message to key: the words joined by spaces, or else all of `in` less
// its final line break.
std::optional<QString> readKeyMessage(const KeyOptions &options, std::FILE *in, std::FILE *err)
{
    if (!options.words.isEmpty())
        return options.words.join(u' ');
    std::optional<QString> message = readUtf8Input(in, err);
    if (!message)
        return std::nullopt;
    if (message->endsWith(u'\n'))
        message->chop(message->endsWith(QLatin1String("\r\n")) ? 2 : 1);
    return message;
}

// WAV on a stream that cannot seek back to its header: the header goes first
// with the sizes a stream of unknown length carries (all bits set, as
// streaming encoders write them), and the samples follow as they come.
class WavStreamOutput : public practice::RenderingOutput {
public:
    explicit WavStreamOutput(std::FILE *out) : m_out(out)
    {
        QByteArray header = practice::wavHeader(0);
        qToLittleEndian<quint32>(0xFFFFFFFFu, header.data() + 4);
        qToLittleEndian<quint32>(0xFFFFFFFFu, header.data() + 40);
        put(header.constData(), header.size());
    }

    bool ok() const { return m_ok; }

    void end() override { m_ok = m_ok && std::fflush(m_out) == 0; }

protected:
    void consume(const qint16 *samples, qint64 count) override
    {
        if (count <= 0)
            return;
        QByteArray bytes(count * 2, Qt::Uninitialized);
        qToLittleEndian<qint16>(samples, count, bytes.data());
        put(bytes.constData(), bytes.size());
    }

private:
    void put(const char *data, qsizetype size)
    {
        m_ok = m_ok && std::fwrite(data, 1, size_t(size), m_out) == size_t(size);
    }

    std::FILE *m_out;
    bool m_ok = true;
};

// A WAV file written beside its final name and renamed onto it only when
// complete, so that a refusal or a failure never leaves a partial file or
// destroys the one already there.
class WavFileTarget {
public:
    // Nothing (after a message) when `path` cannot take a WAV file.
    static std::unique_ptr<WavFileTarget> open(const QString &path, std::FILE *err)
    {
        // Renaming onto a device or a descriptor link (/dev/null,
        // /dev/stdout) would replace the link itself, and writing into one
        // cannot go back to fill in the header: only regular files, and
        // standard output through "-".
        const QFileInfo given(path);
        const QString target = given.exists() ? given.canonicalFilePath() : given.absoluteFilePath();
        struct stat st {};
        const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
        const auto special = [](const QString &p) {
            return p.startsWith(QLatin1String("/proc/")) || p.startsWith(QLatin1String("/dev/"));
        };
        if ((exists && !S_ISREG(st.st_mode)) || special(given.absoluteFilePath()) || special(target)) {
            keyFailure(err,
                       QStringLiteral("cannot write %1: not a regular file (use --wav=- for standard output)")
                           .arg(path));
            return nullptr;
        }
        auto made = std::unique_ptr<WavFileTarget>(new WavFileTarget(path, target));
        if (!made->m_temporary.open()) {
            keyFailure(err, QStringLiteral("cannot write %1: %2").arg(path, made->m_temporary.errorString()));
            return nullptr;
        }
        made->m_temporary.close();
        made->m_output = std::make_unique<practice::WavFileOutput>(made->m_temporary.fileName());
        if (!made->m_output->ok()) {
            keyFailure(err, QStringLiteral("cannot write %1: %2").arg(path, made->m_output->errorString()));
            return nullptr;
        }
        return made;
    }

    practice::KeyingOutput &output() { return *m_output; }

    // Completes the file and puts it in place; false after a message.
    bool commit(std::FILE *err)
    {
        m_output->end();
        if (!m_output->ok()) {
            keyFailure(err, QStringLiteral("cannot write %1: %2").arg(m_path, m_output->errorString()));
            return false;
        }
        m_output.reset();
        // Permissions as for a new file (the temporary one is private), or
        // those of the file it replaces.
        QFile::setPermissions(m_temporary.fileName(),
                              QFileInfo::exists(m_target) ? QFile::permissions(m_target)
                                                          : newFilePermissions());
        if (std::rename(QFile::encodeName(m_temporary.fileName()).constData(),
                        QFile::encodeName(m_target).constData())
            != 0) {
            keyFailure(err,
                       QStringLiteral("cannot write %1: %2")
                           .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
            return false;
        }
        m_temporary.setAutoRemove(false);
        return true;
    }

private:
    WavFileTarget(const QString &path, const QString &target)
        : m_path(path), m_target(target),
          m_temporary(QFileInfo(target).absolutePath() + QStringLiteral("/.vantrel-XXXXXX.wav"))
    {}

    static QFile::Permissions newFilePermissions()
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const mode_t mode = 0666 & ~mask;
        QFile::Permissions p;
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

    QString m_path; // as the user gave it, for messages
    QString m_target; // where the file ends up, links resolved
    QTemporaryFile m_temporary;
    std::unique_ptr<practice::WavFileOutput> m_output;
};

} // namespace

int runKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err)
{
    const qsizetype telegraph = args.indexOf(QLatin1String("--telegraph"));
    if (telegraph >= 0 && !args.first(telegraph).contains(QLatin1String("--")))
        return runTelegraphKeyCommand(args, in, out, err);
    if (isWpmKeyCommand(args))
        return runWpmKeyCommand(args, in, out, err);
    auto parsed = parseKeyOptions(args, err);
    if (const int *status = std::get_if<int>(&parsed))
        return *status;
    const KeyOptions &options = std::get<KeyOptions>(parsed);

    const std::optional<QString> message = readKeyMessage(options, in, err);
    if (!message)
        return kExitFailed;

    std::unique_ptr<practice::KeyingOutput> device;
    std::unique_ptr<WavStreamOutput> stream;
    std::unique_ptr<WavFileTarget> file;
    practice::KeyingOutput *output = nullptr;
    switch (options.sink) {
    case KeyOptions::Sink::Device:
        device = std::make_unique<practice::EngineOutput>(practice::SoundEngine::instance());
        output = device.get();
        break;
    case KeyOptions::Sink::WavStream:
        stream = std::make_unique<WavStreamOutput>(out);
        output = stream.get();
        break;
    case KeyOptions::Sink::WavFile:
        file = WavFileTarget::open(options.wavPath, err);
        if (!file)
            return kExitFailed;
        output = &file->output();
        break;
    }

    // The symbols go to standard output as they sound, unless the sound
    // itself does.
    OutputStream symbols(out);
    LineNotifier notifier(err);
    practice::SenderHooks hooks;
    if (!stream)
        hooks.showSymbol = [&symbols](const QString &symbol) { symbols.write(symbol); };
    hooks.pumpEvents = [] { QCoreApplication::processEvents(); };
    practice::Practice run{notifier, *output, practice::processRandom(), hooks, QString()};
    const qint64 keyed = practice::keyMessage(*message, options.times, run);
    if (keyed > 0 && !stream)
        symbols.write(QStringLiteral("\n"));

    if (stream) {
        stream->end();
        if (!stream->ok())
            return outputFailed(err);
    } else if (!symbols.ok()) {
        return outputFailed(err);
    }
    // Nothing keyed: no file either.
    if (keyed == 0)
        return kExitFailed;
    if (file && !file->commit(err))
        return kExitFailed;
    return notifier.count > 0 ? kExitFailed : kExitOk;
}

} // namespace vantrel::cli
