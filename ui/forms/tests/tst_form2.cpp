// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form2.h"
#include "forms/tests/formtestsupport.h"
#include "fyq.h"
#include "kit/jcbutton.h"
#include "kit/tag.h"
#include "kit/textbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using vantrel::MessageIcon;
using vantrel::ui::Form2;
using vantrel::ui::JcButton;
using vantrel::ui::tag;
using vantrel::ui::TextBox;

namespace {

// The line break belongs to the prompt and is compared as CR LF. Each of the two prompts is nine
// characters long: seven visible ones, CR and LF.
const QString kCodePrompt = QStringLiteral("电码输入这里：\r\n");
const QString kTextPrompt = QStringLiteral("明文输入这里：\r\n");
const QString kNoCode = QStringLiteral("请输入电码与点，划，间隔符！");
// The trailing blanks are part of the message; the comparisons are exact, so trimming them makes
// tests fail.
const QString kNoText = QStringLiteral("请输入！         ");

} // namespace

// Drives the translator window through its two text boxes, "dm" for code and "zw" for plain text.
// Each box carries a flag in its tag: "1" until a click removes the prompt, "0" from then on. The
// tests prepare boxes and symbols, press a convert or clear button, then compare texts, flags and
// the messages the notifier recorded. QObject has to remain the first base class, as moc requires.
class TestForm2 : public QObject, public FormFixture<Form2, SnoopNotifier> {
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so every case starts with untouched prompts, flags
    // of "1" and an empty message list.
    void init()
    {
        // The notifier is created first because the form is constructed with it, and cleanup()
        // deletes the two in the opposite order, so the form never outlives it.
        m_notifier = new SnoopNotifier;
        m_form = new Form2(*m_notifier);
        m_form->show();
    }
    void cleanup()
    {
        delete m_form;
        delete m_notifier;
    }

    void startsWithPromptsAndDefaults()
    {
        QCOMPARE(box("dm")->text(), kCodePrompt);
        QCOMPARE(box("zw")->text(), kTextPrompt);
        // Tags are strings, and "1" here means that the prompt has not been clicked away yet.
        QCOMPARE(tag(box("dm")), QStringLiteral("1"));
        QCOMPARE(tag(box("zw")), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>("d1")->text(), QStringLiteral("."));
        QCOMPARE(child<QLineEdit>("g1")->text(), QStringLiteral("-"));
        QCOMPARE(child<QLineEdit>("j1")->text(), QStringLiteral("/"));
        QVERIFY(child<QRadioButton>("Option2")->isChecked());
        QVERIFY(!child<QRadioButton>("O1")->isChecked());

        const QString who = child<QLabel>("Image1")->toolTip();
        // The size check makes sure that there is something between the brackets.
        QVERIFY(who.startsWith(u'[') && who.endsWith(u']') && who.size() > 2);
        // The portrait was drawn: its middle is not left transparent.
        const QImage portrait = child<QLabel>("Image1")->pixmap().toImage();
        QVERIFY(portrait.pixelColor(portrait.rect().center()).alpha() > 0);
    }

