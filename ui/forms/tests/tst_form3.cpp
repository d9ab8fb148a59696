// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form3.h"
#include "forms/tests/formtestsupport.h"
#include "jjm.h"
#include "kit/jcbutton.h"
#include "kit/tag.h"
#include "kit/textbox.h"
#include "recordingnotifier.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using vantrel::MessageIcon;
using vantrel::ui::Form3;
using vantrel::ui::JcButton;
using vantrel::ui::tag;
using vantrel::ui::TextBox;

namespace {

// Drives a live Form3 with mouse clicks and typed text, then checks its boxes, its prompt flags
// and the messages its notifier recorded. Encryption reads t1 and writes t2, decryption goes the
// other way, and t3 gives the count and t4 the Vigenère key. A new form and notifier are built for
// each test function and each data row, so no state passes from one to the next. A slot ending in
// _data supplies the rows that the slot of the same name fetches by column name. Many expectations
// turn on the flag each box carries, which is 1 until a click clears the prompt.
const QString kPlainPrompt = QStringLiteral("明文在这里：\r\n");
// All three prompts end in CR LF, and those two characters are part of the box's text. The
// plaintext prompt is therefore 8 characters long, 6 visible ones and the line break, which
// matters when a cipher runs on it.
const QString kCipherPrompt = QStringLiteral("暗文在这里：\r\n");
const QString kKeyPrompt = QStringLiteral("维热纳尔方阵所需密钥在这里：\r\n");

} // namespace

// QObject has to stay the first base: moc takes the first base class as the QObject one. The
// fixture supplies the form, the notifier and the click and lookup helpers used below.
class TestForm3 : public QObject, public FormFixture<Form3> {
    Q_OBJECT

    // Clicks the box (clearing its prompt) and types `text` into it.
    void enter(const char *name, const QString &text)
    {
        // The click must come first. It clears the prompt and sets the flag to 0, while setText
        // alone would leave the flag at 1 and the Vigenère buttons would go on refusing the box.
        clickBox(name);
        box(name)->setText(text);
    }
    // One digit per box in the order t1, t2, t4, so "011" means that only t1 has been clicked
    // clear.
    QString tags() const { return tag(box("t1")) + tag(box("t2")) + tag(box("t4")); }

private slots:
    void init()
    {
        // The notifier has to exist before the form, whose constructor takes it by reference.
        m_notifier = new vantrel::RecordingNotifier;
        m_form = new Form3(*m_notifier);
        m_form->show();
    }
    void cleanup()
    {
        // The form goes first, because it was built on a reference to the notifier and must not
        // outlive it.
        delete m_form;
        delete m_notifier;
    }

    void startsAsLaidOut()
    {
        QCOMPARE(box("t1")->text(), kPlainPrompt);
        QCOMPARE(box("t2")->text(), kCipherPrompt);
        QCOMPARE(box("t4")->text(), kKeyPrompt);
        QCOMPARE(tags(), QStringLiteral("111"));
        QCOMPARE(child<QLineEdit>("t3")->text(), QStringLiteral("3"));
        // No option is preselected, so pressing a cipher button without a choice is a state the
        // user can reach; the two "no option" rows of simpleCiphers_data cover it.
        for (const char *o : {"O1", "O2", "O3"})
            QVERIFY2(!child<QRadioButton>(o)->isChecked(), o);

        // The square is shown at its own size, not stretched.
        auto *square = child<QLabel>("Image2");
        // The expected size agrees with the Image2 row of the layout table at 15 layout units to a
        // pixel: 4995 / 15 = 333 and 4875 / 15 = 325. The device-independent size keeps the check
        // valid for a pixmap with a higher pixel ratio.
        QCOMPARE(square->pixmap().deviceIndependentSize().toSize(), QSize(333, 325));
        QVERIFY(!square->hasScaledContents());
        QCOMPARE(square->toolTip(), QStringLiteral("热维纳尔方阵"));
        auto *instrument = child<QLabel>("Image1");
        QVERIFY(instrument->hasScaledContents());
        // Reads one sample at the centre of the picture: a picture that is fully transparent there
        // fails.
        const QImage picture = instrument->pixmap().toImage();
        QVERIFY(picture.pixelColor(picture.rect().center()).alpha() > 0);
    }

