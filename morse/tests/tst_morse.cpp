// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepieces.h"
#include "fyq.h"
#include "recordingnotifier.h"

#include "memoryguard.h"

#include <sys/resource.h>

#include <QTest>

using vantrel::Message;
using vantrel::MessageIcon;
using vantrel::RecordingNotifier;

namespace {

// The practice sender's symbols.
const QString kMiddleDot = QStringLiteral("·");
const QString kEmDash = QStringLiteral("—");

// Encodes without checking messages. The text is taken by value because TextToMorse empties its
// argument, so callers keep theirs. A refusal shows up as an empty result.
QString encode(QString text, const QString &dot = QStringLiteral("."),
               const QString &dash = QStringLiteral("-"), const QString &sep = QStringLiteral("/"),
               qint16 shortDigits = 0)
{
    vantrel::SilentNotifier quiet;
    return fyq::TextToMorse(text, dot, dash, sep, shortDigits, quiet);
}

} // namespace

// Tests the translator's codec in both directions, and the encoder that works in pieces. Most
// slots are table-driven: Qt Test calls the slot ending in _data first, then runs its partner once
// per row. A call is judged by two outputs, the returned text and the messages left in a
// RecordingNotifier: a conversion leaves none, while a refusal returns an empty text and leaves
// exactly one. Characters or codes that cannot be converted are no refusal; they appear as markers
// inside the result.
class TestMorse : public QObject {
    Q_OBJECT

private slots:
    void textToMorse_data();
    void textToMorse();
    void morseToText_data();
    void morseToText();
    void refusals_data();
    void refusals();
    void roundTrip_data();
    void roundTrip();
    void longTexts();
    void longSymbols_data();
    void longSymbols();
    void outOfMemory();
    void piecesJoinToTheWholeCode_data();
    void piecesJoinToTheWholeCode();
    void piecesOfAnEmptyText();
};