    void layout_data()
    {
        layoutColumns();
        const QString song = QStringLiteral("宋体"), kai = QStringLiteral("楷体"), window;
        // Kept as int so that a row stores a plain int for the style, the same type as the 0 in
        // the rows of widgets that are not buttons, and not the enum's own type.
        const int flat = JcButton::Flat, themed = JcButton::Themed;
        QTest::newRow("dm") << QByteArray("dm") << QRect(120, 120, 5655, 2295) << "" << song << 10.5 << 0;
        QTest::newRow("zw") << QByteArray("zw") << QRect(120, 2770, 5655, 2055) << "" << song << 10.5 << 0;
        QTest::newRow("jcbutton4") << QByteArray("jcbutton4") << QRect(240, 2400, 1215, 375) << "清空电码栏"
                                   << "Tahoma" << 8.25 << flat;
        QTest::newRow("jcbutton5") << QByteArray("jcbutton5") << QRect(1680, 2400, 1215, 375) << "清空明文栏"
                                   << "Tahoma" << 8.25 << flat;
        QTest::newRow("Image1") << QByteArray("Image1") << QRect(5880, 120, 2655, 2775) << "" << window << 0.0
                                << 0;
        QTest::newRow("Label1") << QByteArray("Label1") << QRect(6000, 3120, 495, 255) << "点：" << song
                                << 10.5 << 0;
        QTest::newRow("d1") << QByteArray("d1") << QRect(6480, 3110, 375, 270) << "." << window << 0.0 << 0;
        QTest::newRow("Label2") << QByteArray("Label2") << QRect(6960, 3120, 495, 375) << "划：" << song
                                << 10.5 << 0;
        QTest::newRow("g1") << QByteArray("g1") << QRect(7320, 3110, 375, 270) << "-" << window << 0.0 << 0;
        QTest::newRow("Label3") << QByteArray("Label3") << QRect(7800, 3120, 855, 375) << "间隔符：" << song
                                << 10.5 << 0;
        QTest::newRow("j1") << QByteArray("j1") << QRect(8520, 3110, 375, 270) << "/" << window << 0.0 << 0;
        QTest::newRow("O1") << QByteArray("O1") << QRect(6000, 3600, 1575, 255) << "使用数字短码" << song
                            << 10.5 << 0;
        QTest::newRow("Option2") << QByteArray("Option2") << QRect(7680, 3600, 1335, 255) << "默认长码"
                                 << song << 10.5 << 0;
        QTest::newRow("jcbutton1") << QByteArray("jcbutton1") << QRect(5880, 4080, 1455, 495) << "电码转明文"
                                   << kai << 12.0 << themed;
        QTest::newRow("jcbutton2") << QByteArray("jcbutton2") << QRect(7440, 4080, 1455, 495) << "明文转电码"
                                   << kai << 12.0 << themed;
    }
    void layout() { verifyLayoutRow(); }

    // A symbol is not cut at QLineEdit's default 32767 characters.
    void symbolBoxesHaveNoLengthLimit()
    {
        // Longer than that default, so a box left at it would keep only 32767 of the 40000
        // characters.
        const QString longDot(40000, u'x');
        child<QLineEdit>("d1")->setText(longDot);
        QCOMPARE(child<QLineEdit>("d1")->text().size(), longDot.size());
    }

    // A paste too long to lay out quickly is cut at the box's limit, and the
    // window says so instead of freezing or dropping the text unannounced.
    void aHugePasteIsCutWithAMessage()
    {
        auto *dot = child<QLineEdit>("d1");
        dot->clear();
        // Counted before the paste, so that the later comparison demands exactly one new message.
        const int before = int(m_notifier->messages.size());
        // A million characters go through the clipboard because the test is about pasting;
        // setText() would be a different path into the box.
        QGuiApplication::clipboard()->setText(QString(1000000, u'.'));
        dot->setFocus();
        dot->paste();
        QCOMPARE(dot->text().size(), qsizetype(dot->maxLength()));
        // The limit must still leave room for the 40000 characters that
        // symbolBoxesHaveNoLengthLimit() puts into the same box.
        QVERIFY(dot->maxLength() >= 40000);
        QCOMPARE(int(m_notifier->messages.size()), before + 1);
        // The message has to name the actual limit, read from the box here so that the number is
        // not repeated in the test.
        QVERIFY(m_notifier->messages.last().text.contains(QString::number(dot->maxLength())));
        dot->setText(QStringLiteral("."));
    }

