// SPDX-License-Identifier: GPL-3.0-or-later
#include "jjm.h"
#include "recordingnotifier.h"

#include "memoryguard.h"

#include <QTest>

#include <functional>

using vantrel::Message;
using vantrel::MessageIcon;
using vantrel::RecordingNotifier;

using Operation = std::function<QString(vantrel::Notifier &)>;
// Lets QTest::addColumn<Operation>() and QFETCH carry a std::function through QVariant. It stands
// outside the anonymous namespace because the macro specializes a Qt template at global scope, and
// it has to come before the first use of Operation as a column.
Q_DECLARE_METATYPE(Operation)

namespace {

// A text with letters, digits, capitals, punctuation, CJK and a line break.
const QString kMixed = QStringLiteral("abcdefghijklmnopqrstuvwxyz 0123456789 ABC,.!? 摩尔斯\r\n");

} // namespace

// Qt Test runs the private slots as tests and pairs them by name: a slot ending in _data fills a
// table, and the slot without that suffix then runs once per row. Renaming one of a pair without
// the other leaves the test without its rows. railDecryptOfEmptyIsSilent, roundTrips and longTexts
// have no table and run once.
class TestCiphers : public QObject {
    Q_OBJECT

private slots:
    void reverse_data();
    void reverse();
    void shift_data();
    void shift();
    void rail_data();
    void rail();
    void vigenereEncrypt_data();
    void vigenereEncrypt();
    void vigenereDecrypt_data();
    void vigenereDecrypt();
    void refusals_data();
    void refusals();
    void railDecryptOfEmptyIsSilent();
    void roundTrips();
    void longTexts();
    void outOfMemory_data();
    void outOfMemory();
};

// Narrow literals streamed into a QString column are read as UTF-8, so the Chinese rows depend on
// this source being saved that way. The last row shows that a CR LF pair gets no special
// treatment: it comes out as LF CR, like any two other code units.
void TestCiphers::reverse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << "a"
                         << "a";
    QTest::newRow("letters") << "abc"
                             << "cba";
    QTest::newRow("mixed") << "摩尔 a\r\n"
                           << "\n\ra 尔摩";
}

// The empty message list matters as much as the text: a cipher that succeeds must not notify at
// all.
void TestCiphers::reverse()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    RecordingNotifier notifier;
    QCOMPARE(jjm::ReverseText(text, notifier), expected);
    QVERIFY(notifier.messages.isEmpty());
}

// Both result columns start from the same text, so "decrypted" is not the reverse of "encrypted"
// in the same row. With count 3, "abcde" encrypts to "de" + "abc" (sliced(3), then first(3)) and
// decrypts to "cde" + "ab" (last(3), then first(2)).
void TestCiphers::shift_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("encrypted");
    QTest::addColumn<QString>("decrypted");

    const QString t = QStringLiteral("abcde");
    QTest::newRow("default 3") << t << "3"
                               << "deabc"
                               << "cdeab";
    QTest::newRow("1") << t << "1"
                       << "bcdea"
                       << "eabcd";
    QTest::newRow("blanks around") << t << "  3\t"
                                   << "deabc"
                                   << "cdeab";
    QTest::newRow("plus sign") << t << "+3"
                               << "deabc"
                               << "cdeab";
    QTest::newRow("exponent") << t << "0.3e1"
                              << "deabc"
                              << "cdeab";
    // 2.5 is rounded to 3, hence the same results as the row for "3".
    QTest::newRow("half rounds up") << t << "2.5"
                                    << "deabc"
                                    << "cdeab";
    // 2.49 is rounded to 2. In a text of five, moving left by 2 equals moving right by 3, so the
    // two results are those of count 3 exchanged.
    QTest::newRow("below half rounds down") << t << "2.49"
                                            << "cdeab"
                                            << "deabc";
    QTest::newRow("zero") << t << "0" << t << t;
    QTest::newRow("minus zero point four") << t << "-0.4" << t << t;
    // A turn by the full length would give the text back anyway; the test for a count at or above
    // the length returns it before any slicing.
    QTest::newRow("exactly the length") << t << "5" << t << t;
    QTest::newRow("above the length") << t << "6" << t << t;
    QTest::newRow("negative") << t << "-2" << t << t;
    // -0.5 becomes -1, a negative count, and so the text stays as it is.
    QTest::newRow("negative half rounds away") << t << "-0.5" << t << t;
    // Counts that only fit 64 bits or nothing at all; truncated to 32 bits
    // 4294967299 would become 3.
    QTest::newRow("2^32 + 3") << t << "4294967299" << t << t;
    QTest::newRow("beyond 64 bits") << t << "99999999999999999999999" << t << t;
    QTest::newRow("negative beyond 64 bits") << t << "-99999999999999999999999" << t << t;
    // A number too large for a double still counts as a number: it leaves the text alone and sends
    // no message. The word "inf" is refused instead, see refusals_data().
    QTest::newRow("infinite") << t << "1e999" << t << t;
    QTest::newRow("minus infinite") << t << "-1e999" << t << t;
    // Too small for a double is likewise accepted and read as 0, not reported as a bad count.
    QTest::newRow("underflows to zero") << t << "1e-999" << t << t;
    QTest::newRow("one character") << "x"
                                   << "1"
                                   << "x"
                                   << "x";
    QTest::newRow("moves characters, never alters") << "摩尔 A\n"
                                                    << "2"
                                                    << " A\n摩尔"
                                                    << "A\n摩尔 ";
}