// The rows pin down these rules: a character writes its code and a space; a space or a one-unit
// separator without a code of its own is a break; a break turns the space before it into a slash.
void TestMorse::textToMorse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dot");
    QTest::addColumn<QString>("dash");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<int>("shortDigits");
    QTest::addColumn<QString>("expected");

    const QString d = QStringLiteral("."), h = QStringLiteral("-"), s = QStringLiteral("/");
    QTest::newRow("sos") << "sos" << d << h << s << 0 << "... --- ... ";
    // After the first word the output ends in "... "; the break replaces that last space, giving
    // ".../", and the next code follows directly.
    QTest::newRow("two words") << "sos sos" << d << h << s << 0 << "... --- .../... --- ... ";
    // The second space finds a slash at the end of the output, not a space, and adds nothing.
    QTest::newRow("breaks in a row leave one slash") << "a  b" << d << h << s << 0 << ".-/-... ";
    // The codec knows lower-case letters only, so a capital gets a marker, followed by a space as
    // a code would be.
    QTest::newRow("upper case has no code") << "Hi" << d << h << s << 0 << "[此字符不支持转换: H] .. ";
    QTest::newRow("SOS") << "SOS" << d << h << s << 0
                         << "[此字符不支持转换: S] [此字符不支持转换: O] [此字符不支持转换: S] ";
    // Line ends are not breaks here, unlike in the training tokenizer.
    QTest::newRow("line break is two markers")
        << "a\r\nb" << d << h << s << 0 << ".- [此字符不支持转换: \r] [此字符不支持转换: \n] -... ";
    QTest::newRow("break after marker replaces its space")
        << "# a" << d << h << s << 0 << "[此字符不支持转换: #]/.- ";
    QTest::newRow("long digits") << "0123456789" << d << h << s << 0
                                 << "----- .---- ..--- ...-- ....- ..... -.... --... ---.. ----. ";
    // Five digits get shorter codes: 0, 1, 2, 8 and 9. The digits 3 to 7 keep their five marks.
    QTest::newRow("short digits") << "0123456789" << d << h << s << 1
                                  << "- .- ..- ...-- ....- ..... -.... --... -.. -. ";
    QTest::newRow("short 10") << "10" << d << h << s << 1 << ".- - ";
    QTest::newRow("any nonzero selects short") << "9" << d << h << s << -7 << "-. ";
    // These letters have the same codes as the short 0, 1, 8 and 9. Encoding does not mind, but
    // decoding cannot tell them apart.
    QTest::newRow("short scheme keeps letter codes") << "tadn" << d << h << s << 1 << "- .- -.. -. ";
    QTest::newRow("practice symbols") << "ab c" << kMiddleDot << kEmDash << s << 0 << "·— —···/—·—· ";
    // Marks of one character run together whatever the length of their texts; spaces stand between
    // characters only.
    QTest::newRow("multi-unit symbols") << "sk"
                                        << "di"
                                        << "dah" << s << 0 << "dididi dahdidah ";
    // With no output yet there is no space to replace, so the slash is simply added.
    QTest::newRow("leading space") << " e" << d << h << s << 0 << "/. ";
    QTest::newRow("leading separator") << "/e" << d << h << s << 0 << "/. ";
    QTest::newRow("trailing break") << "e " << d << h << s << 0 << "./";
    QTest::newRow("spaces alone") << "   " << d << h << s << 0 << "/";
    // The separator decides which character counts as a break, not what is written for it.
    // Decoding this result with the same separator does not split at the slash; morseToText_data
    // has that case.
    QTest::newRow("other separator still writes slash") << "a|b" << d << h << "|" << 0 << ".-/-... ";
    QTest::newRow("slash is no break with other separator")
        << "a/b" << d << h << "|" << 0 << ".- [此字符不支持转换: /] -... ";
    // The code table is asked before the separator, so e is encoded and the space alone makes the
    // break.
    QTest::newRow("letter separator is a letter") << "a e" << d << h << "e" << 0 << ".-/. ";
    // Input is compared one code unit at a time, so a separator of two units cannot match and both
    // slashes get markers.
    QTest::newRow("multi-unit separator never matches")
        << "a//b" << d << h << "//" << 0 << ".- [此字符不支持转换: /] [此字符不支持转换: /] -... ";
    QTest::newRow("chinese separator") << "a。b" << d << h << "。" << 0 << ".-/-... ";
    // Empty symbols are accepted when encoding, although decoding refuses them: e becomes an empty
    // code and its space.
    QTest::newRow("empty dot") << "e"
                               << "" << h << s << 0 << " ";
    QTest::newRow("empty symbols") << "es"
                                   << ""
                                   << ""
                                   << "" << 0 << "  ";
    // A character outside the BMP is two code units, each its own marker.
    QTest::newRow("surrogate pair") << QString::fromUtf8("\xF0\x9F\x98\x80") << d << h << s << 0
                                    << QStringLiteral("[此字符不支持转换: ") + QChar(0xD83D)
            + QStringLiteral("] [此字符不支持转换: ") + QChar(0xDE00) + QStringLiteral("] ");
}

void TestMorse::textToMorse()
{
    QFETCH(QString, text);
    QFETCH(QString, dot);
    QFETCH(QString, dash);
    QFETCH(QString, sep);
    QFETCH(int, shortDigits);
    QFETCH(QString, expected);

    RecordingNotifier notifier;
    // A copy, because the call empties the text it is given.
    QString consumed = text;
    QCOMPARE(fyq::TextToMorse(consumed, dot, dash, sep, qint16(shortDigits), notifier), expected);
    QVERIFY(consumed.isEmpty());
    // Characters without a code are reported in the result, not to the notifier.
    QVERIFY(notifier.messages.isEmpty());
}

