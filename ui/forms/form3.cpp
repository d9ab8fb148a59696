// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form3.h"

#include "jjm.h"
#include "kit/controls.h"
#include "kit/jcbutton.h"
#include "kit/tag.h"
#include "kit/textbox.h"
#include "kit/twips.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>

namespace vantrel::ui {

namespace {

// Each prompt goes both to createPromptBox and to the click handler of the same box, so both uses
// must keep sharing one constant.
const QString kPlainPrompt = QStringLiteral("明文在这里：");
const QString kCipherPrompt = QStringLiteral("暗文在这里：");
const QString kKeyPrompt = QStringLiteral("维热纳尔方阵所需密钥在这里：");

const QString kTip = QStringLiteral("提示");

// The worked example next to the square; the window's test checks that
// VigenereDecrypt really turns this key and ciphertext into this word.
const QString kExampleKey = QStringLiteral("keys");
// With a counted as 0, key letter k (10) moves c (2) to m (12), and y (24) moves d (3) to 27,
// which wraps round to b (1). Change the key, ciphertext and plain word together.
const QString kExampleCipher = QStringLiteral("msbw");
const QString kExamplePlain = QStringLiteral("code");

// The square's cells: a row-number column and a header row around 26×26
// letter cells, adding up to the picture's 333×325 pixels.
constexpr int kSquareWidth = 333;
constexpr int kSquareHeight = 325;
// 21 + 26 × 12 = 333 and 13 + 26 × 12 = 325. The assertions below stop the build if a cell size
// changes without the matching picture size.
constexpr int kNumberColumn = 21;
constexpr int kHeaderRow = 13;
constexpr int kCell = 12;
static_assert(kNumberColumn + 26 * kCell == kSquareWidth);
static_assert(kHeaderRow + 26 * kCell == kSquareHeight);

// Draws the rows of vigenereSquareRows into a pixmap, working in logical pixels throughout; the
// device pixel ratio affects only the sharpness.
QPixmap vigenereSquarePicture(qreal dpr)
{
    const QStringList rows = Form3::vigenereSquareRows();
    // The pixmap is allocated in device pixels, so a ratio of 2 gives 666×650. Setting the ratio
    // before the painter opens lets all the drawing below keep to 333×325 coordinates.
    QPixmap pm(QSize(kSquareWidth, kSquareHeight) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::white);

    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The two header bands are filled before the grid, since filling them later would paint over
    // the lines that cross them.
    p.fillRect(QRect(0, 0, kSquareWidth, kHeaderRow), QColor(226, 232, 240));
    p.fillRect(QRect(0, 0, kNumberColumn, kSquareHeight), QColor(226, 232, 240));

    p.setPen(QColor(190, 198, 210));
    // Line i is the left edge of letter column i and the top edge of letter row i. For i = 0 the
    // lines fall at x = 21 and y = 13, parting the headers from the letters.
    for (int i = 0; i <= 26; ++i) {
        const int x = kNumberColumn + i * kCell;
        const int y = kHeaderRow + i * kCell;
        p.drawLine(x, 0, x, kSquareHeight);
        p.drawLine(0, y, kSquareWidth, y);
    }

    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // If the named family is not installed, the hint steers Qt to another fixed-width font.
    font.setStyleHint(QFont::Monospace);
    // A pixel size, unlike a point size, does not grow with the screen's DPI, so the letters keep
    // fitting their 12-pixel cells.
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(QColor(40, 60, 110));
    for (int c = 0; c < 26; ++c)
        p.drawText(QRect(kNumberColumn + c * kCell, 0, kCell, kHeaderRow), Qt::AlignCenter,
                   rows[0].mid(c, 1));
    // Row 0 of the list is the header drawn above, so r starts at 1 and is also the printed row
    // number. Row 1 begins at y = 13 and row 26 at 313, ending on the bottom edge at 325.
    for (int r = 1; r <= 26; ++r) {
        const int y = kHeaderRow + (r - 1) * kCell;
        // The pen must be set again for each row, because the letters of the row before left it
        // black.
        p.setPen(QColor(40, 60, 110));
        p.drawText(QRect(0, y, kNumberColumn - 2, kCell), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(r));
        p.setPen(Qt::black);
        for (int c = 0; c < 26; ++c)
            p.drawText(QRect(kNumberColumn + c * kCell, y, kCell, kCell), Qt::AlignCenter, rows[r].mid(c, 1));
    }
    return pm;
}

QFont kaiFont()
{
    return layoutFont(QStringLiteral("楷体"), 12);
}

} // namespace

// Gives 27 strings of 26 letters: the lowercase header, then the uppercase alphabet rotated left
// by k for k = 1 to 26. Row 1 starts with B, and row 26 is the plain alphabet again. The picture
// relies on both counts when it indexes rows and columns.
QStringList Form3::vigenereSquareRows()
{
    QStringList rows;
    rows.reserve(27);
    QString header;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        header += QChar(c);
    rows << header;
    for (int k = 1; k <= 26; ++k) {
        QString row;
        // The remainder wraps the alphabet: in row 3, column 24 gives (24 + 3) % 26 = 1, the
        // letter B.
        for (int c = 0; c < 26; ++c)
            row += QChar(u'A' + (c + k) % 26);
        rows << row;
    }
    return rows;
}

// Creates the controls first, because the reading order and the click connections at the end need
// them to exist.
Form3::Form3(vantrel::Notifier &notifier, QWidget *parent)
    : FramelessWindow(9360, 8340, true, parent), m_notifier(notifier)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("密文加解密"));
    setFont(layoutFont(QStringLiteral("宋体"), 9));

    m_plainBox = createPromptBox(this, QStringLiteral("t1"), twipsRect(120, 120, 6135, 1575), kPlainPrompt,
                                 QStringLiteral("明文："));
    m_cipherBox = createPromptBox(this, QStringLiteral("t2"), twipsRect(120, 1800, 6135, 1455), kCipherPrompt,
                                  QStringLiteral("暗文："));
    m_plainBox->setAccessibleName(QStringLiteral("明文栏"));
    m_cipherBox->setAccessibleName(QStringLiteral("暗文栏"));

    addPicture(QStringLiteral("Image1"), twipsRect(6360, 360, 2925, 1665),
               QStringLiteral(":/pictures/tools/telegraph-instrument.svg"), true);

    m_reverse = createOption(this, QStringLiteral("O1"), QStringLiteral("前后倒置"),
                             twipsRect(6480, 2040, 1815, 375), kaiFont());
    m_caesarShift = createOption(this, QStringLiteral("O2"), QStringLiteral("凯撒移位"),
                                 twipsRect(6480, 2400, 1815, 375), kaiFont());
    m_railFence = createOption(this, QStringLiteral("O3"), QStringLiteral("删栏易位"),
                               twipsRect(6480, 2760, 1815, 375), kaiFont());
    // One exclusive group with nothing chosen: the user must pick a cipher.
    auto *ciphers = new QButtonGroup(this);
    // Being exclusive, the group leaves at most one button checked, so the order of the tests in
    // runSimpleCipher does not affect which cipher runs.
    for (QRadioButton *r : {m_reverse, m_caesarShift, m_railFence})
        ciphers->addButton(r);

    createLabel(this, QStringLiteral("Label1"), QStringLiteral("移位位数："),
                twipsRect(6480, 3240, 1215, 375), kaiFont());
    // The count stays text here and is handed to the shift cipher as typed; this window neither
    // parses it nor checks its range.
    m_shiftCountBox =
        createLineEdit(this, QStringLiteral("t3"), QStringLiteral("3"), twipsRect(7680, 3240, 495, 270));
    m_shiftCountBox->setAccessibleName(QStringLiteral("移位位数"));

    auto *decrypt = createActionButton(this, QStringLiteral("jcbutton3"), QStringLiteral("解密"),
                                       twipsRect(5160, 3720, 1935, 495), 15);
    auto *encrypt = createActionButton(this, QStringLiteral("jcbutton2"), QStringLiteral("加密"),
                                       twipsRect(7320, 3720, 1935, 495), 15);

    // At 15 twips to the pixel, 4995 × 4875 twips is exactly the picture's 333 × 325 pixels. The
    // picture is rendered once, for the pixel ratio in force at construction.
    auto *square = addPicture(QStringLiteral("Image2"), twipsRect(15, 3360, 4995, 4875),
                              vigenereSquarePicture(devicePixelRatioF()), false);
    square->setToolTip(QStringLiteral("热维纳尔方阵"));

    // Only the Vigenère buttons read this key; the simple ciphers ignore it.
    m_keyBox = createPromptBox(this, QStringLiteral("t4"), twipsRect(5160, 4320, 4095, 1695), kKeyPrompt,
                               QStringLiteral("密钥"));
    m_keyBox->setAccessibleName(QStringLiteral("维热纳尔方阵密钥"));
    // Each box keeps its own prompt flag.
    for (TextBox *box : {m_plainBox, m_cipherBox, m_keyBox})
        setTag(box, QStringLiteral("1"));

    auto *note = createLabel(this, QStringLiteral("Label3"), QString(), twipsRect(5160, 6240, 3975, 1335));
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // One arg call with three values fills all the markers in a single pass, so a percent sign
    // inside a value would not be taken for another marker.
    note->setText(QStringLiteral("<--------------维热纳尔方阵\r\n"
                                 "           示例：\r\n"
                                 "  密钥：%1\r\n"
                                 "  暗文：%2\r\n"
                                 " 所得明文： %3\r\n"
                                 "（密钥与暗文的个数与空格位置要对应！）\r\n")
                      .arg(kExampleKey, kExampleCipher, kExamplePlain));

    auto *vEncrypt = createActionButton(this, QStringLiteral("jcbutton4"), QStringLiteral("维热纳尔方阵加密"),
                                        twipsRect(5150, 7680, 2055, 495), 12);
    auto *vDecrypt = createActionButton(this, QStringLiteral("jcbutton5"), QStringLiteral("维热纳尔方阵解密"),
                                        twipsRect(7200, 7680, 2055, 495), 12);

    addMinimizeButton(QStringLiteral("jcbutton6"), 8505, 0, 375, 360);
    addCloseButton(QStringLiteral("jcbutton1"), 8880, 0, 375, 365);

    setReadingOrder({m_plainBox, m_cipherBox, m_reverse, m_caesarShift, m_railFence, m_shiftCountBox, decrypt,
                     encrypt, m_keyBox, vEncrypt, vDecrypt});

    connect(m_plainBox, &TextBox::clicked, this,
            [this] { clearPromptOnClick(m_plainBox, m_plainBox, kPlainPrompt); });
    connect(m_cipherBox, &TextBox::clicked, this,
            [this] { clearPromptOnClick(m_cipherBox, m_cipherBox, kCipherPrompt); });
    connect(m_keyBox, &TextBox::clicked, this,
            [this] { clearPromptOnClick(m_keyBox, m_keyBox, kKeyPrompt); });
    connect(encrypt, &JcButton::clicked, this, &Form3::Encrypt);
    connect(decrypt, &JcButton::clicked, this, &Form3::Decrypt);
    connect(vEncrypt, &JcButton::clicked, this, &Form3::VigenereEncrypt);
    connect(vDecrypt, &JcButton::clicked, this, &Form3::VigenereDecrypt);
}

