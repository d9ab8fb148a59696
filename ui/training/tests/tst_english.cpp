// SPDX-License-Identifier: GPL-3.0-or-later
// The training window in English: with the English translation loaded, not
// one text a learner can see or hear read out is left in Chinese; and the
// choice of language is the learner's, never the system's.
#include "language.h"
#include "recordingnotifier.h"
#include "training/trainingwindow.h"

#include <QAbstractAxis>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace vantrel::ui;
using vantrel::Language;

namespace {

// Han characters and the full-width punctuation that only Chinese text uses.
bool hasChinese(const QString &text)
{
    // The pattern is static, so it is compiled once and then used for each text the walk meets.
    // The match is not anchored: one such character anywhere is enough, as in "5 分钟". An empty
    // text never matches.
    static const QRegularExpression chinese(
        QStringLiteral("[\\x{3000}-\\x{303F}\\x{3400}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    return chinese.match(text).hasMatch();
}

// Every text a widget shows or gives to a screen reader, with where it is.
QStringList textsOf(QWidget *w)
{
    // Only a window shows its title, so other widgets add an empty string instead. Empty entries
    // are harmless, because hasChinese() finds nothing in them.
    QStringList texts{w->toolTip(),        w->whatsThis(),
                      w->accessibleName(), w->accessibleDescription(),
                      w->statusTip(),      w->isWindow() ? w->windowTitle() : QString()};
    // These tests are separate ifs, not an else chain, since one widget can pass several: a
    // QSpinBox also passes the QAbstractSpinBox cast further down and adds its text there.
    if (auto *l = qobject_cast<QLabel *>(w))
        texts << l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        texts << b->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        texts << g->title();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        texts << e->text() << e->placeholderText();
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        texts << e->toPlainText() << e->placeholderText();
    if (auto *e = qobject_cast<QTextEdit *>(w))
        texts << e->toPlainText() << e->placeholderText();
    // The special value text replaces the number only at the minimum, so it is read on its own
    // here; text() would show it only while the box stands there.
    if (auto *s = qobject_cast<QSpinBox *>(w))
        texts << s->prefix() << s->suffix() << s->specialValueText();
    if (auto *s = qobject_cast<QDoubleSpinBox *>(w))
        texts << s->prefix() << s->suffix() << s->specialValueText();
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        texts << s->text();
    // All entries are taken, not just the current one, so a choice hidden in the closed list is
    // checked too.
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    }
    if (auto *t = qobject_cast<QTabBar *>(w)) {
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i) << t->tabToolTip(i);
    }
    if (auto *l = qobject_cast<QListWidget *>(w)) {
        for (int i = 0; i < l->count(); ++i)
            texts << l->item(i)->text();
    }
    if (auto *t = qobject_cast<QTableWidget *>(w)) {
        // Qt returns null for a header or cell that was never given an item, hence the test before
        // text() here and in the cells below.
        for (int c = 0; c < t->columnCount(); ++c)
            texts << (t->horizontalHeaderItem(c) ? t->horizontalHeaderItem(c)->text() : QString());
        for (int r = 0; r < t->rowCount(); ++r) {
            for (int c = 0; c < t->columnCount(); ++c)
                texts << (t->item(r, c) ? t->item(r, c)->text() : QString());
        }
    }
    // A chart's title, axes and series are graphics items, not widgets, so a search for child
    // widgets would miss them. They are reached through the view that shows them.
    if (auto *v = qobject_cast<QChartView *>(w); v && v->chart()) {
        QChart *chart = v->chart();
        texts << chart->title();
        for (QAbstractAxis *axis : chart->axes())
            texts << axis->titleText();
        for (QAbstractSeries *series : chart->series())
            texts << series->name();
    }
    return texts;
}

} // namespace