    // Each row: how each box is prepared (clicked first or not, text put in
    // afterwards unless null), the digit scheme and dot, the button, and the
    // boxes, flags and messages afterwards.
    void convert_data()
    {
        QTest::addColumn<bool>("clickDm");
        QTest::addColumn<QString>("dmText");
        QTest::addColumn<bool>("clickZw");
        QTest::addColumn<QString>("zwText");
        QTest::addColumn<bool>("shortDigits");
        QTest::addColumn<QString>("dot");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("dmAfter");
        QTest::addColumn<QString>("zwAfter");
        // Two flags in one string, code box first: "10" means that the code box still has its flag
        // at 1 while the text box has been clicked.
        QTest::addColumn<QString>("tags");
        QTest::addColumn<QStringList>("messages");

        // A null string, which tells convert() to leave the box's text alone; an empty but
        // non-null one would be put into the box.
        const QString none;
        QTest::newRow("code box still shows its prompt")
            << false << none << false << none << false << "." << QByteArray("jcbutton1") << kCodePrompt
            << kTextPrompt << "11" << QStringList{kNoCode};
        QTest::newRow("text box still shows its prompt")
            << false << none << false << none << false << "." << QByteArray("jcbutton2") << kCodePrompt
            << kTextPrompt << "11" << QStringList{kNoText};
        // Each letter's code is followed by a space, and a space between words turns the one
        // before it into "/". So "sos sos" gives "... --- .../... --- ... " with a space at the
        // very end. The code box was not clicked, so its flag stays 1 although its prompt is gone.
        QTest::newRow("code lands in the code box over its prompt, flag stays 1")
            << false << none << true << "sos sos" << false << "." << QByteArray("jcbutton2")
            << "... --- .../... --- ... "
            << "sos sos"
            << "10" << QStringList{};
        QTest::newRow("text lands in the text box over its prompt, flag stays 1")
            << true << "... --- .../... --- ..." << false << none << false << "." << QByteArray("jcbutton1")
            << "... --- .../... --- ..."
            << "sos sos"
            << "01" << QStringList{};
        QTest::newRow("result replaces the whole target")
            << true << "old code" << true << "e" << false << "." << QByteArray("jcbutton2") << ". "
            << "e"
            << "00" << QStringList{};
        // In the short scheme 1 is ".-" and 0 is "-", so "10" becomes ".- - ".
        QTest::newRow("short digits, text to code")
            << true << none << true << "10" << true << "." << QByteArray("jcbutton2") << ".- - "
            << "10"
            << "00" << QStringList{};
        // The code ".-" is also the letter a; with short digits chosen it is read as 1, hence "1b"
        // and not "ab".
        QTest::newRow("short digits, code to text")
            << true << ".- -..." << true << none << true << "." << QByteArray("jcbutton1") << ".- -..."
            << "1b"
            << "00" << QStringList{};
        // The source box was filled properly, yet the message is the same as for missing input,
        // since it also asks for the symbols. The old text in the target must survive the refusal.
        QTest::newRow("empty dot: code to text refuses, target kept")
            << true << ".-" << true << "kept" << false << "" << QByteArray("jcbutton1") << ".-"
            << "kept"
            << "00" << QStringList{kNoCode};
        // The letter e is a single dot. With the dot empty, only the space that ends the character
        // is left.
        QTest::newRow("empty dot: text to code still translates")
            << true << none << true << "e" << false << "" << QByteArray("jcbutton2") << " "
            << "e"
            << "00" << QStringList{};
    }
    void convert()
    {
        QFETCH(bool, clickDm);
        QFETCH(QString, dmText);
        QFETCH(bool, clickZw);
        QFETCH(QString, zwText);
        QFETCH(bool, shortDigits);
        QFETCH(QString, dot);
        QFETCH(QByteArray, button);

        // The click goes before the text because the first click on a box showing its prompt
        // empties it. A row that clicks but gives no text therefore starts from an empty box with
        // flag 0.
        if (clickDm)
            clickBox("dm");
        // Tested with isNull(), not isEmpty(), to keep "do not touch" apart from "set to nothing".
        if (!dmText.isNull())
            box("dm")->setText(dmText);
        if (clickZw)
            clickBox("zw");
        if (!zwText.isNull())
            box("zw")->setText(zwText);
        if (shortDigits)
            QTest::mouseClick(child<QRadioButton>("O1"), Qt::LeftButton);
        // Set in every row, also where it equals the default, so an empty dot really reaches the
        // box.
        child<QLineEdit>("d1")->setText(dot);

        click(button.constData());

        // QTEST compares with the named column of the current row, which is why these expected
        // values are not fetched above.
        QTEST(box("dm")->text(), "dmAfter");
        QTEST(box("zw")->text(), "zwAfter");
        QTEST(tag(box("dm")) + tag(box("zw")), "tags");
        QTEST(messageTexts(), "messages");
    }