void TestCiphers::shift()
{
    QFETCH(QString, text);
    QFETCH(QString, count);
    QFETCH(QString, encrypted);
    QFETCH(QString, decrypted);
    RecordingNotifier notifier;
    QCOMPARE(jjm::ShiftEncrypt(text, count, notifier), encrypted);
    QCOMPARE(jjm::ShiftDecrypt(text, count, notifier), decrypted);
    QVERIFY(notifier.messages.isEmpty());
}

// Encryption splits the text in two, the first half taking the extra character, and deals from
// both halves in turn. For "abcde" the second half starts at (5 + 1) / 2 = 3, which gives a d, b e
// and then c alone: "adbec".
void TestCiphers::rail_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("cipher");
    QTest::newRow("one") << "a"
                         << "a";
    QTest::newRow("two") << "ab"
                         << "ab";
    QTest::newRow("three") << "abc"
                           << "acb";
    QTest::newRow("odd") << "abcde"
                         << "adbec";
    QTest::newRow("even") << "abcdef"
                          << "adbecf";
    QTest::newRow("mixed") << "摩尔 斯\r\n"
                           << "摩斯尔\r \n";
}

void TestCiphers::rail()
{
    QFETCH(QString, plain);
    QFETCH(QString, cipher);
    RecordingNotifier notifier;
    QCOMPARE(jjm::RailEncrypt(plain, notifier), cipher);
    // Decryption gathers the even positions and then the odd ones: "adbec" gives "abc" and then
    // "de". An odd length needs no special case, since the even positions are then one more.
    QCOMPARE(jjm::RailDecrypt(cipher, notifier), plain);
    QVERIFY(notifier.messages.isEmpty());
}

// Letters count from 1, and the result is text + key - 1, less 26 when above 26. So "a" under "l"
// is 1 + 12 - 1 = 12, "l", and "y" under "c" is 25 + 3 - 1 = 27, which wraps to 1, "a". A letter
// without a key letter at its own position is dropped, so the result can be shorter than the
// plaintext.
void TestCiphers::vigenereEncrypt_data()
{
    QTest::addColumn<QString>("plaintext");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("classic") << "attackatdawn"
                             << "lemonlemonle"
                             << "lxfopvefrnhr";
    QTest::newRow("key a leaves letters") << "xyz"
                                          << "aaa"
                                          << "xyz";
    QTest::newRow("key z moves one back") << "abc"
                                          << "zzz"
                                          << "zab";
    QTest::newRow("wraps past z") << "y"
                                  << "c"
                                  << "a";
    QTest::newRow("key is not repeated") << "abcd"
                                         << "bb"
                                         << "bc";
    // Pairing goes by position, spaces included: "b" at position 2 meets "d", not "c", and 2 + 4 -
    // 1 = 5 gives "e".
    QTest::newRow("space uses up a key character") << "a b"
                                                   << "bcd"
                                                   << "b e";
    // The space check comes before the key lookup, so "b" is dropped for want of a key letter
    // while the two spaces after it are kept.
    QTest::newRow("spaces beyond the key stay") << "ab  "
                                                << "a"
                                                << "a  ";
    QTest::newRow("key space pairs with nothing") << "ab"
                                                  << " b"
                                                  << "c";
    QTest::newRow("capital plaintext") << "Ab"
                                       << "bb"
                                       << "c";
    QTest::newRow("capital key") << "ab"
                                 << "Bb"
                                 << "c";
    // Both inputs are non-empty, so this is no refusal: the result is empty because nothing
    // paired, and the user is told nothing.
    QTest::newRow("no letters, no message") << "12!摩"
                                            << "abcd"
                                            << "";
}