void Form3::Encrypt()
{
    // Both directions share runSimpleCipher; the box order and the function pair passed here
    // decide which way the text goes.
    runSimpleCipher(m_plainBox, m_cipherBox, jjm::ShiftEncrypt, jjm::RailEncrypt,
                    QStringLiteral("请选择加密方法！"));
}

void Form3::Decrypt()
{
    // The boxes are swapped as well as the functions, so the result replaces the plain text.
    runSimpleCipher(m_cipherBox, m_plainBox, jjm::ShiftDecrypt, jjm::RailDecrypt,
                    QStringLiteral("请选择解密方法！"));
}

void Form3::VigenereEncrypt()
{
    runVigenere(m_plainBox, m_cipherBox, jjm::VigenereEncrypt, QStringLiteral("请输入明文与密钥！      "));
}

void Form3::VigenereDecrypt()
{
    // runVigenere passes the text first and the key second, while jjm::VigenereDecrypt takes the
    // key first. The lambda swaps them; since both are strings, the compiler would not catch a
    // wrong order.
    runVigenere(
        m_cipherBox, m_plainBox,
        [](QString cipher, QString key, vantrel::Notifier &notifier) {
            // The lambda owns its two strings by value, so they can be moved on without touching
            // the caller's copies.
            return jjm::VigenereDecrypt(std::move(key), std::move(cipher), notifier);
        },
        QStringLiteral("请输入暗文与密钥！      "));
}