// The rows pin down how codes are split: a space ends a token, a separator ends a token and adds a
// space to the text, and a space is appended to the input unless it already ends in one.
void TestMorse::morseToText_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("dot");
    QTest::addColumn<QString>("dash");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<int>("shortDigits");
    QTest::addColumn<QString>("expected");

    const QString d = QStringLiteral("."), h = QStringLiteral("-"), s = QStringLiteral("/");
    QTest::newRow("two words") << "... --- .../... --- ..." << d << h << s << 0 << "sos sos";
    // The first slash closes s and adds a space; the second closes an empty token, which has no
    // letter but still adds its space.
    QTest::newRow("two separators") << "...//---" << d << h << s << 0 << "s  o";
    QTest::newRow("bad code") << "..--.." << d << h << s << 0 << "[错误电码: ..--..]";
    QTest::newRow("trailing separator") << "... ---/" << d << h << s << 0 << "so ";
    QTest::newRow("trailing space not doubled") << "... " << d << h << s << 0 << "s";
    // An empty token closed by a space writes nothing, not even a marker.
    QTest::newRow("spaces in a row are empty tokens") << "...   ---" << d << h << s << 0 << "so";
    QTest::newRow("long digits") << "----- .---- ..--- ...-- ....- ..... -.... --... ---.. ----." << d << h
                                 << s << 0 << "0123456789";
    QTest::newRow("short 1b") << ".- -..." << d << h << s << 1 << "1b";
    // With short digits, the digits are tried before the letters, so t, a, u, d and n cannot come
    // out of this scheme.
    QTest::newRow("short digits beat letters") << "- .- ..- -.. -." << d << h << s << 1 << "01289";
    QTest::newRow("long scheme letters") << "- .- ..- -.. -." << d << h << s << 0 << "taudn";
    // With another separator the slash is an ordinary character, and everything up to the space is
    // one unknown token.
    QTest::newRow("other separator does not split at slash")
        << ".-/-... " << d << h << "|" << 0 << "[错误电码: .-/-...]";
    // When the separator is itself a space, it wins over the plain space: every code closes a
    // word, the last one through the appended space.
    QTest::newRow("space separator closes every word") << "... --- ..." << d << h << " " << 0 << "s o s ";
    QTest::newRow("space separator, trailing space read once") << "... " << d << h << " " << 0 << "s ";
    // A line break does not end a token.
    QTest::newRow("line break joins tokens") << ".-\n-..." << d << h << s << 0 << "[错误电码: .-\n-...]";
    // The check for matching symbols asks for just one dot or dash anywhere in the input. It
    // passes here, and the token then fails on its own.
    QTest::newRow("one symbol anywhere is enough") << "x.x" << d << h << s << 0 << "[错误电码: x.x]";
    // With equal symbols one mark spells both e and t, and the first letter in the alphabet wins.
    // In the short scheme 0 comes before both.
    QTest::newRow("equal symbols long") << "." << d << d << s << 0 << "e";
    QTest::newRow("equal symbols short") << "." << d << d << s << 1 << "0";
    // Symbol texts that run into each other make codes coincide: with dot "a"
    // and dash "aa", "aa" spells both i and t, "aaa" a, n and s.
    QTest::newRow("coinciding codes long") << "aa aaa"
                                           << "a"
                                           << "aa" << s << 0 << "ia";
    // Dash alone is "aa", so 0 wins; dot and dash give "aaa", which is 1 and also 9, and the lower
    // digit wins.
    QTest::newRow("coinciding codes short") << "aa aaa"
                                            << "a"
                                            << "aa" << s << 1 << "01";
    QTest::newRow("practice symbols") << "·— —···/—·—·" << kMiddleDot << kEmDash << s << 0 << "ab c";
    QTest::newRow("multi-unit symbols") << "dididi dahdidah"
                                        << "di"
                                        << "dah" << s << 0 << "sk";
    // Only the separator's first code unit is removed: the rest of it starts
    // the next token.
    QTest::newRow("multi-unit separator remainder")
        << ".-//-..." << d << h << "//" << 0 << "a [错误电码: /-...]";
    // The first match leaves "//-", which matches again at once and adds a second space; the
    // remaining "/-" is an unknown token.
    QTest::newRow("overlapping separators") << ".-///-" << d << h << "//" << 0 << "a  [错误电码: /-]";
    // The separator and the first space start at the same position: the
    // separator wins and closes the word.
    QTest::newRow("separator starting with space")
        << "... / ---" << d << h << " /" << 0 << "s [错误电码: /]o";
    QTest::newRow("chinese separator") << "...。---" << d << h << "。" << 0 << "s o";
    // The space added at the end completes a separator that ends in a space.
    QTest::newRow("separator completed by the added space") << ".-/" << d << h << "/ " << 0 << "a ";
}