void TestCiphers::vigenereEncrypt()
{
    QFETCH(QString, plaintext);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    RecordingNotifier notifier;
    QCOMPARE(jjm::VigenereEncrypt(plaintext, key, notifier), expected);
    QVERIFY(notifier.messages.isEmpty());
}

// The key comes first here, the reverse of VigenereEncrypt; both parameters are QString, so the
// compiler does not notice an exchange. The loop runs over the key, which decides both the length
// read and where spaces go. The result is ciphertext - key + 1, plus 26 when the ciphertext letter
// is the lower: "a" under "c" is 1 - 3 + 27 = 25, "y".
void TestCiphers::vigenereDecrypt_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("ciphertext");
    QTest::addColumn<QString>("expected");
    QTest::newRow("classic") << "lemonlemonle"
                             << "lxfopvefrnhr"
                             << "attackatdawn";
    QTest::newRow("key z moves one on") << "zzz"
                                        << "zab"
                                        << "abc";
    QTest::newRow("wraps before a") << "c"
                                    << "a"
                                    << "y";
    QTest::newRow("ciphertext cut at key length") << "bb"
                                                  << "bcde"
                                                  << "ab";
    // Only the first key letter has a partner: 3 - 2 + 1 = 2, "b". The later key letters are
    // dropped, but the key's spaces still reach the result.
    QTest::newRow("key spaces beyond ciphertext") << "b b b"
                                                  << "c"
                                                  << "b  ";
    // A space in the ciphertext is not copied, unlike one in the key: it has letter number 0, so
    // the "a" above it yields nothing.
    QTest::newRow("ciphertext space yields nothing") << "ab"
                                                     << " b"
                                                     << "a";
    QTest::newRow("capital ciphertext") << "bb"
                                        << "Cc"
                                        << "b";
    QTest::newRow("capital key") << "Bb"
                                 << "cc"
                                 << "b";
}

void TestCiphers::vigenereDecrypt()
{
    QFETCH(QString, key);
    QFETCH(QString, ciphertext);
    QFETCH(QString, expected);
    RecordingNotifier notifier;
    QCOMPARE(jjm::VigenereDecrypt(key, ciphertext, notifier), expected);
    QVERIFY(notifier.messages.isEmpty());
}

