// SPDX-License-Identifier: GPL-3.0-or-later
#include "keysource.h"

#include <QElapsedTimer>

#include <chrono>

namespace vantrel::keys {

KeySource::KeySource(QObject *parent) : QObject(parent) {}

KeySource::~KeySource() = default;

double KeySource::now() const
{
    if (m_clock)
        return m_clock();
    static QElapsedTimer local = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(local.nsecsElapsed()) / 1e6;
}

// Both clocks are monotonic, so a moment's age is the same on either.
double KeySource::readerTimeOf(qint64 steadyNs) const
{
    return now() - double(steadyNowNs() - steadyNs) / 1e6;
}

qint64 KeySource::steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

KeySourceFactory::~KeySourceFactory() = default;

} // namespace vantrel::keys
