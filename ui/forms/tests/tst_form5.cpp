// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form5.h"
#include "forms/tests/formtestsupport.h"
#include "kit/jcbutton.h"
#include "kit/tag.h"
#include "kit/textbox.h"
#include "recordingnotifier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using vantrel::MessageIcon;
using vantrel::ui::Form5;
using vantrel::ui::JcButton;
using vantrel::ui::tag;
using vantrel::ui::TextBox;

namespace {

// Tests Form5 converting between Chinese text and four-digit codes against a small table written
// to a temporary folder. jcbutton2 reads codes from T1 and writes characters to T2, jcbutton3 goes
// the other way, and jcbutton4 hands the table file to a URL opener. The table is written once
// before all tests, while the form, notifier and recording opener are set up anew for each test or
// data row. Results depend on the text in the input box, its prompt flag and whether the table
// file exists, so the tests vary these and compare both boxes, both flags and the messages.
const QString kCodePrompt = QStringLiteral("中文电码输入这里：\r\n");
const QString kChinesePrompt = QStringLiteral("中文输入这里：\r\n");
const QString kMissing = QStringLiteral("软件所在文件夹不存在文件： 千字码.txt ，请重新下载软件！");
const QString kEmptyInput = QStringLiteral("请输入！");

} // namespace

class TestForm5 : public QObject, public FormFixture<Form5, SnoopNotifier> {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_table; // a small GBK table in a folder whose name has spaces
    QString m_missing; // a path with no file behind it
    // Filled by the opener installed in init; it stands in for real viewer windows, so a test can
    // see what would have been opened.
    QList<QUrl> m_opened;
    // What the fake opener returns. It is read at the moment of the call, so a test may change it
    // after init has run.
    bool m_openerSucceeds = true;