void TestCiphers::refusals_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // These texts repeat the ones in jjm.cpp, where they are out of reach of the tests. They are
    // compared whole, trailing blanks included, so a change of wording there has to be made here
    // too.
    const QString hint = QStringLiteral("提示"), error = QStringLiteral("错误");
    const QString enter6 = QStringLiteral("请输入！      ");
    const QString noCount = QStringLiteral("请输入移动位数！");
    using N = vantrel::Notifier;

    QTest::newRow("reverse empty") << Operation([](N &n) { return jjm::ReverseText("", n); }) << error
                                   << QStringLiteral("请输入！              ");
    // The count is looked at only for a non-empty text.
    QTest::newRow("shift-encrypt empty, bad count")
        << Operation([](N &n) { return jjm::ShiftEncrypt("", "x", n); }) << hint << enter6;
    QTest::newRow("shift-decrypt empty, bad count")
        << Operation([](N &n) { return jjm::ShiftDecrypt("", "x", n); }) << hint << enter6;
    QTest::newRow("shift-encrypt letters")
        << Operation([](N &n) { return jjm::ShiftEncrypt("abc", "abc", n); }) << error << noCount;
    QTest::newRow("shift-decrypt empty count")
        << Operation([](N &n) { return jjm::ShiftDecrypt("abc", "", n); }) << error << noCount;
    QTest::newRow("shift-encrypt blanks only")
        << Operation([](N &n) { return jjm::ShiftEncrypt("abc", "  ", n); }) << error << noCount;
    // The count has to be a decimal number as a whole; the leading "0" of "0x2" is not taken as a
    // count of 0.
    QTest::newRow("shift-encrypt hexadecimal")
        << Operation([](N &n) { return jjm::ShiftEncrypt("abc", "0x2", n); }) << error << noCount;
    QTest::newRow("shift-decrypt thousands")
        << Operation([](N &n) { return jjm::ShiftDecrypt("abc", "1,0", n); }) << error << noCount;
    QTest::newRow("shift-decrypt inf")
        << Operation([](N &n) { return jjm::ShiftDecrypt("abc", "inf", n); }) << error << noCount;
    QTest::newRow("rail-encrypt empty")
        << Operation([](N &n) { return jjm::RailEncrypt("", n); }) << hint << enter6;
    QTest::newRow("vigenere-encrypt empty plaintext")
        << Operation([](N &n) { return jjm::VigenereEncrypt("", "key", n); }) << hint
        << QStringLiteral("请输入密文与密钥！      ");
    QTest::newRow("vigenere-encrypt empty key")
        << Operation([](N &n) { return jjm::VigenereEncrypt("abc", "", n); }) << hint
        << QStringLiteral("请输入密文与密钥！      ");
    QTest::newRow("vigenere-decrypt empty key")
        << Operation([](N &n) { return jjm::VigenereDecrypt("", "abc", n); }) << hint << enter6;
    QTest::newRow("vigenere-decrypt empty ciphertext")
        << Operation([](N &n) { return jjm::VigenereDecrypt("key", "", n); }) << hint << enter6;
}

void TestCiphers::refusals()
{
    QFETCH(Operation, operation);
    QFETCH(QString, title);
    QFETCH(QString, text);
    RecordingNotifier notifier;
    QCOMPARE(operation(notifier), QString());
    // Comparing the whole list also proves that the refusal is told exactly once. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(notifier.messages, (QList<Message>{{MessageIcon::Information, title, text}}));
}

// RailDecrypt is the one operation that does not refuse an empty text: its loops simply run zero
// times, and its notifier goes unused.
void TestCiphers::railDecryptOfEmptyIsSilent()
{
    RecordingNotifier notifier;
    QCOMPARE(jjm::RailDecrypt(QString(), notifier), QString());
    QVERIFY(notifier.messages.isEmpty());
}

// Every cipher over the whole alphabet and beyond: each decryption undoes its
// encryption wherever the rules promise it.
void TestCiphers::roundTrips()
{
    vantrel::SilentNotifier quiet;
    // Starts at 1 because the empty text is refused by two of these ciphers. Taking prefixes of
    // all lengths gives the rail cipher both odd and even splits.
    for (qsizetype length = 1; length <= kMixed.size(); ++length) {
        const QString text = kMixed.first(length);
        QCOMPARE(jjm::ReverseText(jjm::ReverseText(text, quiet), quiet), text);
        QCOMPARE(jjm::RailDecrypt(jjm::RailEncrypt(text, quiet), quiet), text);
        for (qsizetype n = 0; n <= length; ++n) {
            const QString count = QString::number(n);
            const QString shifted = jjm::ShiftEncrypt(text, count, quiet);
            QCOMPARE(jjm::ShiftDecrypt(shifted, count, quiet), text);
            // The round trip alone would also pass if both directions were exchanged; this pins
            // encryption to moving the first n characters to the end.
            QCOMPARE(shifted.first(length - n), text.sliced(n));
        }
    }

    // Every plaintext letter under every key letter.
    QString plain, key;
    for (char k = 'a'; k <= 'z'; ++k) {
        plain += QStringLiteral("abcdefghijklmnopqrstuvwxyz ");
        // The key has its space exactly where the plaintext has one. Decryption copies spaces from
        // the key, so a letter in that place would lose the space.
        key += QString(26, QLatin1Char(k)) + QLatin1Char(' ');
    }
    const QString cipher = jjm::VigenereEncrypt(plain, key, quiet);
    // Equal sizes show that no letter was dropped, without which the round trip below could not
    // hold.
    QCOMPARE(cipher.size(), plain.size());
    QCOMPARE(jjm::VigenereDecrypt(key, cipher, quiet), plain);
    // Letters stay letters and spaces stay in place.
    for (qsizetype i = 0; i < plain.size(); ++i)
        QCOMPARE(cipher.at(i) == QLatin1Char(' '), plain.at(i) == QLatin1Char(' '));
}