void TestMorse::morseToText()
{
    QFETCH(QString, code);
    QFETCH(QString, dot);
    QFETCH(QString, dash);
    QFETCH(QString, sep);
    QFETCH(int, shortDigits);
    QFETCH(QString, expected);

    RecordingNotifier notifier;
    QCOMPARE(fyq::MorseToText(code, dot, dash, sep, qint16(shortDigits), notifier), expected);
    // Unknown codes are reported in the result, so the notifier stays silent.
    QVERIFY(notifier.messages.isEmpty());
}

// The decoder's checks come in a fixed order: first the empty inputs, as a warning, then symbols
// that do not occur in the code, as information. The encoder refuses an empty text and a result
// above kMaxMorseOutput.
void TestMorse::refusals_data()
{
    QTest::addColumn<bool>("toText");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("dot");
    QTest::addColumn<QString>("dash");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    const QString d = QStringLiteral("."), h = QStringLiteral("-"), s = QStringLiteral("/");
    const int warn = int(MessageIcon::Warning), info = int(MessageIcon::Information);
    const QString missing = QStringLiteral("请输入电码与点，划，间隔符！");
    const QString mismatch = QStringLiteral("您设置的点与划与您输入的电码不搭配，请重新输入搭配好的电码！");

    QTest::newRow("empty code") << true << "" << d << h << s << warn << "错误" << missing;
    QTest::newRow("empty dot") << true << "..."
                               << "" << h << s << warn << "错误" << missing;
    QTest::newRow("empty dash") << true << "..." << d << "" << s << warn << "错误" << missing;
    QTest::newRow("empty separator") << true << "..." << d << h << "" << warn << "错误" << missing;
    // Emptiness is checked before the symbols are looked for.
    QTest::newRow("empty dot and no symbols") << true << "abc"
                                              << "" << h << s << warn << "错误" << missing;
    QTest::newRow("neither symbol") << true << "abc" << d << h << s << info << "错误" << mismatch;
    // This is what the encoder writes for a text of spaces alone. It has neither dot nor dash, so
    // it cannot be decoded back.
    QTest::newRow("spaces encoded alone") << true << "/" << d << h << s << info << "错误" << mismatch;
    QTest::newRow("empty text") << false << "" << d << h << s << info << "提示"
                                << QStringLiteral("请输入！         ");
    // Sixty fives with a dot of a million characters would need 600 MB;
    // refused before anything that large is allocated.
    QTest::newRow("result too long") << false << QString(60, QLatin1Char('5'))
                                     << QString(1000000, QLatin1Char('.')) << h << s << warn << "错误"
                                     << QStringLiteral("转换结果过长，请缩短明文或点、划符号后再试！");
}

void TestMorse::refusals()
{
    QFETCH(bool, toText);
    QFETCH(QString, input);
    QFETCH(QString, dot);
    QFETCH(QString, dash);
    QFETCH(QString, sep);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, text);

    RecordingNotifier notifier;
    // The too-long row reaches 60 * 5 * 1,000,000 code units plus spaces, above the limit of
    // 268,435,456.
    const QString result = toText ? fyq::MorseToText(input, dot, dash, sep, 0, notifier)
                                  : fyq::TextToMorse(input, dot, dash, sep, 0, notifier);
    QVERIFY(result.isEmpty());
    // Compares the whole list, so a second message would fail as well as a wrong one.
    QCOMPARE(notifier.messages, (QList<Message>{{MessageIcon(icon), title, text}}));
    if (!toText)
        QVERIFY(input.isEmpty()); // consumed even when refused
}