    // Typed into the box without clicking it first, the prompt is part of
    // the input: each of its characters, CR and LF too, gets a marker.
    void typingAfterPromptKeepsItAsInput()
    {
        // The text is set without a click, so the flag is still 1. Because the content is no
        // longer exactly the prompt, it is translated as it stands instead of being treated as
        // missing.
        box("zw")->setText(kTextPrompt + "e");
        click("jcbutton2");
        const QString code = box("dm")->text();
        QVERIFY2(code.startsWith(QStringLiteral("[此字符不支持转换: 明] [此字符不支持转换: 文] ")),
                 qPrintable(code));
        // The bracket closes the marker of the prompt's last character, and ". " is the code of
        // the typed e.
        QVERIFY2(code.endsWith(QStringLiteral("] . ")), qPrintable(code));
        // Nine markers: seven visible characters of the prompt, then CR and LF.
        QCOMPARE(code.count(QStringLiteral("[此字符不支持转换: ")), 9);
        QCOMPARE(box("zw")->text(), kTextPrompt + "e");
        QCOMPARE(tag(box("zw")), QStringLiteral("1"));
    }

    // A break typed into the plain-text box reaches the codec as CR LF, two
    // no-code markers, whichever Enter was pressed: Shift+Enter must not leave
    // a soft line separator that shows as a break but reads as one character.
    void typedLineBreakIsCrLf_data()
    {
        // Keys and modifiers travel through the table as plain ints and are cast back to their Qt
        // types when the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
        QTest::newRow("Shift+keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier);
    }
    void typedLineBreakIsCrLf()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // Clears the prompt first; otherwise the typed letters would be added to it and the exact
        // comparisons below would fail.
        clickBox("zw");
        QTest::keyClicks(box("zw"), QStringLiteral("e"));
        QTest::keyClick(box("zw"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClicks(box("zw"), QStringLiteral("t"));
        // Three key presses give four characters, because the one break counts as CR and LF.
        QCOMPARE(box("zw")->text(), QStringLiteral("e\r\nt"));
        click("jcbutton2");
        // The code box gives back the codec's result as it came, each
        // marker with its own CR or LF.
        QCOMPARE(box("dm")->text(), QStringLiteral(". [此字符不支持转换: \r] [此字符不支持转换: \n] - "));
    }

    // While the codec's refusal is on screen the source box is empty; the
    // prompt comes back once it has been dismissed.
    void refusalSeesEmptySourceBox_data()
    {
        // The two directions refuse differently: code to text warns under one title, text to code
        // only informs under another, so icon and title are columns of their own.
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::newRow("code to text") << QByteArray("jcbutton1") << QByteArray("dm") << kCodePrompt
                                      << int(MessageIcon::Warning) << QStringLiteral("错误");
        QTest::newRow("text to code") << QByteArray("jcbutton2") << QByteArray("zw") << kTextPrompt
                                      << int(MessageIcon::Information) << QStringLiteral("提示");
    }
    void refusalSeesEmptySourceBox()
    {
        QFETCH(QByteArray, button);
        QFETCH(QByteArray, source);
        QFETCH(QString, prompt);
        // Reads the source box at the moment the notifier runs it; by the time the click returns,
        // the prompt is back and the empty state can no longer be seen.
        m_notifier->snapshot = [this, source] { return box(source.constData())->text(); };

        click(button.constData());

        // Exactly one entry, and that one empty. No entry at all would mean the snapshot was never
        // taken, so the list is compared as a whole.
        QCOMPARE(m_notifier->seen, QStringList{QString()});
        QFETCH(int, icon);
        QCOMPARE(int(m_notifier->messages.at(0).icon), icon);
        QTEST(m_notifier->messages.at(0).title, "title");
        // The box was not clicked, so its flag is still 1 and the prompt is expected again after
        // the message.
        QCOMPARE(box(source.constData())->text(), prompt);
    }

    void promptClickRules()
    {
        // First click on a box showing its prompt clears it for good.
        clickBox("dm");
        QCOMPARE(box("dm")->text(), QString());
        QCOMPARE(tag(box("dm")), QStringLiteral("0"));
        // The same words are put back while the flag is 0. The second click must leave them, which
        // shows that the flag decides and not the text alone.
        box("dm")->setText(kCodePrompt);
        clickBox("dm");
        QCOMPARE(box("dm")->text(), kCodePrompt);

        // A cleared box with its flag still 1 does not get its prompt back,
        // and a convert button then passes the empty text on.
        click("jcbutton5");
        QCOMPARE(box("zw")->text(), QString());
        QCOMPARE(tag(box("zw")), QStringLiteral("1"));
        clickBox("zw");
        QCOMPARE(box("zw")->text(), QString());
        QCOMPARE(tag(box("zw")), QStringLiteral("1"));
        click("jcbutton2");
        QCOMPARE(messageTexts(), QStringList{kNoText});
        // Unlike the refusal for a box that still showed its prompt, this one leaves the box
        // empty.
        QCOMPARE(box("zw")->text(), QString());

        // Clearing a box whose prompt was already removed leaves its flag 0.
        box("dm")->setText(QStringLiteral("... "));
        click("jcbutton4");
        QCOMPARE(box("dm")->text(), QString());
        QCOMPARE(tag(box("dm")), QStringLiteral("0"));
    }

    void drag_data()
    {
        QTest::addColumn<QByteArray>("surface");
        QTest::addColumn<bool>("drags");
        QTest::newRow("portrait") << QByteArray("Image1") << true;
        QTest::newRow("code box") << QByteArray("dm") << false;
        QTest::newRow("dot box") << QByteArray("d1") << false;
    }
    void drag()
    {
        QFETCH(QByteArray, surface);
        QTEST(pressStartsDrag(surface), "drags");
        // Once the press has been tried, the form must not be left in a dragging state, whichever
        // surface was pressed.
        QVERIFY(!m_form->isDragging());
    }

    void closeThenReopenKeepsEverything()
    {
        // The values set here differ from those of a new form: the separator is "/" by default and
        // Option2 is the checked button. A window that reset itself on reopening would fail the
        // checks.
        clickBox("zw");
        box("zw")->setText(QStringLiteral("abc"));
        child<QLineEdit>("j1")->setText(QStringLiteral("|"));
        QTest::mouseClick(child<QRadioButton>("O1"), Qt::LeftButton);
        click("jcbutton2");
        // Read from the box instead of being written out, since only its survival matters here and
        // not the translation.
        const QString code = box("dm")->text();

        // This button hides the form without destroying it, so the same object can be shown again.
        click("jcbutton3");
        QVERIFY(!m_form->isVisible());
        m_form->show();

        QCOMPARE(box("zw")->text(), QStringLiteral("abc"));
        QCOMPARE(box("dm")->text(), code);
        QCOMPARE(tag(box("zw")), QStringLiteral("0"));
        QCOMPARE(child<QLineEdit>("j1")->text(), QStringLiteral("|"));
        QVERIFY(child<QRadioButton>("O1")->isChecked());
    }

    // A megabyte pasted into the text box converts in one go.
    void largePasteConverts()
    {
        const int words = 250000;
        clickBox("zw");
        box("zw")->setText(QStringLiteral("sos ").repeated(words));
        click("jcbutton2");
        // In each "sos " the trailing space becomes the "/", including the one after the last
        // word, so four characters turn into twelve: one million in, three million out. Comparing
        // the whole text also rules out lost or reordered parts.
        QCOMPARE(box("dm")->text(), QStringLiteral("... --- .../").repeated(words));
        // The source must keep all of its 1,000,000 characters, so neither a length limit nor the
        // conversion may have cut it.
        QCOMPARE(box("zw")->text().size(), 4 * words);
        QVERIFY(m_notifier->messages.isEmpty());
    }
};

QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
