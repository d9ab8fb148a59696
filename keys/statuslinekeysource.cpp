// SPDX-License-Identifier: GPL-3.0-or-later
#include "statuslinekeysource.h"

#include <QMetaObject>

#include <chrono>
#include <future>
#include <thread>

namespace vantrel::keys {

StatusLinePort::~StatusLinePort() = default;

StatusLineKeySource::StatusLineKeySource(PortFactory openPort, SerialWiring wiring, QObject *parent)
    : KeySource(parent), m_openPort(std::move(openPort)), m_wiring(wiring)
{}

StatusLineKeySource::~StatusLineKeySource()
{
    stop();
}

Status StatusLineKeySource::start()
{
    stop();
    m_stopping = false;
    const quint64 generation = ++m_generation;
    std::promise<QString> opened;
    std::future<QString> openedResult = opened.get_future();
    m_thread.reset(QThread::create([this, generation, &opened] {
        run(generation, [&opened](const QString &failure) { opened.set_value(failure); });
    }));
    m_thread->setObjectName(QStringLiteral("Vantrel key lines"));
    // Reads that come late are marks that come out long.
    m_thread->start(QThread::TimeCriticalPriority);
    const QString failure = openedResult.get();
    if (failure.isEmpty())
        return {};
    m_thread->wait();
    m_thread.reset();
    return Failure{failure};
}

void StatusLineKeySource::stop()
{
    if (!m_thread)
        return;
    m_stopping = true;
    m_thread->wait();
    m_thread.reset();
    // What the reading thread still had on its way is of a reading now over.
    ++m_generation;
    const double at = now();
    for (const KeyContact contact : {KeyContact::Straight, KeyContact::Dot, KeyContact::Dash}) {
        if (std::exchange(m_down[size_t(contact)], false))
            emit keyed(contact, false, at);
    }
}

// On the reading thread: only the port and the queue to the owner's thread
// are touched here. `opened` is called exactly once, before any change.
void StatusLineKeySource::run(quint64 generation, const std::function<void(const QString &)> &opened)
{
    std::unique_ptr<StatusLinePort> port = m_openPort();
    if (!port) {
        opened(tr("打不开串口"));
        return;
    }
    if (const Status ready = port->open(); !ready) {
        opened(ready.message());
        return;
    }
    const Result<StatusLinePort::Lines> first = port->read();
    if (!first) {
        opened(first.message());
        return;
    }
    // The lines as they are at the start are the key's resting state: a key
    // held while the port opens is reported only once let go and pressed
    // again.
    SerialLines lines(m_wiring);
    lines.read(first->cts, first->dsr);
    opened(QString());

    using Clock = std::chrono::steady_clock;
    constexpr auto kPeriod = std::chrono::milliseconds(kReadEveryMs);
    auto next = Clock::now();
    while (!m_stopping.load(std::memory_order_relaxed)) {
        next += kPeriod;
        const auto t = Clock::now();
        if (next < t - 10 * kPeriod)
            next = t; // held up for a while: no burst of reads to catch up
        std::this_thread::sleep_until(next);
        const Result<StatusLinePort::Lines> now = port->read();
        if (!now) {
            const QString why = now.message();
            QMetaObject::invokeMethod(
                this, [this, generation, why] { portGone(generation, why); }, Qt::QueuedConnection);
            return;
        }
        const qint64 at = steadyNowNs();
        for (const KeyChange &c : lines.read(now->cts, now->dsr))
            QMetaObject::invokeMethod(
                this, [this, generation, c, at] { deliver(generation, c, at); }, Qt::QueuedConnection);
    }
}

void StatusLineKeySource::deliver(quint64 generation, KeyChange change, qint64 steadyNs)
{
    if (generation != m_generation)
        return;
    m_down[size_t(change.contact)] = change.down;
    emit keyed(change.contact, change.down, readerTimeOf(steadyNs));
}

void StatusLineKeySource::portGone(quint64 generation, const QString &why)
{
    if (generation != m_generation)
        return;
    stop();
    emit lost(why);
}

} // namespace vantrel::keys
