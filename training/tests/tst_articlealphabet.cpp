// SPDX-License-Identifier: GPL-3.0-or-later
// The introduction article prints the code tables a learner studies from;
// they must teach the same codes the trainer keys and scores.

#include "alphabet.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// The rows of each table of the article, keyed by its heading: the first
// field is what is sent, the second its code in the article's · and —.
QMap<QString, QList<QStringList>> readTables()
{
    QFile file(QStringLiteral(VANTREL_ARTICLE_PATH));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the article: %s", qPrintable(file.errorString()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    const QStringList headings{QStringLiteral("字母"), QStringLiteral("数字"), QStringLiteral("标点符号"),
                               QStringLiteral("特殊符号（同一符号）")};
    QMap<QString, QList<QStringList>> tables;
    QString current;
    for (const QString &line : lines) {
        if (!line.startsWith(QStringLiteral("\u3000\u3000"))) {
            current = headings.contains(line) ? line : QString();
            continue;
        }
        if (!current.isEmpty())
            tables[current].append(line.simplified().split(u' '));
    }
    return tables;
}

QString asDotsAndDashes(QString code)
{
    return code.replace(QStringLiteral("·"), QStringLiteral("."))
        .replace(QStringLiteral("—"), QStringLiteral("-"));
}

} // namespace

class TestArticleAlphabet : public QObject {
    Q_OBJECT

    QMap<QString, QList<QStringList>> m_tables;

private slots:
    void initTestCase()
    {
        m_tables = readTables();
        QCOMPARE(m_tables.size(), 4);
    }

    // Every character the trainer knows is in the article, with its code.
    void everyCharacterIsTaughtWithItsCode()
    {
        QMap<QString, QString> taught;
        for (const QString &heading :
             {QStringLiteral("字母"), QStringLiteral("数字"), QStringLiteral("标点符号")}) {
            for (const QStringList &row : m_tables.value(heading)) {
                QVERIFY2(row.size() >= 2, qPrintable(row.join(u' ')));
                // A sign sent as several characters ("%" as 0/0) is no code of its own.
                if (row.size() > 2
                    && asDotsAndDashes(row.at(2)).contains(QRegularExpression(QStringLiteral("^[.-]+$"))))
                    continue;
                taught.insert(row.at(0).toLower(), asDotsAndDashes(row.at(1)));
            }
        }
        int checked = 0;
        for (const vantrel::morse::Sign &sign : vantrel::morse::alphabet()) {
            if (sign.text.startsWith(u'<'))
                continue;
            QVERIFY2(taught.contains(sign.text), qPrintable(sign.text));
            QCOMPARE(taught.value(sign.text), sign.code);
            ++checked;
        }
        QCOMPARE(checked, 26 + 10 + 16);
        // What the article lists beyond the alphabet is never a code the
        // trainer gives to a different sign, unless the article says so.
        for (auto it = taught.cbegin(); it != taught.cend(); ++it) {
            const QString other = vantrel::morse::signOf(it.value());
            if (it.key() == QStringLiteral("×"))
                QCOMPARE(other, QStringLiteral("x"));
            else if (!other.isEmpty())
                QCOMPARE(other, it.key());
        }
    }

    void prosignsAreTaughtWithTheirCodes()
    {
        QMap<QString, QString> taught;
        for (const QStringList &row : m_tables.value(QStringLiteral("特殊符号（同一符号）")))
            taught.insert(row.at(0), asDotsAndDashes(row.at(1)));
        int checked = 0;
        for (const vantrel::morse::Sign &sign : vantrel::morse::alphabet()) {
            if (!sign.text.startsWith(u'<'))
                continue;
            const QString letters = sign.text.mid(1, sign.text.size() - 2);
            QVERIFY2(taught.contains(letters), qPrintable(letters));
            QCOMPARE(taught.value(letters), sign.code);
            ++checked;
        }
        QCOMPARE(checked, 6);
    }
};

QTEST_APPLESS_MAIN(TestArticleAlphabet)
#include "tst_articlealphabet.moc"
