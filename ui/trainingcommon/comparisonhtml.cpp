// SPDX-License-Identifier: GPL-3.0-or-later
#include "trainingcommon/comparisonhtml.h"

#include "trainingcommon/trainingstyle.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace vantrel::ui {

namespace {

// The grid is padded with spaces, which HTML would collapse into one, so each becomes a
// non-breaking space. Escaping comes first: done afterwards it would turn the entity's own
// ampersand into text.
QString escaped(const QString &s)
{
    return s.toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;"));
}

} // namespace

// Works in three steps: signs are gathered into groups, groups into lines, and each line is
// written as a sent row over a copied row. An empty alignment gives only the frame and the legend.
QString alignedComparisonHtml(const training::CopyScore &score, int columnsPerLine, const QString &sentLabel,
                              const QString &copiedLabel)
{
    const QString wrong = trainingColor(TrainingColor::Wrong).name();
    const QString extra = trainingColor(TrainingColor::Extra).name();
    const QString missed = trainingColor(TrainingColor::Muted).name();
    QString html = QStringLiteral("<div style=\"font-family:'DejaVu Sans Mono',monospace;\">");
    // Pads before escaping, because `width` counts the characters shown: an escaped "<" is four
    // characters long but fills one column.
    auto cell = [](const QString &text, int width, const QString &color, bool bold) {
        QString shown = text;
        shown += QString(width - int(text.size()), u' ');
        QString out = escaped(shown);
        // One arg() call fills all three places in a single pass, so a sign that happens to
        // contain "%1" is not taken for a placeholder.
        if (!color.isEmpty())
            out = QStringLiteral("<span style=\"color:%1;%2\">%3</span>")
                      .arg(color, bold ? QStringLiteral("font-weight:bold;") : QString(), out);
        return out;
    };
    // Both rows use the wider of the two signs, so they stay in step: a one-character sign over a
    // three-character one takes 3 columns in each. A pair with nothing to show still takes 1.
    const auto columnWidth = [&](qsizetype i) {
        const training::AlignedSign &c = score.alignment.at(i);
        return std::max(
            {training::displaySign(c.sent).size(), training::displaySign(c.copied).size(), qsizetype(1)});
    };
    // The groups as they were sent: [from, to) and their width in columns.
    struct Group {
        qsizetype from, to, width;
    };
    QList<Group> groups;
    for (qsizetype i = 0; i < score.alignment.size(); ++i) {
        // The first sign opens a group even when it isn't marked as a word start, so last() below
        // always has a group to work on.
        if (groups.isEmpty() || score.alignment.at(i).wordStart)
            groups.append({i, i, 0});
        groups.last().to = i + 1;
        groups.last().width += columnWidth(i);
    }
    // The lines break between groups, each line holding as many whole groups
    // as fit; only a group longer than a whole line is cut, where it fills
    // the line.
    QList<std::pair<qsizetype, qsizetype>> lines; // [from, to)
    qsizetype lineFrom = 0, lineWidth = 0;
    // Closes the line before sign `at` and starts the next one there. A line without signs is not
    // stored.
    const auto endLine = [&](qsizetype at) {
        if (at > lineFrom)
            lines.append({lineFrom, at});
        lineFrom = at;
        lineWidth = 0;
    };
    for (const Group &g : std::as_const(groups)) {
        // The 1 is the gap between groups. With 20 columns and groups of 8, 8 and 5, the second
        // brings the line to 17; the third would make 23, so it starts a new line.
        if (lineWidth > 0 && lineWidth + 1 + g.width > columnsPerLine)
            endLine(g.from);
        if (g.width <= columnsPerLine) {
            lineWidth += (lineWidth > 0 ? 1 : 0) + g.width;
            continue;
        }
        // A group too long for any line already starts on a fresh one, through the check above. 25
        // one-column signs at 10 columns give 10, 10 and 5, and the next group may still join that
        // last 5.
        for (qsizetype i = g.from; i < g.to; ++i) {
            const qsizetype w = columnWidth(i);
            // Without the test for an empty line, a sign wider than the whole line would have no
            // place; it gets a line to itself.
            if (lineWidth > 0 && lineWidth + w > columnsPerLine)
                endLine(i);
            lineWidth += w;
        }
    }
    endLine(score.alignment.size());

    for (const auto &[from, to] : std::as_const(lines)) {
        // The labels come on top of columnsPerLine, and they aren't padded: the rows line up only
        // if both labels are equally wide.
        QString sentLine = sentLabel + u' ';
        QString copiedLine = copiedLabel + u' ';
        for (qsizetype i = from; i < to; ++i) {
            const training::AlignedSign &c = score.alignment.at(i);
            const QString s = training::displaySign(c.sent);
            const QString k = training::displaySign(c.copied);
            const int w = int(columnWidth(i));
            // No gap before the first group of a line, just as the line widths were counted above.
            if (c.wordStart && i > from) {
                sentLine += QStringLiteral("&nbsp;");
                copiedLine += QStringLiteral("&nbsp;");
            }
            // Each case adds exactly w columns to both rows, with underscores or blanks standing
            // in for the side that has no sign; otherwise everything after it would shift.
            switch (c.kind) {
            case training::AlignKind::Match:
                sentLine += cell(s, w, QString(), false);
                copiedLine += cell(k, w, QString(), false);
                break;
            case training::AlignKind::Wrong:
                sentLine += cell(s, w, QString(), true);
                copiedLine += cell(k, w, wrong, true);
                break;
            case training::AlignKind::Missed:
                sentLine += cell(s, w, QString(), true);
                copiedLine += cell(QString(w, u'_'), w, missed, false);
                break;
            case training::AlignKind::Extra:
                sentLine += cell(QString(), w, QString(), false);
                copiedLine += cell(k, w, extra, true);
                break;
            }
        }
        html += sentLine + QStringLiteral("<br>") + copiedLine + QStringLiteral("<br><br>");
    }
    // The closing div tag of the frame opened at the top is part of the translated text, so a
    // translation has to keep it along with the three colour places.
    html +=
        QCoreApplication::translate("vantrel::ui::ComparisonHtml",
                                    "<span style=\"font-family:sans-serif;font-size:small;\">图例：正确 · "
                                    "<span style=\"color:%1;\">抄错</span> · "
                                    "<span style=\"color:%2;\">漏抄 _</span> · "
                                    "<span style=\"color:%3;\">多抄</span></span></div>")
            .arg(wrong, missed, extra);
    return html;
}

} // namespace vantrel::ui