// The expected text is a column of its own because two rows do not return what went in: short
// digits share codes with letters, and runs of spaces shrink.
void TestMorse::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dot");
    QTest::addColumn<QString>("dash");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<int>("shortDigits");
    QTest::addColumn<QString>("expected");

    const QString all = QStringLiteral("0123456789 abcdefghijklmnopqrstuvwxyz");
    const QString d = QStringLiteral("."), h = QStringLiteral("-"), s = QStringLiteral("/");
    QTest::newRow("long scheme") << all << d << h << s << 0 << all;
    // The letters a, d, n, t and u come back as 1, 8, 9, 0 and 2, whose short codes they share.
    QTest::newRow("short scheme") << all << d << h << s << 1 << "0123456789 1bc8efghijklm9opqrs02vwxyz";
    QTest::newRow("practice symbols") << all << kMiddleDot << kEmDash << s << 0 << all;
    QTest::newRow("word symbols") << all << "dit"
                                  << "dah" << s << 0 << all;
    // The text encodes to "/.- -.../----./", so each run of spaces comes back as a single space,
    // at both ends too.
    QTest::newRow("runs of spaces collapse") << "  ab   9  " << d << h << s << 0 << " ab 9 ";
}

void TestMorse::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, dot);
    QFETCH(QString, dash);
    QFETCH(QString, sep);
    QFETCH(int, shortDigits);
    QFETCH(QString, expected);

    RecordingNotifier notifier;
    // Messages from encoding are not recorded here, but a refusal would still be noticed: it gives
    // an empty code, which the decoder refuses with a message.
    const QString code = encode(text, dot, dash, sep, qint16(shortDigits));
    QCOMPARE(fyq::MorseToText(code, dot, dash, sep, qint16(shortDigits), notifier), expected);
    QVERIFY(notifier.messages.isEmpty());
}

// Well past 32,767 code units: the same rules, nothing cut or refused.
void TestMorse::longTexts()
{
    const QString words = QStringLiteral("sos 73 qrz ").repeated(5000);
    const QString code = encode(words);
    // One repeat of 11 characters encodes to 12 + 12 + 14 = 38 code units, its three slashes
    // included. The count shows that nothing was dropped between the repeats.
    QCOMPARE(code.size(), qsizetype(5000) * 38);
    QCOMPARE(code.left(38), QStringLiteral("... --- .../--... ...--/--.- .-. --../"));

    RecordingNotifier notifier;
    // The code ends in a slash, which restores the last space of the text.
    QCOMPARE(fyq::MorseToText(code, ".", "-", "/", 0, notifier), words);

    // One token of more than 32,767 code units comes back whole in its marker.
    const QString huge = QString(40000, QLatin1Char('.'));
    QCOMPARE(fyq::MorseToText(huge, ".", "-", "/", 0, notifier),
             QStringLiteral("[错误电码: ") + huge + QLatin1Char(']'));
    QVERIFY(notifier.messages.isEmpty());
}

