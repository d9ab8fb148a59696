// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Which country a call sign belongs to, and how the amateur stations of the
// busier countries build their calls, read from the table that
// tools/gen_callsign_prefixes.py writes (compiled into this library).
namespace vantrel::callsigns {

// One range of international series: every three-character series from
// `first` to `last` (e.g. "JAA".."JSZ") belongs to `country`.
struct Allocation {
    QString first;
    QString last;
    QString country; // ISO 3166 code, or an organisation's short name
};

struct Country {
    QString code;
    double activity = 0; // how often its calls are heard, relative to the others
    QString chineseName;
    QString englishName;
};

// One way a country's amateur calls are built: a prefix, one district
// digit, then a suffix of letters whose first letter may be restricted (in
// China it names the province).
struct CallForm {
    QString country;
    double weight = 1; // within the country
    QStringList prefixes;
    QString digits;
    int shortestSuffix = 1;
    int longestSuffix = 3;
    QString firstLetters; // the letters the suffix may start with
    QString note;
};

class PrefixTable {
public:
    // The table shipped with the program.
    static const PrefixTable &builtIn();
    // Reads a table in the generator tool's format; a failure names the line
    // and its fault when a line does not fit it.
    static Result<PrefixTable> parse(const QString &text);

    // The country whose series holds `call` ("JA1ABC" → JP, "K1ABC" → US,
    // "F/DL1ABC" → FR, where the station is), or an empty string.
    QString countryOf(QStringView call) const;
    // The country with `code`, or nullptr when the table has no call forms
    // for it.
    const Country *country(QStringView code) const;

    const QList<Allocation> &allocations() const { return m_allocations; }
    const QList<Country> &countries() const { return m_countries; }
    const QList<CallForm> &forms() const { return m_forms; }

private:
    QList<Allocation> m_allocations; // in order of `first`
    QList<Country> m_countries;
    QList<CallForm> m_forms;
};

// Whether `call` has the shape of a call sign on the air: an optional
// "PREFIX/" of where it operates, a prefix of one to three characters with a
// letter in its first two, a digit, a suffix of one to four letters, and an
// optional "/P", "/M", "/MM", "/QRP" or "/digit". Upper case only.
bool isWellFormedCall(QStringView call);

} // namespace vantrel::callsigns
