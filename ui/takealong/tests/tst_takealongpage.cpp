// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingnotifier.h"
#include "takealong/takealongpage.h"
#include "training/trainingwindow.h"
#include "trainingcommon/trainingcontext.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vantrel;
using namespace vantrel::ui;

// Drives a real TakeAlongPage through its named child widgets and public slots, and checks the
// sound files, status text and messages that come out. One temporary folder, settings file and
// training context, built in initTestCase, serve the page tests, while newPage gives each of them
// a fresh page. An export ends asynchronously, so a test that needs its result sets up a
// QSignalSpy before the start and hands it to waitForExport. The declaration here lets the status
// travel inside the QVariants a spy records.
Q_DECLARE_METATYPE(vantrel::audioexport::ExportStatus)

// The page drives the export library (tested on its own) from the window:
// what it writes, that it stays usable while writing, and that a cancelled
// export leaves nothing.
class TestTakeAlongPage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingNotifier m_notifier;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<TrainingContext> m_context;

    // Choosing entries by index ties the tests to the order of both combo boxes: the data-driven
    // test confirms that speech entry 2 means no spoken answer and that format entry 2 writes a
    // RIFF file.
    std::unique_ptr<TakeAlongPage> newPage()
    {
        auto page = std::make_unique<TakeAlongPage>(*m_context);
        page->findChild<QComboBox *>(QStringLiteral("takeAlongSpeech"))->setCurrentIndex(2); // 不朗读
        page->findChild<QComboBox *>(QStringLiteral("takeAlongFormat"))->setCurrentIndex(2); // WAV
        return page;
    }

    // Looks at the spy before waiting, because wait() only returns true for a new emission and
    // would run into its timeout if the export had already ended. No signal within 50 seconds
    // counts as Failed.
    static audioexport::ExportStatus waitForExport(QSignalSpy &finished)
    {
        if (finished.isEmpty() && !finished.wait(50000))
            return audioexport::ExportStatus::Failed;
        return finished.first().first().value<audioexport::ExportStatus>();
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<audioexport::ExportStatus>();
        QVERIFY(m_dir.isValid());
        m_settings =
            std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        m_context = std::make_unique<TrainingContext>(m_notifier, m_dir.filePath(QStringLiteral("p.sqlite")),
                                                      m_settings.get());
    }
    void cleanupTestCase()
    {
        // The context was given the raw settings pointer, so it has to go first. Both are gone
        // before m_dir, destroyed with the test object, removes the folder their files are in.
        m_context.reset();
        m_settings.reset();
    }
    // Runs before each test function and each data row, so a message count starts from zero.
    void init() { m_notifier.messages.clear(); }

    // Material and count are put into the page; spelled and telegraph are the settings the page is
    // expected to derive from the material.
    void exportsTheChosenMaterial_data()
    {
        QTest::addColumn<int>("material");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("spelled");
        QTest::addColumn<bool>("telegraph");
        QTest::newRow("koch") << int(TakeAlongPage::Material::Koch) << 3 << true << false;
        QTest::newRow("words") << int(TakeAlongPage::Material::Words) << 4 << false << false;
        QTest::newRow("telegram") << int(TakeAlongPage::Material::Telegram) << 1 << false << true;
    }
    void exportsTheChosenMaterial()
    {
        QFETCH(int, material);
        QFETCH(int, count);
        QFETCH(bool, spelled);
        QFETCH(bool, telegraph);
        auto page = newPage();
        page->setMaterial(TakeAlongPage::Material(material));
        page->findChild<QSpinBox *>(QStringLiteral("takeAlongCount"))->setValue(count);
        const audioexport::ExportSettings settings = page->exportSettings();
        QCOMPARE(settings.spell, spelled);
        QCOMPARE(settings.telegraph, telegraph);
        QCOMPARE(settings.answer, audioexport::SpokenAnswer::None);

        const QString path = m_dir.filePath(QStringLiteral("lesson.wav"));
        page->setOutputPath(path);
        QSignalSpy finished(page.get(), &TakeAlongPage::exportFinished);
        // A real click also proves that the button is connected, which a direct call of exportNow
        // would not.
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("takeAlongExport")), Qt::LeftButton);
        QCOMPARE(waitForExport(finished), audioexport::ExportStatus::Done);
        QVERIFY(!page->isExporting());
        QVERIFY(m_notifier.messages.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(4) == "RIFF");
        // A plain WAV header is only some dozens of bytes, so this size shows that sound data
        // followed it.
        QVERIFY(file.size() > 48000);
        const QString status = page->findChild<QLabel *>(QStringLiteral("takeAlongStatus"))->text();
        QVERIFY2(status.contains(QStringLiteral("已导出")), qPrintable(status));
        // The Koch row, with a count of 3, must report 已导出 3 组. The telegraph row checks only the
        // general wording above.
        if (!telegraph)
            QVERIFY2(status.contains(QStringLiteral("已导出 %1 组").arg(count)), qPrintable(status));
    }

    // A long file: the window keeps drawing the progress while the thread
    // writes, and a cancel removes the unfinished file.
    void longExportShowsProgressAndCancels()
    {
        const QString input = m_dir.filePath(QStringLiteral("book.txt"));
        QFile text(input);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // 17 characters written 20000 times give 340000 bytes, enough text that the export should
        // still be running when the cancel is clicked.
        for (int i = 0; i < 20000; ++i)
            text.write("paris cq test de ");
        text.close();
        auto page = newPage();
        page->setMaterial(TakeAlongPage::Material::TextFile);
        page->setTextFile(input);
        const QString path = m_dir.filePath(QStringLiteral("book.wav"));
        page->setOutputPath(path);
        QSignalSpy finished(page.get(), &TakeAlongPage::exportFinished);
        page->exportNow();
        QVERIFY(page->isExporting());
        auto *progress = page->findChild<QProgressBar *>(QStringLiteral("takeAlongProgress"));
        // Also stops waiting when the export ends, so a book written too quickly fails at the next
        // check with its own message instead of after 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0 || !finished.isEmpty(), 30000);
        QVERIFY2(finished.isEmpty(), "the whole book was written before the progress was shown");
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("takeAlongCancel")), Qt::LeftButton);
        QCOMPARE(waitForExport(finished), audioexport::ExportStatus::Cancelled);
        QVERIFY(!QFile::exists(path));
        // The wildcard also catches a partial file left beside the target under a longer name,
        // which the check of the exact path would miss.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("book.wav*")}, QDir::Files), QStringList());
    }

    void problemsAreTold()
    {
        auto page = newPage();
        page->setMaterial(TakeAlongPage::Material::TextFile);
        page->setTextFile(m_dir.filePath(QStringLiteral("missing.txt")));
        page->exportNow();
        // A missing text file has to be refused inside exportNow itself: no export is running when
        // it returns, and exactly one message has been given.
        QVERIFY(!page->isExporting());
        QCOMPARE(m_notifier.messages.size(), 1);

        m_notifier.messages.clear();
        page->setMaterial(TakeAlongPage::Material::Koch);
        // The folder does not exist, so here the export does start and the failure arrives through
        // exportFinished. The message must name the file that could not be written.
        page->setOutputPath(m_dir.filePath(QStringLiteral("no/such/folder/x.wav")));
        QSignalSpy finished(page.get(), &TakeAlongPage::exportFinished);
        page->exportNow();
        QCOMPARE(waitForExport(finished), audioexport::ExportStatus::Failed);
        QCOMPARE(m_notifier.messages.size(), 1);
        QVERIFY2(m_notifier.messages.first().text.contains(QStringLiteral("x.wav")),
                 qPrintable(m_notifier.messages.first().text));
    }

    // A page closed while it writes stops the thread and leaves no file.
    void closingThePageStopsTheExport()
    {
        const QString path = m_dir.filePath(QStringLiteral("closed.wav"));
        {
            // The inner scope destroys the page while 2000 words are being exported. The file is
            // looked for straight afterwards with no event loop in between, so the destructor has
            // to finish the clean-up before it returns.
            auto page = newPage();
            page->setMaterial(TakeAlongPage::Material::Words);
            page->findChild<QSpinBox *>(QStringLiteral("takeAlongCount"))->setValue(2000);
            page->setOutputPath(path);
            page->exportNow();
            QVERIFY(page->isExporting());
        }
        QVERIFY(!QFile::exists(path));
    }

    void isAnEntryOfTheTrainingWindow()
    {
        // The window gets its own settings and database files, apart from those of the shared
        // context. The settings are declared first so that they outlive the window that points to
        // them.
        QSettings settings(m_dir.filePath(QStringLiteral("window.ini")), QSettings::IniFormat);
        TrainingWindow window(m_notifier, m_dir.filePath(QStringLiteral("window.sqlite")), &settings);
        QCOMPARE(TrainingWindow::entryLabel(TrainingPage::TakeAlong), QStringLiteral("随身听"));
        QTest::mouseClick(window.navigationButton(TrainingPage::TakeAlong), Qt::LeftButton);
        QCOMPARE(window.currentPage(), TrainingPage::TakeAlong);
        QVERIFY(qobject_cast<TakeAlongPage *>(window.page(TrainingPage::TakeAlong)));
    }
};

// Supplies the application object that widgets need. The moc output is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTakeAlongPage)
#include "tst_takealongpage.moc"
