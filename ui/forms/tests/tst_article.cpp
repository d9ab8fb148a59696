// SPDX-License-Identifier: GPL-3.0-or-later
// The introduction article is hand-written reference material: these checks
// keep its layout readable by the window and its codes true to the codec.

#include "fyq.h"
#include "recordingnotifier.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

namespace {

const QString kIndent = QStringLiteral("\u3000\u3000");
const QString kDot = QStringLiteral("·");
const QString kDash = QStringLiteral("—");

const QStringList &headings()
{
    static const QStringList h{QStringLiteral("字母"),
                               QStringLiteral("数字"),
                               QStringLiteral("标点符号"),
                               QStringLiteral("非英语拉丁文字母"),
                               QStringLiteral("特殊符号（同一符号）"),
                               QStringLiteral("特殊符号（非同一符号）"),
                               QStringLiteral("【常用缩写】")};
    return h;
}

// What the codec writes for one character or word in the article's notation;
// an empty text when it refused or flagged a character.
QString encode(const QString &plain)
{
    vantrel::RecordingNotifier notifier;
    QString consumed = plain;
    const QString code = fyq::TextToMorse(consumed, kDot, kDash, QStringLiteral("/"), 0, notifier);
    if (!notifier.messages.isEmpty() || code.contains(QLatin1Char('[')))
        return {};
    return code;
}

// Draws a code as a timing line: "=" one unit on, "." one unit off, with the
// gaps of one, three and seven units inside a character, between characters
// and between words.
QString timingLine(const QString &code)
{
    QString line;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('/')) {
            if (i + 1 < code.size())
                line += QString(c == QLatin1Char('/') ? 7 : 3, QLatin1Char('.'));
            continue;
        }
        if (i > 0 && code.at(i - 1) != QLatin1Char(' ') && code.at(i - 1) != QLatin1Char('/'))
            line += QLatin1Char('.');
        line += c == kDot.at(0) ? QStringLiteral("=") : QStringLiteral("===");
    }
    return line;
}

} // namespace

class TestArticle : public QObject {
    Q_OBJECT

    QStringList m_lines;
    QList<qsizetype> m_headingAt;

    // The lines of one table, from below its heading up to the next heading.
    QStringList table(qsizetype index) const
    {
        const qsizetype from = m_headingAt.at(index) + 1;
        const qsizetype to = index + 1 < m_headingAt.size() ? m_headingAt.at(index + 1) : m_lines.size();
        QStringList rows;
        for (qsizetype i = from; i < to; ++i) {
            if (!m_lines.at(i).isEmpty())
                rows.append(m_lines.at(i));
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        // Linking vantrel_ui brings the resource in; no Q_INIT_RESOURCE.
        QFile file(QStringLiteral(":/article/article.txt"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));

        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        QVERIFY2(!utf8.hasError(), "the article is not valid UTF-8");

        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('\n'))
                QVERIFY2(i > 0 && text.at(i - 1) == QLatin1Char('\r'),
                         qPrintable(QStringLiteral("lone LF at %1").arg(i)));
            if (text.at(i) == QLatin1Char('\r'))
                QVERIFY2(i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'),
                         qPrintable(QStringLiteral("lone CR at %1").arg(i)));
        }
        QVERIFY(text.size() > 3000 && text.size() < 4600);

