// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefixtable.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace vantrel::callsigns {

namespace {

QString lineError(int number, const QString &what)
{
    return QStringLiteral("line %1: %2").arg(number).arg(what);
}

// "A-H" or "ABC" to the letters it names.
QString letterSet(const QString &written)
{
    if (written.size() == 3 && written.at(1) == u'-' && written.at(0).isUpper() && written.at(2).isUpper()
        && written.at(0) <= written.at(2)) {
        QString letters;
        for (char16_t c = written.at(0).unicode(); c <= written.at(2).unicode(); ++c)
            letters += QChar(c);
        return letters;
    }
    for (QChar c : written) {
        if (c < u'A' || c > u'Z')
            return {};
    }
    return written;
}

bool isSeries(const QString &s)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Z0-9][A-Z0-9][A-Z]$"));
    return shape.match(s).hasMatch();
}

} // namespace

const PrefixTable &PrefixTable::builtIn()
{
    static const PrefixTable table = [] {
        QFile file(QStringLiteral(":/callsigns/callsign-prefixes.txt"));
        const bool opened = file.open(QIODevice::ReadOnly);
        Q_ASSERT(opened);
        Result<PrefixTable> parsed = parse(QString::fromUtf8(file.readAll()));
        // The file is compiled in and checked by the tests; a fault here is a
        // broken build, not something a user can meet.
        Q_ASSERT_X(parsed.ok(), "PrefixTable::builtIn", qPrintable(parsed.message()));
        return parsed.ok() ? std::move(parsed).value() : PrefixTable{};
    }();
    return table;
}

Result<PrefixTable> PrefixTable::parse(const QString &text)
{
    PrefixTable table;
    const auto fail = [](int number, const QString &what) -> Result<PrefixTable> {
        return Failure{lineError(number, what)};
    };
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'\t');
        const int number = i + 1;
        if (f.first() == QLatin1String("allocation")) {
            if (f.size() != 4 || !isSeries(f.at(1)) || !isSeries(f.at(2)) || f.at(1) > f.at(2)
                || f.at(3).isEmpty())
                return fail(number, QStringLiteral("an allocation needs FIRST LAST COUNTRY"));
            table.m_allocations.append({f.at(1), f.at(2), f.at(3)});
        } else if (f.first() == QLatin1String("country")) {
            bool ok = false;
            const double activity = f.value(2).toDouble(&ok);
            if (f.size() != 5 || f.at(1).isEmpty() || !ok || activity < 0)
                return fail(number, QStringLiteral("a country needs CODE ACTIVITY CHINESE ENGLISH"));
            table.m_countries.append({f.at(1), activity, f.at(3), f.at(4)});
        } else if (f.first() == QLatin1String("form")) {
            bool weightOk = false, shortOk = false, longOk = false;
            CallForm form;
            if (f.size() != 8)
                return fail(number, QStringLiteral("a form needs 7 fields"));
            form.country = f.at(1);
            form.weight = f.at(2).toDouble(&weightOk);
            form.prefixes = f.at(3).split(u',');
            form.digits = f.at(4);
            const QStringList lengths = f.at(5).split(u'-');
            form.shortestSuffix = lengths.value(0).toInt(&shortOk);
            form.longestSuffix = lengths.value(1).toInt(&longOk);
            form.firstLetters = letterSet(f.at(6));
            form.note = f.at(7);
            static const QRegularExpression prefixShape(QStringLiteral("^(?=[0-9]?[A-Z])[A-Z0-9]{1,3}$"));
            const bool prefixesOk =
                std::all_of(form.prefixes.begin(), form.prefixes.end(),
                            [](const QString &p) { return prefixShape.match(p).hasMatch(); });
            const bool digitsOk = !form.digits.isEmpty()
                && std::all_of(form.digits.begin(), form.digits.end(), [](QChar c) { return c.isDigit(); });
            if (!weightOk || form.weight <= 0 || !prefixesOk || !digitsOk || !shortOk || !longOk
                || form.shortestSuffix < 1 || form.longestSuffix > 4
                || form.shortestSuffix > form.longestSuffix || form.firstLetters.isEmpty())
                return fail(number, QStringLiteral("a form has a field out of its range"));
            table.m_forms.append(form);
        } else {
            return fail(number, QStringLiteral("unknown record '%1'").arg(f.first()));
        }
    }
    std::sort(table.m_allocations.begin(), table.m_allocations.end(),
              [](const Allocation &a, const Allocation &b) { return a.first < b.first; });
    for (const CallForm &form : table.m_forms) {
        if (!table.country(form.country))
            return fail(0, QStringLiteral("a form for %1, which has no country line").arg(form.country));
    }
    return table;
}

QString PrefixTable::countryOf(QStringView call) const
{
    // A station away from home puts the prefix of where it is in front
    // ("F/DL1ABC", "EA8/DL1ABC"); a part after the call ("/P", "/8") does
    // not move it. Either way the country is the part before the slash.
    if (const qsizetype slash = call.indexOf(u'/'); slash >= 0)
        call = call.first(slash);
    if (call.isEmpty())
        return {};
    // The series is the first two characters, narrowed by the third where
    // the table splits a series (3DA-3DM and 3DN-3DZ). A call whose second
    // character is a digit belongs to a one-letter block ("K1ABC" is in
    // KAA-KZZ) unless that letter and digit are a series of their own
    // ("S51A" is in S5A-S5Z).
    const QString two = call.first(std::min<qsizetype>(2, call.size())).toString();
    const QString three = call.first(std::min<qsizetype>(3, call.size())).toString();
    const Allocation *candidate = nullptr;
    for (const Allocation &a : m_allocations) {
        if (two.size() == 2 && a.first.first(2) <= two && two <= a.last.first(2)) {
            if (three.size() < 3 || (a.first <= three && three <= a.last))
                return a.country;
            if (!candidate)
                candidate = &a;
        }
    }
    if (candidate)
        return candidate->country;
    const QString block = call.first(1).toString() + QStringLiteral("AA");
    for (const Allocation &a : m_allocations) {
        if (a.first <= block && block <= a.last)
            return a.country;
    }
    return {};
}

const Country *PrefixTable::country(QStringView code) const
{
    for (const Country &c : m_countries) {
        if (c.code == code)
            return &c;
    }
    return nullptr;
}

bool isWellFormedCall(QStringView call)
{
    // The prefix has a letter in its first two characters ("2E", "S5", "9A",
    // "BG"); the digit before the suffix is the district.
    static const QRegularExpression shape(QStringLiteral("^(?:(?=[0-9]?[A-Z])[A-Z0-9]{1,4}/)?"
                                                         "(?=[0-9]?[A-Z])[A-Z0-9]{1,3}[0-9][A-Z]{1,4}"
                                                         "(?:/(?:P|M|MM|QRP|[0-9]))?$"));
    return shape.match(call.toString()).hasMatch();
}

} // namespace vantrel::callsigns