namespace {
// The highest resident memory of the process so far, which Linux reports in KiB. It never falls,
// so the difference of two readings is growth beyond the earlier peak, not the memory in use at
// the time.
qint64 peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

// Symbols of ten million code units: what a call costs must follow from the
// codes it writes or reads, not from all 36 codes spelled out (gigabytes).
void TestMorse::longSymbols_data()
{
    QTest::addColumn<bool>("toText");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("dot");
    QTest::addColumn<QString>("dash");
    QTest::addColumn<int>("shortDigits");
    QTest::addColumn<QString>("expected");

    // 20 MB of memory, at two bytes per code unit.
    const QString x = QString(10'000'000, QLatin1Char('x'));
    const QString y = QString(10'000'000, QLatin1Char('y'));
    // Three codes of ten million units and their spaces stay well below kMaxMorseOutput, so the
    // row tests cost and not the refusal.
    QTest::newRow("encode") << false << "et e" << x << y << 0 << x + " " + y + "/" + x + " ";
    QTest::newRow("decode") << true << x + " " + y + "/" + x << x << y << 0 << "et e";
    // As long as the code of e and different in the last unit only, so neither the length nor an
    // early mismatch can rule it out.
    const QString almostX = x.first(9'999'999) + "z";
    QTest::newRow("decode a bad token of a code's length")
        << true << x + " " + almostX << x << y << 0 << "e[错误电码: " + almostX + "]";
    // All marks look alike here, so a single mark fits several codes; the same order of preference
    // must hold as with short symbols.
    QTest::newRow("equal symbols, long scheme") << true << x << x << x << 0 << "e";
    QTest::newRow("equal symbols, short scheme") << true << x << x << x << 1 << "0";
    // The short 9 is a dash and a dot, hence y before x.
    QTest::newRow("short digit") << false << "9" << x << y << 1 << y + x + " ";
}

void TestMorse::longSymbols()
{
    QFETCH(bool, toText);
    QFETCH(QString, input);
    QFETCH(QString, dot);
    QFETCH(QString, dash);
    QFETCH(int, shortDigits);
    QFETCH(QString, expected);

    // Read after the row has been fetched, so that the inputs themselves are already counted.
    const qint64 before = peakResidentKiB();
    RecordingNotifier notifier;
    const QString result = toText ? fyq::MorseToText(input, dot, dash, "/", qint16(shortDigits), notifier)
                                  : fyq::TextToMorse(input, dot, dash, "/", qint16(shortDigits), notifier);
    // From KiB to MiB.
    const qint64 grownMiB = (peakResidentKiB() - before) / 1024;
    QCOMPARE(result, expected);
    QVERIFY(notifier.messages.isEmpty());
    // The result and the inputs are tens of megabytes; spelling every code
    // would be gigabytes.
    QVERIFY2(grownMiB < 1024, qPrintable(QString::number(grownMiB) + " MiB"));
}

// Running out of memory is a refusal like any other, in both directions.
void TestMorse::outOfMemory()
{
    // Both directions must report the same warning, with the shared text for running out of
    // memory.
    const Message message{MessageIcon::Warning, "错误", vantrel::outOfMemoryMessage()};
    {
        RecordingNotifier notifier;
        QString text = "sos";
        // Lives until the end of the block, so the decoding case below starts with a failure of
        // its own.
        vantrel::InjectedAllocationFailure failure;
        QCOMPARE(fyq::TextToMorse(text, ".", "-", "/", 0, notifier), QString());
        // The text is consumed on this refusal too, as on the others.
        QVERIFY(text.isEmpty());
        QCOMPARE(notifier.messages, QList<Message>{message});
    }
    {
        RecordingNotifier notifier;
        vantrel::InjectedAllocationFailure failure;
        QCOMPARE(fyq::MorseToText("...", ".", "-", "/", 0, notifier), QString());
        QCOMPARE(notifier.messages, QList<Message>{message});
        // Only the one injected failure: the next call works.
        QCOMPARE(fyq::MorseToText("...", ".", "-", "/", 0, notifier), "s");
    }
}

// A text cut into pieces must encode to exactly what the whole text does, at
// every cut: word breaks straddling a cut, separators that are letters, long
// separators, empty symbols and characters without a code.
void TestMorse::piecesJoinToTheWholeCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dot");
    QTest::addColumn<QString>("separator");