        m_lines = text.split(QStringLiteral("\r\n"));
        qsizetype searchFrom = 0;
        for (const QString &heading : headings()) {
            const qsizetype at = m_lines.indexOf(heading, searchFrom);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("heading %1 missing or out of order").arg(heading)));
            m_headingAt.append(at);
            searchFrom = at + 1;
        }
    }

    // Every table row is indented, and every code in the tables is written
    // with the article's own dot and dash (an ASCII "." or "-" slipped into
    // one would read as a different symbol).
    void tablesAreIndentedAndUseOneNotation()
    {
        static const QRegularExpression code(QStringLiteral("^[·—]+$"));
        for (qsizetype t = 0; t < headings().size(); ++t) {
            const QStringList rows = table(t);
            QVERIFY2(rows.size() >= 5, qPrintable(headings().at(t)));
            for (const QString &row : rows) {
                QVERIFY2(row.size() > 2 && row.startsWith(kIndent) && !row.at(2).isSpace(), qPrintable(row));
                QVERIFY2(!row.back().isSpace(), qPrintable(row));
                if (t < 6) // all but the abbreviations carry a code after the character
                    QVERIFY2(code.match(row.simplified().section(QLatin1Char(' '), 1, 1)).hasMatch(),
                             qPrintable(row));
            }
        }
    }

    void codeTablesAgreeWithTheCodec_data()
    {
        QTest::addColumn<int>("tableIndex");
        QTest::addColumn<QString>("expectedCharacters");
        QTest::newRow("letters") << 0 << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        QTest::newRow("digits") << 1 << QStringLiteral("1234567890");
    }

    void codeTablesAgreeWithTheCodec()
    {
        QFETCH(int, tableIndex);
        QFETCH(QString, expectedCharacters);
        QString seen;
        for (const QString &row : table(tableIndex)) {
            const QStringList fields = row.simplified().split(QLatin1Char(' '));
            QVERIFY2(fields.size() >= 2 && fields.at(0).size() == 1, qPrintable(row));
            const QString character = fields.at(0);
            const QString code = fields.at(1);
            QCOMPARE(code + QLatin1Char(' '), encode(character.toLower()));
            seen += character;
        }
        QCOMPARE(seen, expectedCharacters);
    }

    // The prosigns are letters run together, so each must equal the codes of
    // its letters without the gaps; the other procedural signals keep the gaps.
    void proceduralSignsSpellTheirLetters()
    {
        for (int t : {4, 5}) {
            for (const QString &row : table(t)) {
                const QStringList fields = row.simplified().split(QLatin1Char(' '));
                const QString letters = fields.at(0);
                QString expected = encode(letters.toLower());
                QVERIFY2(!expected.isEmpty(), qPrintable(row));
                expected.chop(1);
                QString written = fields.mid(1, letters.size()).join(QLatin1Char(' '));
                if (t == 4) {
                    expected.remove(QLatin1Char(' '));
                    written = fields.at(1);
                }
                QCOMPARE(written, expected);
            }
        }
    }

    void timingExampleFollowsTheRules()
    {
        static const QRegularExpression example(
            QStringLiteral("^\u3000\u3000([A-Z]+(?: [A-Z]+)*)：([=.]+)$"));
        int examples = 0;
        for (const QString &line : m_lines) {
            const QRegularExpressionMatch m = example.match(line);
            if (!m.hasMatch())
                continue;
            ++examples;
            const QString words = m.captured(1);
            const QString drawn = m.captured(2);
            QVERIFY2(words.contains(QLatin1Char(' ')), "the example should show a word gap");
            QCOMPARE(drawn, timingLine(encode(words.toLower())));
        }
        QCOMPARE(examples, 1);
    }

    void timingLineDrawing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("line");
        QTest::newRow("one dot") << QStringLiteral("· ") << QStringLiteral("=");
        QTest::newRow("a") << QStringLiteral("·— ") << QStringLiteral("=.===");
        QTest::newRow("two letters") << QStringLiteral("·· — ") << QStringLiteral("=.=...===");
        QTest::newRow("two words") << QStringLiteral("·/— ") << QStringLiteral("=.......===");
    }

    // The reference drawing itself, so that a fault in it cannot hide one in
    // the article.
    void timingLineDrawing()
    {
        QFETCH(QString, code);
        QFETCH(QString, line);
        QCOMPARE(timingLine(code), line);
    }
};

QTEST_GUILESS_MAIN(TestArticle)
#include "tst_article.moc"