    void layout_data()
    {
        layoutColumns();
        // The row types must match the declared columns exactly, hence 0.0 for the size and 0 for
        // the last value. `window` is a null string, used in the rows that name no font family and
        // give size 0.0.
        const QString kai = QStringLiteral("楷体"), window;
        // Stored as an int so that it fits the same column as the plain 0 in the other rows;
        // streaming the enumerator itself would bring in another type.
        const int themed = JcButton::Themed;
        QTest::newRow("t1") << QByteArray("t1") << QRect(120, 120, 6135, 1575) << "" << window << 0.0 << 0;
        QTest::newRow("t2") << QByteArray("t2") << QRect(120, 1800, 6135, 1455) << "" << window << 0.0 << 0;
        QTest::newRow("Image1") << QByteArray("Image1") << QRect(6360, 360, 2925, 1665) << "" << window << 0.0
                                << 0;
        QTest::newRow("O1") << QByteArray("O1") << QRect(6480, 2040, 1815, 375) << "前后倒置" << kai << 12.0
                            << 0;
        QTest::newRow("O2") << QByteArray("O2") << QRect(6480, 2400, 1815, 375) << "凯撒移位" << kai << 12.0
                            << 0;
        QTest::newRow("O3") << QByteArray("O3") << QRect(6480, 2760, 1815, 375) << "删栏易位" << kai << 12.0
                            << 0;
        QTest::newRow("Label1") << QByteArray("Label1") << QRect(6480, 3240, 1215, 375) << "移位位数：" << kai
                                << 12.0 << 0;
        QTest::newRow("t3") << QByteArray("t3") << QRect(7680, 3240, 495, 270) << "3" << window << 0.0 << 0;
        QTest::newRow("jcbutton3") << QByteArray("jcbutton3") << QRect(5160, 3720, 1935, 495) << "解密" << kai
                                   << 15.0 << themed;
        QTest::newRow("jcbutton2") << QByteArray("jcbutton2") << QRect(7320, 3720, 1935, 495) << "加密" << kai
                                   << 15.0 << themed;
        QTest::newRow("Image2") << QByteArray("Image2") << QRect(15, 3360, 4995, 4875) << "" << window << 0.0
                                << 0;
        QTest::newRow("t4") << QByteArray("t4") << QRect(5160, 4320, 4095, 1695) << "" << window << 0.0 << 0;
        QTest::newRow("jcbutton4") << QByteArray("jcbutton4") << QRect(5150, 7680, 2055, 495)
                                   << "维热纳尔方阵加密" << kai << 12.0 << themed;
        QTest::newRow("jcbutton5") << QByteArray("jcbutton5") << QRect(7200, 7680, 2055, 495)
                                   << "维热纳尔方阵解密" << kai << 12.0 << themed;
    }
    void layout() { verifyLayoutRow(); }

    // Choosing one option drops the others.
    void optionsAreOneGroup()
    {
        // O1 is clicked first so that there is a choice to drop. Without it the later check that
        // O1 is unchecked would pass even if the buttons were independent.
        QTest::mouseClick(child<QRadioButton>("O1"), Qt::LeftButton);
        QTest::mouseClick(child<QRadioButton>("O3"), Qt::LeftButton);
        QVERIFY(!child<QRadioButton>("O1")->isChecked());
        QVERIFY(child<QRadioButton>("O3")->isChecked());
    }