    // Spaces and separators are mixed in one run, which must stay a single slash wherever it is
    // cut.
    QTest::newRow("words and runs of breaks") << "  sos  e t/ /a1 9 /"
                                              << "."
                                              << "/";
    QTest::newRow("sender's symbols, no-code markers") << "ab Cd 中 e/"
                                                       << "·"
                                                       << "/";
    // The letter's code takes precedence over the separator, so a is never a break here, not even
    // at the start of a piece.
    QTest::newRow("separator is a letter") << "aa a b  a"
                                           << "."
                                           << "a";
    QTest::newRow("separator is a space") << "e  e "
                                          << "."
                                          << " ";
    // The two units never match as a separator. Each gets its own marker, whether or not a cut
    // falls between them.
    QTest::newRow("two-unit separator") << "e||e | e||"
                                        << "."
                                        << "||";
    // With an empty dot the code of e is just its space, so a break may have to replace a space
    // that is the whole output of the piece before it.
    QTest::newRow("empty separator and dot") << "ee  te "
                                             << ""
                                             << "";
    // The whole text gives one slash. Pieces encoded independently, one unit each, would give
    // seven.
    QTest::newRow("only breaks") << "  / /  "
                                 << "."
                                 << "/";

    // Random texts over an alphabet that makes every rule fire.
    const QString alphabet = QStringLiteral("esto1  //X中|");
    // A fixed start value, so the same texts are made on every run and a failing row can be
    // repeated.
    quint32 state = 7;
    for (int row = 0; row < 20; ++row) {
        QString text;
        // Lengths run from 1 to 134 code units.
        for (int i = 0; i < 1 + row * 7; ++i) {
            // Unsigned arithmetic wraps around at 32 bits, which is well defined and wanted here.
            state = state * 1664525u + 1013904223u;
            // Uses the upper half of the state, as the low bits of such a generator repeat after
            // short periods. The remainder keeps the index inside the alphabet.
            text += alphabet[qsizetype((state >> 16) % quint32(alphabet.size()))];
        }
        // Odd rows break at the slash and even rows at the bar; the other of the two then has no
        // code and gets a marker.
        QTest::addRow("random %d", row) << text << "." << (row % 2 ? "/" : "|");
    }
}

// The result for the whole text is the reference. The same text is then encoded with several piece
// lengths, and what the callback receives, joined in order, must equal it.
void TestMorse::piecesJoinToTheWholeCode()
{
    QFETCH(QString, text);
    QFETCH(QString, dot);
    QFETCH(QString, separator);

    const QString whole = encode(text, dot, "-", separator);
    // 4096 is longer than any row, so it covers the case of a single piece.
    for (const qsizetype pieceLength : {1, 2, 3, 5, 4096}) {
        RecordingNotifier notifier;
        QString joined;
        int pieces = 0;
        const qint64 handed = vantrel::morse::encodeInPieces(
            text, dot, "-", separator, 0, notifier,
            [&](const QString &code) {
                joined += code;
                ++pieces;
            },
            pieceLength);
        QCOMPARE(joined, whole);
        // The return value counts the code units handed to the callback, not the characters read.
        QCOMPARE(handed, whole.size());
        QVERIFY(notifier.messages.isEmpty());
        // Proves that the text was really cut, since encoding it in one go would pass the other
        // checks. Short texts are left out because they may yield a single piece of output: the
        // row of breaks alone has 7 units and gives one slash.
        if (pieceLength == 1 && text.size() > 8)
            QVERIFY(pieces > 1);
    }
}

// An empty text is refused as by TextToMorse, with the same message. The callback is not called
// and the count is 0, so a caller never receives an empty piece for it.
void TestMorse::piecesOfAnEmptyText()
{
    RecordingNotifier notifier;
    bool taken = false;
    QCOMPARE(vantrel::morse::encodeInPieces(QStringView(), ".", "-", "/", 0, notifier,
                                            [&](const QString &) { taken = true; }),
             0);
    QVERIFY(!taken);
    // The count is checked before front(), which needs a list that is not empty.
    QCOMPARE(notifier.messages.size(), 1);
    QCOMPARE(notifier.messages.front().text, QStringLiteral("请输入！         "));
}

// Runs the slots with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestMorse)
#include "tst_morse.moc"
