// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cliio.h"

#include <QMap>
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
        }
    }
    bool has(const char *name) const { return values.contains(QLatin1String(name)); }
    QString value(const char *name) const { return values.value(QLatin1String(name)); }
};

} // namespace vantrel::cli
