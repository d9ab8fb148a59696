// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cliio.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <cstdio>

// Option reading shared by the training commands.
namespace vantrel::cli {

inline int commandUsageError(std::FILE *err, const char *command, const QString &problem)
{
    return usageError(err, QLatin1String(command) + QStringLiteral(": ") + problem);
}

// "--name=value" options; a value given twice keeps the last.
struct Options {
    QMap<QString, QString> values;
    QStringList words;
    QString unknown;

    Options(const QStringList &args, const QStringList &known)
    {
        bool ended = false;
        for (const QString &a : args) {
            if (ended || !a.startsWith(QLatin1String("--"))) {
                words << a;
                continue;
            }
            if (a == QLatin1String("--")) {
                ended = true;
                continue;
            }
            const qsizetype eq = a.indexOf(u'=');
            const QString name = a.mid(2, eq < 0 ? -1 : eq - 2);
            if (!known.contains(name) && unknown.isEmpty())
                unknown = a;
            values.insert(name, eq < 0 ? QString() : a.mid(eq + 1));
            if (eq < 0)
                bare.insert(name);
            else
                bare.remove(name);
        }
    }
    bool has(const char *name) const { return values.contains(QLatin1String(name)); }
    QString value(const char *name) const { return values.value(QLatin1String(name)); }

    // For commands whose switches take no value and whose other options
    // always take one: the first option (in the order of `known`) given the
    // other way, as it was written; empty when there is none.
    QString misused(const QStringList &known, const QStringList &switches) const
    {
        for (const QString &name : known) {
            if (!values.contains(name))
                continue;
            const bool isSwitch = switches.contains(name);
            if (isSwitch && !bare.contains(name))
                return QStringLiteral("--") + name + u'=' + values.value(name);
            if (!isSwitch && bare.contains(name))
                return QStringLiteral("--") + name;
        }
        return {};
    }

private:
    QSet<QString> bare; // given last as "--name", without "="
};

} // namespace vantrel::cli