    void vigenereSquare()
    {
        const QStringList rows = Form3::vigenereSquareRows();
        // 26 cipher rows plus the lower-case heading in row 0. The cipher rows start at B, so the
        // unshifted alphabet comes last, in row 26.
        QCOMPARE(rows.size(), 27);
        QCOMPARE(rows[0], QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
        QCOMPARE(rows[1], QStringLiteral("BCDEFGHIJKLMNOPQRSTUVWXYZA"));
        QCOMPARE(rows[13], QStringLiteral("NOPQRSTUVWXYZABCDEFGHIJKLM"));
        QCOMPARE(rows[26], QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        // Each row is the one above turned left by one letter: row 1, BCD...ZA, gives CDE...AB for
        // row 2. The loop starts at 2 because row 0 is lower case and row 1 is already pinned
        // above; a single wrong letter in between would break the chain.
        for (int k = 2; k <= 26; ++k)
            QCOMPARE(rows[k], rows[k - 1].mid(1) + rows[k - 1].left(1));
    }

    // The example in the note decrypts as it claims, and back again.
    void workedExampleHolds()
    {
        const QStringList lines = child<QLabel>("Label3")->text().split(QStringLiteral("\r\n"));
        // The note ends in a line break, so splitting yields an empty seventh entry, which is
        // checked below as lines[6].
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QStringLiteral("<--------------维热纳尔方阵"));
        QCOMPARE(lines[1], QStringLiteral("           示例："));
        QCOMPARE(lines[5], QStringLiteral("（密钥与暗文的个数与空格位置要对应！）"));
        QCOMPARE(lines[6], QString());

        // The three example words must have four lower-case letters each. That also catches a
        // stray space left over when the heading is cut off.
        const QRegularExpression word(QStringLiteral("^[a-z]{4}$"));
        const QString keyHead = QStringLiteral("  密钥：");
        const QString cipherHead = QStringLiteral("  暗文：");
        const QString plainHead = QStringLiteral(" 所得明文： ");
        QVERIFY(lines[2].startsWith(keyHead));
        QVERIFY(lines[3].startsWith(cipherHead));
        QVERIFY(lines[4].startsWith(plainHead));
        // Cutting by the heading's length is valid only because the startsWith checks above have
        // passed. The headings differ in their leading and trailing spaces, so each one is
        // measured separately.
        const QString key = lines[2].mid(keyHead.size());
        const QString cipher = lines[3].mid(cipherHead.size());
        const QString plain = lines[4].mid(plainHead.size());
        for (const QString &w : {key, cipher, plain})
            QVERIFY2(word.match(w).hasMatch(), qPrintable(w));

        // A notifier of its own keeps the final emptiness check to the two direct cipher calls,
        // which bypass the form.
        vantrel::RecordingNotifier quiet;
        // The argument order differs between the two functions: decryption takes the key first,
        // encryption takes the text first. All the arguments are strings, so a swap would compile.
        QCOMPARE(jjm::VigenereDecrypt(key, cipher, quiet), plain);
        QCOMPARE(jjm::VigenereEncrypt(plain, key, quiet), cipher);
        QVERIFY(quiet.messages.isEmpty());
    }

    // The simple ciphers: option, button, source text (null: the prompt is
    // left in place), count, and the target box and messages afterwards.
    void simpleCiphers_data()
    {
        // String literals in the rows become QString values, so the QByteArray and QStringList
        // columns need their types spelled out. A literal is also never null, which is what
        // separates an emptied box from an untouched one.
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("messages");

        // Null tells simpleCiphers to skip the click and the typing, so the prompt itself becomes
        // the source text.
        const QString none;
        QTest::newRow("encrypt, no option") << QByteArray() << QByteArray("jcbutton2") << "abc"
                                            << "3" << kCipherPrompt << QStringList{"请选择加密方法！"};
        QTest::newRow("decrypt, no option") << QByteArray() << QByteArray("jcbutton3") << "abc"
                                            << "3" << kPlainPrompt << QStringList{"请选择解密方法！"};
        // The reversal takes no part of its result from the count; 3 is there because each row
        // fills t3.
        QTest::newRow("reverse") << QByteArray("O1") << QByteArray("jcbutton2") << "abc"
                                 << "3"
                                 << "cba" << QStringList{};
        QTest::newRow("shift of the untouched prompt, CR LF included")
            << QByteArray("O2") << QByteArray("jcbutton2") << none << "6"
            << "\r\n明文在这里：" << QStringList{};
        // The shift moves the first `count` characters to the end: with 3, "abcde" splits into
        // "abc" and "de" and becomes "deabc". In the row above, a count of 6 moves the six visible
        // characters of the prompt behind its CR LF.
        QTest::newRow("shift encrypt") << QByteArray("O2") << QByteArray("jcbutton2") << "abcde"
                                       << "3"
                                       << "deabc" << QStringList{};
        QTest::newRow("shift decrypt") << QByteArray("O2") << QByteArray("jcbutton3") << "deabc"
                                       << "3"
                                       << "abcde" << QStringList{};
        // A refused count leaves the target as it was, here still the prompt, and yields one
        // message.
        QTest::newRow("shift, count not a number") << QByteArray("O2") << QByteArray("jcbutton2") << "abcde"
                                                   << "x" << kCipherPrompt << QStringList{"请输入移动位数！"};
        // The count is the number of columns. "abcde" is laid out as "abc" over "de" and read
        // column by column: "ad", "be", "c", hence "adbec". The next row undoes it.
        QTest::newRow("rail encrypt") << QByteArray("O3") << QByteArray("jcbutton2") << "abcde"
                                      << "3"
                                      << "adbec" << QStringList{};
        QTest::newRow("rail decrypt") << QByteArray("O3") << QByteArray("jcbutton3") << "adbec"
                                      << "3"
                                      << "abcde" << QStringList{};
        QTest::newRow("rail decrypt of nothing: silent, target kept")
            << QByteArray("O3") << QByteArray("jcbutton3") << ""
            << "3" << kPlainPrompt << QStringList{};
        // Message texts are compared exactly, so the trailing spaces inside them are part of the
        // expectation.
        QTest::newRow("reverse of nothing: refused, target kept")
            << QByteArray("O1") << QByteArray("jcbutton2") << ""
            << "3" << kCipherPrompt << QStringList{"请输入！              "};
    }
    void simpleCiphers()
    {
        QFETCH(QByteArray, option);
        QFETCH(QByteArray, button);
        QFETCH(QString, source);
        QFETCH(QString, count);

        // The button alone fixes the direction, and with it which box is the source and which the
        // target.
        const bool encrypt = button == "jcbutton2";
        const char *from = encrypt ? "t1" : "t2";
        const char *to = encrypt ? "t2" : "t1";
        if (!source.isNull())
            enter(from, source);
        child<QLineEdit>("t3")->setText(count);
        if (!option.isEmpty())
            QTest::mouseClick(child<QRadioButton>(option.constData()), Qt::LeftButton);
        // Taken from the box and not from the `source` column, since for a null source the box
        // holds the prompt. The later comparison shows that a conversion leaves its input
        // untouched.
        const QString sourceBefore = box(from)->text();

        click(button.constData());

        QTEST(box(to)->text(), "target");
        QCOMPARE(box(from)->text(), sourceBefore);
        // Comparing the whole list checks the number and the order of the messages as well as
        // their texts.
        QStringList texts;
        for (const auto &m : m_notifier->messages)
            texts << m.text;
        QTEST(texts, "messages");
        // The window's own refusals come with the information icon and "提示".
        if (option.isEmpty()) {
            // Index 0 exists here: a failed QTEST returns from the function, and each row without
            // an option expects one message.
            QCOMPARE(m_notifier->messages.at(0).icon, MessageIcon::Information);
            QCOMPARE(m_notifier->messages.at(0).title, QStringLiteral("提示"));
        }
    }

    // The Vigenère buttons: which boxes were clicked clear (t1, t2, t4 as a
    // string of 0/1 for "still flagged"), the texts, and the outcome.
    void vigenere_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("t1");
        QTest::addColumn<QString>("t2");
        QTest::addColumn<QString>("t4");
        QTest::addColumn<QString>("t1After");
        QTest::addColumn<QString>("t2After");
        QTest::addColumn<QString>("message");

        const QString none; // the box keeps its prompt and its flag 1
        // In these first four rows a box the button reads still has its flag at 1. The button then
        // refuses with one message and writes nothing. The other box's flag does not matter: t2 is
        // untouched in both encrypt rows, t1 in both decrypt rows.
        QTest::newRow("encrypt, plaintext prompt not cleared")
            << QByteArray("jcbutton4") << none << none << "key" << kPlainPrompt << kCipherPrompt
            << "请输入明文与密钥！      ";
        QTest::newRow("encrypt, key prompt not cleared")
            << QByteArray("jcbutton4") << "abc" << none << none << "abc" << kCipherPrompt
            << "请输入明文与密钥！      ";
        QTest::newRow("decrypt, ciphertext prompt not cleared")
            << QByteArray("jcbutton5") << none << none << "key" << kPlainPrompt << kCipherPrompt
            << "请输入暗文与密钥！      ";
        QTest::newRow("decrypt, key prompt not cleared")
            << QByteArray("jcbutton5") << none << "abc" << none << kPlainPrompt << "abc"
            << "请输入暗文与密钥！      ";
        // Here both flags are 0, so the flag check passes and the empty key is met later. The
        // outcome differs from the rows above: another message text, and the output box loses
        // "old".
        QTest::newRow("encrypt with an empty key empties the ciphertext box")
            << QByteArray("jcbutton4") << "abc"
            << "old"
            << ""
            << "abc"
            << ""
            << "请输入密文与密钥！      ";
        QTest::newRow("decrypt with an empty key empties the plaintext box")
            << QByteArray("jcbutton5") << "old"
            << "abc"
            << ""
            << ""
            << "abc"
            << "请输入！      ";
        // Letters add up by position, with a = 0 and wrapping at 26: h + a = h, e + b = f, and w +
        // f = 22 + 5 = 27, which wraps to 1 = b. The space in the key stands under the space in
        // the text, and the result keeps it there.
        QTest::newRow("encrypt") << QByteArray("jcbutton4") << "hello world"
                                 << "old"
                                 << "abcde fghij"
                                 << "hello world"
                                 << "hfnos buytm"
                                 << "";
        QTest::newRow("decrypt") << QByteArray("jcbutton5") << "old"
                                 << "hfnos buytm"
                                 << "abcde fghij"
                                 << "hello world"
                                 << "hfnos buytm"
                                 << "";
        // Digits are dropped, not copied. That is no refusal: the empty result replaces "old" and
        // no message appears.
        QTest::newRow("nothing but non-letters gives an empty result, written")
            << QByteArray("jcbutton4") << "123"
            << "old"
            << "abc"
            << "123"
            << ""
            << "";
    }
    void vigenere()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, t1);
        QFETCH(QString, t2);
        QFETCH(QString, t4);
        // A null column skips the click as well as the text, which is what leaves that box's flag
        // at 1.
        if (!t1.isNull())
            enter("t1", t1);
        if (!t2.isNull())
            enter("t2", t2);
        if (!t4.isNull())
            enter("t4", t4);

        click(button.constData());

        QTEST(box("t1")->text(), "t1After");
        QTEST(box("t2")->text(), "t2After");
        QFETCH(QString, message);
        // An empty message column stands for silence, so the row demands that nothing was reported
        // at all.
        if (message.isEmpty()) {
            QVERIFY(m_notifier->messages.isEmpty());
        } else {
            QCOMPARE(m_notifier->messages.size(), 1);
            QCOMPARE(m_notifier->messages[0].text, message);
            QCOMPARE(m_notifier->messages[0].title, QStringLiteral("提示"));
        }
    }

    // A result written over a prompt leaves the flag at 1: the box cannot be
    // cleared by a click any more, and the Vigenère button reading it refuses.
    void resultOverPromptKeepsFlag()
    {
        enter("t1", QStringLiteral("abc"));
        QTest::mouseClick(child<QRadioButton>("O1"), Qt::LeftButton);
        click("jcbutton2");
        QCOMPARE(box("t2")->text(), QStringLiteral("cba"));
        // Only t1 was clicked. Writing the result into t2 changed its text but not its flag.
        QCOMPARE(tags(), QStringLiteral("011"));

        // A click clears a box only while the flag is 1 and the prompt is still showing. Here the
        // text is "cba", so both text and flag stay.
        clickBox("t2");
        QCOMPARE(box("t2")->text(), QStringLiteral("cba"));
        QCOMPARE(tag(box("t2")), QStringLiteral("1"));

        // Clearing the key box leaves t2's flag as the sole reason for the refusal that follows.
        enter("t4", QStringLiteral("abc"));
        click("jcbutton5");
        QCOMPARE(m_notifier->messages.size(), 1);
        QCOMPARE(m_notifier->messages[0].text, QStringLiteral("请输入暗文与密钥！      "));
        QCOMPARE(box("t1")->text(), QStringLiteral("abc"));
    }

    void drag_data()
    {
        // The two pictures act as handles for moving the window, while a press on the key box or
        // the note must not start a drag.
        QTest::addColumn<QByteArray>("surface");
        QTest::addColumn<bool>("drags");
        QTest::newRow("instrument") << QByteArray("Image1") << true;
        QTest::newRow("square") << QByteArray("Image2") << true;
        QTest::newRow("key box") << QByteArray("t4") << false;
        QTest::newRow("note") << QByteArray("Label3") << false;
    }
    void drag()
    {
        QFETCH(QByteArray, surface);
        QTEST(pressStartsDrag(surface), "drags");
    }

    void closeThenReopenKeepsEverything()
    {
        enter("t1", QStringLiteral("plain"));
        enter("t4", QStringLiteral("key"));
        child<QLineEdit>("t3")->setText(QStringLiteral("2"));
        QTest::mouseClick(child<QRadioButton>("O2"), Qt::LeftButton);

        // Closing only hides the window. The same object is shown again below, so m_form must
        // still be valid after this click.
        click("jcbutton1");
        QVERIFY(!m_form->isVisible());
        m_form->show();

        QCOMPARE(box("t1")->text(), QStringLiteral("plain"));
        QCOMPARE(box("t4")->text(), QStringLiteral("key"));
        QCOMPARE(box("t2")->text(), kCipherPrompt);
        // t1 and t4 were clicked clear and t2 was not. Reopening must not put the flags back to
        // "111".
        QCOMPARE(tags(), QStringLiteral("010"));
        QCOMPARE(child<QLineEdit>("t3")->text(), QStringLiteral("2"));
        QVERIFY(child<QRadioButton>("O2")->isChecked());
    }

    // Encrypting and decrypting again gives back the plaintext exactly, also
    // where the ciphertext holds a lone CR or LF that the box shows as a
    // line break.
    void simpleCiphersRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<QString>("plain");
        // The count keeps its initial 3 in all these rows. The shift turns "ab\r\ncd" into
        // "\ncdab\r", with a lone LF in front and a lone CR at the end, and a box that normalised
        // line breaks would lose the way back. The columns turn "abc\r\ndef" into "a\reb\nfcd".
        QTest::newRow("reverse, two lines") << QByteArray("O1") << "ab\r\ncd";
        QTest::newRow("shift, two lines") << QByteArray("O2") << "ab\r\ncd";
        QTest::newRow("rail, two lines") << QByteArray("O3") << "abc\r\ndef";
        QTest::newRow("rail, blank lines") << QByteArray("O3") << "a\r\n\r\nb\r\n";
    }
    void simpleCiphersRoundTrip()
    {
        QFETCH(QByteArray, option);
        QFETCH(QString, plain);
        enter("t1", plain);
        QTest::mouseClick(child<QRadioButton>(option.constData()), Qt::LeftButton);
        // The second round starts from text the form wrote itself. It also shows that the simple
        // ciphers ignore the flags, as t2 keeps its 1 throughout and is still read.
        for (int round = 0; round < 2; ++round) {
            click("jcbutton2");
            click("jcbutton3");
            QCOMPARE(box("t1")->text(), plain);
        }
        QVERIFY(m_notifier->messages.isEmpty());
    }

    // A megabyte pasted into the plaintext box goes through the reversal.
    void largePasteConverts()
    {
        // The phrase is 15 characters long, and the added 1 makes up for the division rounding
        // down: 69906 copies give 1048590 characters, just over 1 << 20 = 1048576.
        const QString text = QStringLiteral("attack at dawn ").repeated((1 << 20) / 15 + 1);
        enter("t1", text);
        QTest::mouseClick(child<QRadioButton>("O1"), Qt::LeftButton);
        click("jcbutton2");
        QString reversed = text;
        // Reversing code units equals reversing characters here because the text is plain ASCII.
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(box("t2")->text(), reversed);
    }
};

// Supplies main with an application object, which widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestForm3)
#include "tst_form3.moc"
