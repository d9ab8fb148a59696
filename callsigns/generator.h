// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "prefixtable.h"

#include <QString>
#include <QStringList>

#include <random>

namespace vantrel {
class Notifier;
}

// Call signs that look like the ones heard on the air.
namespace vantrel::callsigns {

// The share of Chinese calls when the learner asks for them first
// (中国呼号优先); without it China comes as often as its activity says.
constexpr double kPreferredChinaShare = 0.6;

struct GeneratorOptions {
    quint64 seed = 0;
    // Share of Chinese calls, 0..1; below 0, China's share of the table's
    // activity.
    double chinaShare = -1;
    // Share of calls in a special form: portable ("/P"), mobile ("/M"), or
    // operating abroad ("F/DL1ABC").
    double specialShare = 0.04;
};

struct GeneratedCall {
    QString call;
    QString country; // of the form it was made from
};

class Generator {
public:
    // Calls made from the table's forms, countries drawn by activity.
    Generator(const PrefixTable &table, const GeneratorOptions &options);
    // Calls drawn from the learner's own list, which must not be empty.
    Generator(const QStringList &ownCalls, quint64 seed);

    // The same seed gives the same calls, on every platform.
    GeneratedCall next();

private:
    double unit() { return double(m_engine() >> 11) * 0x1.0p-53; }
    int below(int n) { return n <= 1 ? 0 : std::min(n - 1, int(unit() * n)); }
    int weighted(const QList<double> &cumulative);
    QString build(const CallForm &form);

    const PrefixTable *m_table = nullptr;
    GeneratorOptions m_options;
    QStringList m_ownCalls;
    std::mt19937_64 m_engine;
    QList<QList<int>> m_formsByCountry; // indexes into the table's forms
    QList<double> m_countryCumulative;
    QList<QList<double>> m_formCumulative;
};

// The learner's own list: one call a line, blanks around it and lines that
// are empty or start with '#' ignored, letters made upper case. Lines that do
// not look like a call are left out and named by line number in one message;
// a list with no call left gets a message saying so. Returns the calls.
QStringList parseCallList(const QString &text, Notifier &notifier);
// The same from a UTF-8 file; a file that is missing, unreadable or too
// large for a list of calls gets a message and no calls.
QStringList loadCallList(const QString &path, Notifier &notifier);

} // namespace vantrel::callsigns