// The tests share one translation, installed before the first of them, and one temporary
// directory, so each test names its own files in it.
class TestEnglish : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // This has to come before a window is built, because widgets take their translated texts as
    // they are made. If it fails, Qt Test runs none of the tests below.
    void initTestCase() { QVERIFY(vantrel::installTranslation(Language::English)); }

    // Each page as it first opens, so a text set only when a page is shown
    // is walked too.
    void trainingWindowIsAllEnglish()
    {
        // The notifier and the settings are declared before the window, so they are destroyed
        // after it and outlive its use of them.
        vantrel::RecordingNotifier notifier;
        QSettings store(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        TrainingWindow window(notifier, m_dir.filePath(QStringLiteral("progress.sqlite")), &store);
        window.show();
        QStringList left;
        for (int i = 0; i < kTrainingPageCount; ++i) {
            window.showPage(TrainingPage(i));
            // Lets events queued by the page change run before the texts are read.
            QCoreApplication::processEvents();
            // The list is made afresh for each page, as showing one may create or replace widgets.
            // The search goes down through all levels but leaves out the window itself, which is
            // therefore added.
            const QList<QWidget *> widgets = window.findChildren<QWidget *>() << &window;
            for (QWidget *w : widgets) {
                for (const QString &text : textsOf(w)) {
                    if (hasChinese(text))
                        left << QStringLiteral("%1 (%2): %3")
                                    .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                                         text);
                }
            }
        }
        // Each pass walks the whole window, hidden pages included, so one leftover text can turn
        // up once per page. The texts are gathered first so that a failure lists them all.
        left.removeDuplicates();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    }

    // A count of one takes the singular.
    void countsAgreeWithTheirNumber_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("english");
        // The context is the class name with its namespaces, as tr() uses it; another spelling
        // would find no translation.
        const QString copy = QStringLiteral("vantrel::ui::CopyPage");
        const QString daily = QStringLiteral("vantrel::ui::DailyPage");
        QTest::newRow("1 minute") << copy << QStringLiteral("%n 分钟") << 1 << QStringLiteral("1 minute");
        QTest::newRow("5 minutes") << copy << QStringLiteral("%n 分钟") << 5 << QStringLiteral("5 minutes");
        QTest::newRow("1 group") << copy << QStringLiteral("%n 组") << 1 << QStringLiteral("1 group");
        QTest::newRow("1 day") << daily << QStringLiteral("连续 %n 天") << 1
                               << QStringLiteral("1 day in a row");
        QTest::newRow("3 days") << daily << QStringLiteral("连续 %n 天") << 3
                                << QStringLiteral("3 days in a row");
    }
    void countsAgreeWithTheirNumber()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(int, count);
        QFETCH(QString, english);
        // The count both picks the plural form and replaces %n. Where no translation is found, Qt
        // returns the source text, so a missing entry fails too: "1 分钟" is not "1 minute".
        QCOMPARE(QCoreApplication::translate(qPrintable(context), qPrintable(source), nullptr, count),
                 english);
    }

    void languageIsTheLearnersChoice_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("chosen"); // empty: refused

        QTest::newRow("nothing saved, nothing asked") << QStringList{} << QString() << "zh";
        QTest::newRow("saved English") << QStringList{} << "en"
                                       << "en";
        // An unknown saved value falls back to Chinese without an error, while an unknown one
        // asked for on the command line is refused, even with English saved.
        QTest::newRow("saved value unknown") << QStringList{} << "fr"
                                             << "zh";
        QTest::newRow("asked over saved") << QStringList{QStringLiteral("--lang=zh")} << "en"
                                          << "zh";
        QTest::newRow("asked, among Qt's options")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                           QStringLiteral("--lang=en")}
            << QString() << "en";
        // The last request wins.
        QTest::newRow("asked twice") << QStringList{QStringLiteral("--lang=en"), QStringLiteral("--lang=zh")}
                                     << QString() << "zh";
        QTest::newRow("asked for an unknown one")
            << QStringList{QStringLiteral("--lang=fr")} << "en" << QString();
        QTest::newRow("asked for nothing")
            << QStringList{QStringLiteral("--lang=")} << QString() << QString();
    }
    // The system's language plays no part: the run's own environment says
    // English (LANG in the test's ctest entry), and nothing saved still means
    // Chinese.
    void languageIsTheLearnersChoice()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, saved);
        QFETCH(QString, chosen);
        // Each row has its own file, named after its tag, so a language saved by one row cannot
        // reach the next.
        QSettings store(m_dir.filePath(QStringLiteral("language-%1.ini").arg(QTest::currentDataTag())),
                        QSettings::IniFormat);
        // With nothing saved, the key stays absent.
        if (!saved.isEmpty())
            store.setValue(QStringLiteral("interface/language"), saved);
        const vantrel::Result<Language> language = vantrel::chosenLanguage(arguments, store);
        if (chosen.isEmpty()) {
            QVERIFY(!language.ok());
            // The message has to quote the refused argument, for example "--lang=fr".
            QVERIFY2(language.message().contains(arguments.last()), qPrintable(language.message()));
        } else {
            // A failed check leaves the function, so the result is read below only when it holds a
            // language.
            QVERIFY2(language.ok(), qPrintable(language.message()));
            QCOMPARE(vantrel::languageCode(*language), chosen);
        }
    }

    void savedChoiceRoundTrips()
    {
        QSettings store(m_dir.filePath(QStringLiteral("saved.ini")), QSettings::IniFormat);
        // English goes first because Chinese is also what an empty store gives. Chinese then has
        // to replace the saved English in the same file.
        for (Language language : {Language::English, Language::Chinese}) {
            vantrel::saveLanguage(store, language);
            // A second object reads the file by name. QSettings objects on one file within a
            // process share their changes, so no sync is needed between them.
            QSettings reread(store.fileName(), QSettings::IniFormat);
            QCOMPARE(vantrel::savedLanguage(reread), language);
        }
    }
};

QTEST_MAIN(TestEnglish)
#include "tst_english.moc"