    // The flags of T1 and T2, as kept by jcbutton2 and jcbutton3.
    QString flags() const { return tag(child<JcButton>("jcbutton2")) + tag(child<JcButton>("jcbutton3")); }

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase keeps the other tests from running, so they can rely on
        // the folder and the table.
        QVERIFY(m_dir.isValid());
        const QString folder = m_dir.filePath(QStringLiteral("my tools & data"));
        QVERIFY(QDir().mkpath(folder));
        m_table = folder + QStringLiteral("/千字码.txt");
        // The table is written as raw bytes, without text mode, so its CR LF pairs reach the disk
        // unchanged. The literal is split after each character because a hex escape swallows all
        // hex digits that follow: "\xd0" joined to "0022" would be read as one oversized escape.
        QFile f(m_table);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // "中0022文2429\r\n电7193码5245\r\n" in GBK.
        f.write("\xd6\xd0"
                "0022"
                "\xce\xc4"
                "2429\r\n"
                "\xb5\xe7"
                "7193"
                "\xc2\xeb"
                "5245\r\n");
        // Closing flushes the table to disk before a form reads it through its own handle.
        f.close();
        // The file name is the usual one, but the folder is not created, so the lookup fails on
        // the path alone.
        m_missing = m_dir.filePath(QStringLiteral("nowhere/千字码.txt"));
    }

    void init()
    {
        m_notifier = new SnoopNotifier;
        m_form = new Form5(*m_notifier);
        m_form->setTablePath(m_table);
        m_opened.clear();
        m_openerSucceeds = true;
        // The lambda captures the test object, which outlives each form.
        m_form->setUrlOpener([this](const QUrl &url) {
            m_opened << url;
            return m_openerSucceeds;
        });
        m_form->show();
    }
    void cleanup()
    {
        delete m_form;
        delete m_notifier;
    }

    void layout_data()
    {
        layoutColumns();
        // Same row conventions as the columns demand: a null family with size 0.0 where no font is
        // named, and a double and an int in the last two places.
        const QString kai = QStringLiteral("楷体"), window;
        const int themed = JcButton::Themed;
        QTest::newRow("T1") << QByteArray("T1") << QRect(120, 120, 5535, 1095) << "" << window << 0.0 << 0;
        QTest::newRow("T2") << QByteArray("T2") << QRect(120, 1320, 5535, 975) << "" << window << 0.0 << 0;
        QTest::newRow("Label1") << QByteArray("Label1") << QRect(5880, 320, 1095, 255) << "格式请对应！"
                                << window << 0.0 << 0;
        QTest::newRow("jcbutton2") << QByteArray("jcbutton2") << QRect(5760, 600, 1815, 495)
                                   << "中文电码转中文" << kai << 10.5 << themed;
        QTest::newRow("jcbutton3") << QByteArray("jcbutton3") << QRect(5760, 1200, 1815, 495)
                                   << "中文转中文电码" << kai << 10.5 << themed;
        QTest::newRow("jcbutton4") << QByteArray("jcbutton4") << QRect(5760, 1800, 1815, 495)
                                   << "中文电码对照表" << kai << 10.5 << themed;
    }
    void layout() { verifyLayoutRow(); }

    void startsWithPromptsAndFlags()
    {
        QCOMPARE(box("T1")->text(), kCodePrompt);
        QCOMPARE(box("T2")->text(), kChinesePrompt);
        QCOMPARE(flags(), QStringLiteral("11"));
    }

    void promptClick_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QString>("flagsAfter");
        // The first digit belongs to T1 and the second to T2, so clearing the code box gives "01".
        QTest::newRow("code box") << QByteArray("T1") << "01";
        QTest::newRow("Chinese box") << QByteArray("T2") << "10";
    }
    void promptClick()
    {
        QFETCH(QByteArray, box);
        // The fetched variable `box` hides the fixture's box() in this function, hence the this->
        // in the lines below.
        clickBox(box.constData());
        QCOMPARE(this->box(box.constData())->text(), QString());
        QTEST(flags(), "flagsAfter");
        // Once cleared, even the prompt's own text typed back stays put.
        this->box(box.constData())->setText(box == "T1" ? kCodePrompt : kChinesePrompt);
        // This second click finds the prompt's text but a flag of 0. Both conditions are needed
        // for clearing, so the text survives.
        clickBox(box.constData());
        QVERIFY(!this->box(box.constData())->text().isEmpty());
    }

    // Each row: the button, the text typed into its input box after a click
    // (null: the prompt left in place), and the boxes and flags afterwards.
    void convert_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("t1After");
        QTest::addColumn<QString>("t2After");
        QTest::addColumn<QString>("flagsAfter");
        QTest::addColumn<QStringList>("messages");

        const QString none;
        // Each code is written with a space after it, including the last one. The flag of T1 stays
        // 1 although a result has replaced its prompt, which gives "10".
        QTest::newRow("Chinese to code") << QByteArray("jcbutton3") << "中文电码"
                                         << "0022 2429 7193 5245 "
                                         << "中文电码"
                                         << "10" << QStringList{};
        QTest::newRow("code to Chinese") << QByteArray("jcbutton2") << "7193 5245"
                                         << "7193 5245"
                                         << "电码"
                                         << "01" << QStringList{};
        // The table has no entry for the second character. Its mark takes the place of a code and
        // has no space after it, the conversion carries on, and one message reports it.
        QTest::newRow("unknown character and code are marked, one box each")
            << QByteArray("jcbutton3") << "中国"
            << "0022 【此字符不支持转换：国】"
            << "中国"
            << "10" << QStringList{"不支持的字符！！"};
        // With the flag at 1 and the prompt showing, the input counts as missing: one message, and
        // neither box changes.
        QTest::newRow("Chinese box still shows its prompt")
            << QByteArray("jcbutton3") << none << kCodePrompt << kChinesePrompt << "11"
            << QStringList{kEmptyInput};
        QTest::newRow("code box still shows its prompt")
            << QByteArray("jcbutton2") << none << kCodePrompt << kChinesePrompt << "11"
            << QStringList{kEmptyInput};
        // Emptied earlier by a click: qzm resets both prompts, then the empty
        // result is written over the output box's prompt.
        QTest::newRow("Chinese box emptied earlier")
            << QByteArray("jcbutton3") << ""
            << "" << kChinesePrompt << "11" << QStringList{kEmptyInput};
        QTest::newRow("code box emptied earlier") << QByteArray("jcbutton2") << "" << kCodePrompt << ""
                                                  << "11" << QStringList{kEmptyInput};
    }
    void convert()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, input);
        // jcbutton3 takes its input from T2, and jcbutton2 takes it from T1.
        const char *from = button == "jcbutton3" ? "T2" : "T1";
        // A null input leaves the prompt in place; any other value, even an empty one, is preceded
        // by the click that sets the flag to 0.
        if (!input.isNull()) {
            clickBox(from);
            box(from)->setText(input);
        }
        click(button.constData());

        QTEST(box("T1")->text(), "t1After");
        QTEST(box("T2")->text(), "t2After");
        QTEST(flags(), "flagsAfter");
        QTEST(messageTexts(), "messages");
        // Every message these rows produce is a warning with the same title. For rows without
        // messages the loop does not run.
        for (const auto &m : m_notifier->messages) {
            QCOMPARE(m.icon, MessageIcon::Warning);
            QCOMPARE(m.title, QStringLiteral("错误"));
        }
    }

    // While "请输入！" is up the output box still shows what it held.
    void outputChangesOnlyAfterTheMessages()
    {
        clickBox("T1");
        box("T1")->setText(QStringLiteral("typed"));
        // T2 is cleared and left empty, which is what makes the conversion complain.
        clickBox("T2");
        // Captures T1's text while a message is being delivered. One entry in `seen` therefore
        // means one message, raised before the empty result was written.
        m_notifier->snapshot = [this] { return box("T1")->text(); };
        click("jcbutton3");
        QCOMPARE(m_notifier->seen, QStringList{QStringLiteral("typed")});
        QCOMPARE(box("T1")->text(), QString());
    }

    // A result can go straight back: the box holding it no longer holds its
    // prompt, so nothing is cleared although its flag is still 1.
    void roundTripWithoutClicking()
    {
        clickBox("T2");
        box("T2")->setText(QStringLiteral("码电文中"));
        click("jcbutton3");
        // Codes follow the order of the input, not that of the table.
        QCOMPARE(box("T1")->text(), QStringLiteral("5245 7193 2429 0022 "));
        QCOMPARE(flags(), QStringLiteral("10"));
        // Overwriting T2 makes the last comparison meaningful: without it the original characters
        // would still be there even if jcbutton2 had written nothing. The trailing space in T1
        // does no harm on the way back.
        box("T2")->setText(QStringLiteral("user text"));
        click("jcbutton2");
        QCOMPARE(box("T2")->text(), QStringLiteral("码电文中"));
        QVERIFY(m_notifier->messages.isEmpty());
    }

    // Typed into a box whose flag is 0, the prompt's own text is input.
    void promptTextTypedAfterClearingIsInput()
    {
        clickBox("T2");
        box("T2")->setText(kChinesePrompt);
        click("jcbutton3");
        QVERIFY(box("T1")->text().startsWith(QStringLiteral("0022 2429 【此字符不支持转换：输】")));
        QCOMPARE(box("T2")->text(), kChinesePrompt);
        // The prompt has 9 characters. The table knows the first two, and each of the other 7
        // raises its own message, with CR and LF counted separately.
        QCOMPARE(m_notifier->messages.size(), kChinesePrompt.size() - 2);
    }

    void missingTable_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("t1After");
        QTest::addColumn<QString>("t2After");
        QTest::addColumn<QString>("flagsAfter");
        const QString none;
        // An untouched prompt gives the missing-table message here, not the request for input seen
        // in convert_data, so the table is checked before the input.
        QTest::newRow("input box shows its prompt")
            << QByteArray("jcbutton3") << none << kCodePrompt << kChinesePrompt << "11";
        // With real input the failure is not free of effects: the output box ends up empty, while
        // the input and its flag stay as they were.
        QTest::newRow("input box holds text: output emptied") << QByteArray("jcbutton3") << "中"
                                                              << ""
                                                              << "中"
                                                              << "10";
        QTest::newRow("code box holds text: output emptied") << QByteArray("jcbutton2") << "0022"
                                                             << "0022"
                                                             << ""
                                                             << "01";
        QTest::newRow("table button changes nothing")
            << QByteArray("jcbutton4") << none << kCodePrompt << kChinesePrompt << "11";
    }
    void missingTable()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, input);
        // Replaces the path set in init, before any button has been pressed.
        m_form->setTablePath(m_missing);
        const char *from = button == "jcbutton2" ? "T1" : "T2";
        if (!input.isNull()) {
            clickBox(from);
            box(from)->setText(input);
        }
        click(button.constData());

        QCOMPARE(m_notifier->messages.size(), 1);
        // The extra parentheses keep the commas inside the braces from being taken as macro
        // argument separators. The message is compared as a whole: icon, title and text.
        QCOMPARE(m_notifier->messages[0],
                 (vantrel::Message{MessageIcon::Warning, QStringLiteral("错误"), kMissing}));
        QTEST(box("T1")->text(), "t1After");
        QTEST(box("T2")->text(), "t2After");
        QTEST(flags(), "flagsAfter");
        QVERIFY(m_opened.isEmpty());
    }

    // The table goes to the desktop as one file URL, folder spaces and all;
    // a viewer that cannot be started gets a warning of its own.
    void tableButton_data()
    {
        QTest::addColumn<bool>("openerSucceeds");
        QTest::newRow("viewer started") << true;
        QTest::newRow("no viewer") << false;
    }
    void tableButton()
    {
        QFETCH(bool, openerSucceeds);
        m_openerSucceeds = openerSucceeds;
        // Gives T2 some content, so that the checks below can show the button leaves typed text
        // and prompts alone.
        clickBox("T2");
        box("T2")->setText(QStringLiteral("中文"));

        click("jcbutton4");

        // One attempt in both rows; a failed start is reported and not retried.
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(m_opened[0].isLocalFile());
        // Comparing the decoded path shows that the spaces, the ampersand and the Chinese file
        // name survive the trip through the URL.
        QCOMPARE(m_opened[0].toLocalFile(), m_table);
        QCOMPARE(box("T2")->text(), QStringLiteral("中文"));
        QCOMPARE(box("T1")->text(), kCodePrompt);
        if (openerSucceeds) {
            QVERIFY(m_notifier->messages.isEmpty());
        } else {
            QCOMPARE(m_notifier->messages.size(), 1);
            QCOMPARE(m_notifier->messages[0].icon, MessageIcon::Warning);
            QCOMPARE(m_notifier->messages[0].title, QStringLiteral("错误"));
            QVERIFY(m_notifier->messages[0].text.contains(QStringLiteral("千字码.txt")));
        }
    }

    void resetPromptsFromAnyState()
    {
        clickBox("T1");
        clickBox("T2");
        // The two boxes start from different states, T1 with text and T2 empty, and both flags are
        // 0. The reset has to discard the typed text and restore the flags together with the
        // prompts; otherwise a later click would not clear them.
        box("T1")->setText(QStringLiteral("x"));
        QCOMPARE(flags(), QStringLiteral("00"));
        m_form->ResetPrompts();
        QCOMPARE(box("T1")->text(), kCodePrompt);
        QCOMPARE(box("T2")->text(), kChinesePrompt);
        QCOMPARE(flags(), QStringLiteral("11"));
    }

    void drag_data()
    {
        QTest::addColumn<QByteArray>("surface");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("drags");
        // An empty name stands for the window itself, pressed close to its corner. The other rows
        // press on a child, which must not start a drag.
        QTest::newRow("background") << QByteArray() << QPoint(2, 2) << true;
        QTest::newRow("code box") << QByteArray("T1") << QPoint(5, 5) << false;
        QTest::newRow("format hint") << QByteArray("Label1") << QPoint(5, 5) << false;
    }
    void drag()
    {
        QFETCH(QByteArray, surface);
        QFETCH(QPoint, at);
        QTEST(pressStartsDrag(surface, at), "drags");
    }

    void closeThenReopenKeepsEverything()
    {
        clickBox("T2");
        box("T2")->setText(QStringLiteral("中文"));
        // Converting before closing puts a result into T1, so the test covers written output as
        // well as typed input.
        click("jcbutton3");
        click("jcbutton1");
        QVERIFY(!m_form->isVisible());
        m_form->show();
        QCOMPARE(box("T1")->text(), QStringLiteral("0022 2429 "));
        QCOMPARE(box("T2")->text(), QStringLiteral("中文"));
        // The flag pair is the same as before closing. A reset on showing the window would have
        // given "11" and brought the prompts back.
        QCOMPARE(flags(), QStringLiteral("10"));
    }
};

QTEST_MAIN(TestForm5)
#include "tst_form5.moc"
