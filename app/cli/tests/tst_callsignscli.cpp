// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-cli callsigns as a script sees it: N calls a line each, the same
// for the same seed, Chinese calls first with --china, and its usage errors.

#include "clitestsupport.h"

#include <QRegularExpression>
#include <QTest>

// Starts the built program anew for each check and judges it only by its exit status and the bytes
// on its two output streams. The checks share no state, so they can run in any order or alone. For
// the usage errors, Qt Test calls usageErrors_data first and then usageErrors once for each row.
class TestCallsignsCli : public QObject {
    Q_OBJECT
private slots:
    void callsOneALine()
    {
        // The first two runs differ only in the order of their options, the third only in its
        // seed.
        const Run a = runCli({"callsigns", "--count=500", "--seed=42"}, {});
        const Run b = runCli({"callsigns", "--seed=42", "--count=500"}, {});
        const Run c = runCli({"callsigns", "--count=500", "--seed=43"}, {});
        QCOMPARE(a.exitCode, 0);
        QVERIFY(a.err.isEmpty());
        QCOMPARE(a.out, b.out);
        QVERIFY(a.out != c.out);
        QVERIFY(a.out.endsWith('\n'));
        // Without trimming, the final newline would give split a 501st, empty element.
        const QList<QByteArray> lines = a.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 500);
        // In "F/AB1CD/P", "F/" is the optional prefix, "AB" the one to three leading characters,
        // "1" the digit, "CD" the closing letters and "/P" the optional suffix. The anchors make
        // the whole line count.
        const QRegularExpression call(
            QStringLiteral("^([A-Z0-9]{1,4}/)?[A-Z0-9]{1,3}[0-9][A-Z]{1,4}(/[A-Z0-9]+)?$"));
        for (const QByteArray &line : lines)
            QVERIFY2(call.match(QString::fromLatin1(line)).hasMatch(), line.constData());
    }

    void chinaFirst()
    {
        // Share of lines that start with B, one of ADGHIY and a digit. A call behind a prefix and
        // slash is not counted.
        const auto chineseShare = [](const QStringList &args) {
            const Run run = runCli(args, {});
            const QList<QByteArray> lines = run.out.trimmed().split('\n');
            int chinese = 0;
            for (const QByteArray &line : lines)
                chinese += QRegularExpression(QStringLiteral("^B[ADGHIY][0-9]"))
                               .match(QString::fromLatin1(line))
                               .hasMatch();
            // The cast matters: dividing whole numbers would turn a share below one into 0.
            return double(chinese) / lines.size();
        };
        const double preferred = chineseShare({"callsigns", "--count=2000", "--seed=1", "--china"});
        const double natural = chineseShare({"callsigns", "--count=2000", "--seed=1"});
        // Of 2000 calls, more than 1100 and fewer than 1300 must match. The fixed seed keeps the
        // share the same from run to run.
        QVERIFY2(preferred > 0.55 && preferred < 0.65, qPrintable(QString::number(preferred)));
        QVERIFY2(natural < 0.1, qPrintable(QString::number(natural)));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        // Only a fragment of the message, looked for anywhere in standard error.
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no count") << QStringList{"callsigns"} << QByteArray("needs --count=N");
        // 0 here and 1000001 below lie just outside the range on either side.
        QTest::newRow("count 0") << QStringList{"callsigns", "--count=0"}
                                 << QByteArray("from 1 to 1000000, not '0'");
        QTest::newRow("count too large")
            << QStringList{"callsigns", "--count=1000001"} << QByteArray("not '1000001'");
        QTest::newRow("count not a number")
            << QStringList{"callsigns", "--count=ten"} << QByteArray("not 'ten'");
        QTest::newRow("bare count") << QStringList{"callsigns", "--count"}
                                    << QByteArray("unknown option '--count'");
        QTest::newRow("china with a value") << QStringList{"callsigns", "--count=1", "--china=yes"}
                                            << QByteArray("unknown option '--china=yes'");
        // The count is valid in this row and the next, so that the seed or the stray word is the
        // only fault.
        QTest::newRow("bad seed") << QStringList{"callsigns", "--count=1", "--seed=-1"}
                                  << QByteArray("seed must be");
        QTest::newRow("a word") << QStringList{"callsigns", "--count=1", "BG"}
                                << QByteArray("takes no arguments");
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, message);
        const Run run = runCli(args, {});
        // Status 2 stands for a usage error, and a script reading standard output must get
        // nothing.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith("vantrel-cli: callsigns: ") && run.err.contains(message),
                 run.err.constData());
    }

    void help()
    {
        const Run run = runCli({"callsigns", "--help"}, {});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("vantrel-cli callsigns --count=N"));
        // The general help has to carry the full usage line too, not just the command's own help.
        QVERIFY(runCli({"--help"}, {}).out.contains("vantrel-cli callsigns --count=N [--seed=S] [--china]"));
    }
};

// Needs no display, as it sets up an application object without a GUI.
QTEST_GUILESS_MAIN(TestCallsignsCli)
#include "tst_callsignscli.moc"