// Past 32,767 code units every operation follows the same rules.
void TestCiphers::longTexts()
{
    vantrel::SilentNotifier quiet;
    // Two halves make 40,000 code units, above the limit of a signed 16-bit integer.
    const qsizetype half = 20000;
    const QString as(half, QLatin1Char('a')), bs(half, QLatin1Char('b'));

    QCOMPARE(jjm::ReverseText(as + bs, quiet), bs + as);
    QCOMPARE(jjm::ShiftEncrypt(as + bs, QString::number(half), quiet), bs + as);
    // Of 40,001 characters the last 32,769 start at position 7,232. They hold 20,000 - 7,232 =
    // 12,768 a's, all the b's and the c; the first 7,232 a's follow.
    QCOMPARE(jjm::ShiftDecrypt(as + bs + QStringLiteral("c"), QStringLiteral("32769"), quiet),
             QString(12768, QLatin1Char('a')) + bs + QStringLiteral("c") + QString(7232, QLatin1Char('a')));
    // 20,001 is one above this text's length, so the text comes back unchanged.
    QCOMPARE(jjm::ShiftDecrypt(as, QString::number(half + 1), quiet), as);
    const QString interleaved = QStringLiteral("ab").repeated(half);
    QCOMPARE(jjm::RailEncrypt(as + bs, quiet), interleaved);
    QCOMPARE(jjm::RailDecrypt(interleaved, quiet), as + bs);
    QCOMPARE(jjm::VigenereEncrypt(as + as, bs + bs, quiet), bs + bs);
    QCOMPARE(jjm::VigenereDecrypt(bs + bs, bs + bs, quiet), as + as);
}

// The inputs are ones the ciphers accept, so no ordinary refusal can come first and stand in for
// the memory message.
void TestCiphers::outOfMemory_data()
{
    using N = vantrel::Notifier;
    QTest::addColumn<Operation>("operation");
    QTest::newRow("reverse") << Operation([](N &n) { return jjm::ReverseText("ab", n); });
    QTest::newRow("shift-encrypt") << Operation([](N &n) { return jjm::ShiftEncrypt("ab", "1", n); });
    QTest::newRow("shift-decrypt") << Operation([](N &n) { return jjm::ShiftDecrypt("ab", "1", n); });
    QTest::newRow("rail-encrypt") << Operation([](N &n) { return jjm::RailEncrypt("ab", n); });
    QTest::newRow("rail-decrypt") << Operation([](N &n) { return jjm::RailDecrypt("ab", n); });
    QTest::newRow("vigenere-encrypt") << Operation([](N &n) { return jjm::VigenereEncrypt("ab", "cd", n); });
    QTest::newRow("vigenere-decrypt") << Operation([](N &n) { return jjm::VigenereDecrypt("cd", "ab", n); });
}

// Running out of memory is a refusal with its own message, never an abort.
void TestCiphers::outOfMemory()
{
    QFETCH(Operation, operation);
    RecordingNotifier notifier;
    // Declared last, so that the row's data and the notifier are set up before the failure is.
    vantrel::InjectedAllocationFailure failure;
    QCOMPARE(operation(notifier), QString());
    // The icon is Warning here, while the refusals over bad input use Information.
    QCOMPARE(notifier.messages,
             (QList<Message>{Message{MessageIcon::Warning, "错误", vantrel::outOfMemoryMessage()}}));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCiphers)
#include "tst_ciphers.moc"
