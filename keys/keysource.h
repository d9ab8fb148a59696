// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vantrel::keys {

// What closed or opened: the straight key or one of the paddles. In straight
// keying a paddle keys as the straight key does (the keyer sees to that), so
// a one-contact key may report itself as either.
enum class KeyContact { Straight, Dot, Dash };

// Where the sending practice's key comes from; the order is the one the
// user picks from and the one remembered.
enum class KeySourceKind { Keyboard, Serial, Midi, Sound };

// Which modem-status lines of a serial port the key closes. Keying
// interfaces short a line to a raised DTR or RTS through the key.
enum class SerialWiring { StraightOnCts, StraightOnDsr, DotCtsDashDsr, DotDsrDashCts };

// The notes the MIDI mode of the common USB paddle adapters sends: the
// keyer's own output (or a straight key) on note 0, the paddles, passed
// through, on 1 and 2.
inline constexpr int kDefaultMidiStraightNote = 0;
inline constexpr int kDefaultMidiDotNote = 1;
inline constexpr int kDefaultMidiDashNote = 2;

// A port or device a source can be opened on.
struct KeyPort {
    QString id; // what the source is opened with
    QString description; // for the user
};

// What the user chose for each source; a source reads only its own part.
struct KeySourceSettings {
    QString serialPort;
    SerialWiring serialWiring = SerialWiring::DotCtsDashDsr;
    QString midiPort; // "client:port"
    int midiStraightNote = kDefaultMidiStraightNote;
    int midiDotNote = kDefaultMidiDotNote;
    int midiDashNote = kDefaultMidiDashNote;
    QString soundDevice; // empty: the system's default input
    double soundPitchHz = 0; // 0: the first tone heard
};

// A key the sending practice reads, other than its own keyboard and mouse.
//
// Times are on the reader's clock (setClock()), in milliseconds, whatever
// thread or device clock the source takes them from, so that marks keep the
// length the key was held. Everything is reported on the thread that made
// the source.
class KeySource : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<double()>;

    explicit KeySource(QObject *parent = nullptr);
    ~KeySource() override;

    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Opens the device and starts reporting; a failure says why, in words
    // for the user.
    virtual Status start() = 0;
    virtual void stop() = 0;
    // Nothing will be reported from before this time any more. A source
    // that hears the key late (through a filter) holds it back; the reader
    // takes the key as up only until then.
    virtual double settledUntil() const { return now(); }
    // The key makes its own sound (a practice oscillator heard by the
    // microphone): the reader adds no sidetone.
    virtual bool soundsItself() const { return false; }

signals:
    void keyed(vantrel::keys::KeyContact contact, bool down, double atMs);
    // The source stopped after a good start (unplugged, the device went);
    // nothing more comes until it is started again.
    void lost(const QString &reason);

protected:
    double now() const;
    // A moment taken with steadyNowNs(), on any thread, on the reader's clock.
    double readerTimeOf(qint64 steadyNs) const;
    static qint64 steadyNowNs();

private:
    Clock m_clock;
};

// Makes the sources and lists what they can be opened on.
class KeySourceFactory {
public:
    virtual ~KeySourceFactory();
    // The ports there are now for a kind; a failure when the system cannot
    // be asked.
    virtual Result<QList<KeyPort>> ports(KeySourceKind kind) = 0;
    // Nothing for the keyboard, which the reader handles itself.
    virtual std::unique_ptr<KeySource> make(KeySourceKind kind, const KeySourceSettings &settings) = 0;
};

} // namespace vantrel::keys

namespace vantrel::keys {

// The serial port, the MIDI sequencer and the system's sound input. Part of
// the device library (vantrel_keys_devices).
std::unique_ptr<KeySourceFactory> systemKeySources();

} // namespace vantrel::keys