// The simple ciphers read their box as it stands, prompt included; an empty
// result (a refusal already reported) leaves the other box alone. Reversal
// is its own inverse, so both directions share it.
void Form3::runSimpleCipher(TextBox *source, TextBox *target, TwoTextCipher shift, TextCipher rail,
                            const QString &noChoiceMessage)
{
    const QString text = source->text();
    const QString count = m_shiftCountBox->text();
    // Stays empty when no cipher is chosen, so after the message the check at the end leaves the
    // target box untouched.
    QString result;
    if (m_reverse->isChecked())
        result = jjm::ReverseText(text, m_notifier);
    else if (m_caesarShift->isChecked())
        result = shift(text, count, m_notifier);
    else if (m_railFence->isChecked())
        result = rail(text, m_notifier);
    else
        m_notifier.notify(MessageIcon::Information, kTip, noChoiceMessage);
    if (!result.isEmpty())
        target->setText(result);
}

// The Vigenère buttons insist that both boxes have been cleared of their
// prompts by a click, and then write whatever comes back, empty or not.
void Form3::runVigenere(TextBox *source, TextBox *target, TwoTextCipher cipher, const QString &refusal)
{
    const QString text = source->text();
    const QString key = m_keyBox->text();
    // One flag still set, on either the source or the key box, is enough to refuse, and the return
    // keeps the target box unchanged. The target's own flag is not looked at.
    if (tagReadsOne(source) || tagReadsOne(m_keyBox)) {
        m_notifier.notify(MessageIcon::Information, kTip, refusal);
        return;
    }
    target->setText(cipher(text, key, m_notifier));
}

} // namespace vantrel::ui
