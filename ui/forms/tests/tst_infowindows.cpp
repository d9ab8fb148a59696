// SPDX-License-Identifier: GPL-3.0-or-later
// The About box and the article window.
#include "forms/form4.h"
#include "forms/form6.h"
#include "kit/jcbutton.h"
#include "kit/textbox.h"
#include "kit/twips.h"
#include "recordingnotifier.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
// Mouse events go through the window system, so that the control under the
// pointer and the pointer grab are decided as for a real user.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

using namespace vantrel::ui;

// Checks two frameless windows, Form4 and Form6, from the outside: controls are found by object
// name and compared with fixed positions, texts and fonts, then driven with mouse and keys. Each
// test builds its own window, so no state passes between them. The drag and close tests share
// their code for both windows, with a form number in the data row choosing which one to build.
class TestInfoWindows : public QObject {
    Q_OBJECT
private slots:
    // Runs before any window exists, since the caption test measures text with the font that is
    // really used.
    void initTestCase() { installFontSubstitutes(); }

    void aboutLayout();
    void aboutCaptionShownWhole();
    void articleLayout();
    void articleText();
    void drags_data();
    void drags();
    void closeHides_data();
    void closeHides();
};

void TestInfoWindows::aboutLayout()
{
    Form4 about;
    QCOMPARE(about.objectName(), QStringLiteral("Form4"));
    QCOMPARE(about.size(), QSize(448, 337));
    auto *image = about.findChild<QLabel *>(QStringLiteral("Image1"));
    QVERIFY(image);
    QCOMPARE(image->geometry(), twipsRect(120, 120, 6150, 4860));
    // At its own size, not stretched.
    QVERIFY(!image->hasScaledContents());
    // The size is taken in device-independent pixels, so the check also holds on a screen with a
    // scale factor, where the pixmap has more physical pixels than the label has units.
    QCOMPARE(image->pixmap().deviceIndependentSize(), QSizeF(image->size()));
    auto *close = about.findChild<JcButton *>(QStringLiteral("jcbutton3"));
    QVERIFY(close);
    QCOMPARE(close->geometry(), twipsRect(6240, 0, 375, 375));
    QCOMPARE(close->text(), QStringLiteral("×"));
    // No minimize button of any name.
    for (JcButton *b : about.findChildren<JcButton *>())
        QVERIFY(b->text() != QStringLiteral("—"));
    // With the close button found above, a count of one rules out any further button, whatever its
    // caption.
    QCOMPARE(about.findChildren<JcButton *>().size(), 1);
}

void TestInfoWindows::aboutCaptionShownWhole()
{
    Form4 about;
    auto *label = about.findChild<QLabel *>(QStringLiteral("Label3"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Vantrelv4.0测试版"));
    QCOMPARE(label->pos(), QPoint(twips(4320), twips(4800)));
    // Two separate conditions: the label must lie inside the window, and its text must fit the
    // label. Either alone would let the end of the caption be cut off.
    QVERIFY(about.rect().contains(label->geometry()));
    QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
}

void TestInfoWindows::articleLayout()
{
    Form6 article;
    QCOMPARE(article.objectName(), QStringLiteral("Form6"));
    QCOMPARE(article.size(), QSize(537, 339));
    // family() returns the family that was asked for, so this holds even where the system draws
    // the text with a substitute.
    QCOMPARE(article.font().family(), QStringLiteral("宋体"));
    QCOMPARE(article.font().pointSizeF(), 12.0);
    auto *title = article.findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("摩尔斯电码简介"));
    QCOMPARE(title->geometry(), twipsRect(2520, 240, 3135, 495));
    QCOMPARE(title->font().family(), QStringLiteral("汉仪雪君体简"));
    QCOMPARE(title->font().pointSizeF(), 21.75);
    auto *text = article.findChild<TextBox *>(QStringLiteral("Text1"));
    QVERIFY(text);
    QCOMPARE(text->geometry(), twipsRect(120, 840, 7815, 4095));
    QCOMPARE(text->font().family(), QStringLiteral("宋体"));
    QCOMPARE(text->font().pointSizeF(), 10.5);
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    auto *min = article.findChild<JcButton *>(QStringLiteral("jcbutton6"));
    auto *close = article.findChild<JcButton *>(QStringLiteral("jcbutton1"));
    QVERIFY(min && close);
    QCOMPARE(min->geometry(), twipsRect(7200, 0, 375, 360));
    QCOMPARE(min->text(), QStringLiteral("—"));
    // Starts at 7200 + 375 = 7575, right where the minimize button ends.
    QCOMPARE(close->geometry(), twipsRect(7575, 0, 375, 360));
    QCOMPARE(close->text(), QStringLiteral("×"));
}

void TestInfoWindows::articleText()
{
    QFile f(QStringLiteral(":/article/article.txt"));
    // Without the resource there is nothing to compare with, so the test is skipped rather than
    // failed.
    if (!f.open(QIODevice::ReadOnly))
        QSKIP("the article is not compiled in");
    QString expected = QString::fromUtf8(f.readAll());
    // fromUtf8() may leave a byte order mark as the first character; the box is expected to show
    // the text without one.
    if (expected.startsWith(QChar(0xFEFF)))
        expected.remove(0, 1);
    Form6 article;
    article.show();
    auto *text = article.findChild<TextBox *>(QStringLiteral("Text1"));
    // With an empty article the comparison below would pass without proving anything.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(text->text(), expected);
    // It opens at its beginning and typing changes nothing.
    QCOMPARE(text->verticalScrollBar()->value(), 0);
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("abc"));
    // Typing and Delete are tried in turn: one would insert text, the other would remove the
    // character after the cursor.
    QTest::keyClick(text, Qt::Key_Delete);
    QCOMPARE(text->text(), expected);
}

void TestInfoWindows::drags_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("pressed");
    // The point to press, in window pixels. In the second row x = 435 lies to the right of the
    // picture, which ends at (120 + 6150) / 15 = 418, so the press meets the bare window.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("drags");
    QTest::newRow("about: picture") << 4 << "Image1" << QPoint(200, 150) << true;
    QTest::newRow("about: background") << 4 << "" << QPoint(435, 200) << true;
    QTest::newRow("about: close button") << 4 << "jcbutton3" << QPoint(428, 12) << false;
    QTest::newRow("article: background") << 6 << "" << QPoint(60, 30) << true;
    QTest::newRow("article: title") << 6 << "Label1" << QPoint(270, 30) << false;
    QTest::newRow("article: text") << 6 << "Text1" << QPoint(200, 200) << false;
}

void TestInfoWindows::drags()
{
    QFETCH(int, form);
    QFETCH(QString, pressed);
    QFETCH(QPoint, at);
    QFETCH(bool, drags);
    std::unique_ptr<FramelessWindow> w;
    if (form == 4)
        w = std::make_unique<Form4>();
    else
        w = std::make_unique<Form6>();
    w->move(150, 120);
    w->show();
    // The mouse events go through the window system, which needs the window to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The point lies on the control the row names (the bare window if none).
    QWidget *under = w->childAt(at);
    if (pressed.isEmpty())
        QVERIFY(!under);
    else
        QVERIFY(under && (under->objectName() == pressed || under->parentWidget()->objectName() == pressed));
    // The pointer stays where it went while the window moves under it.
    const QPoint pointer = w->mapToGlobal(at) + QPoint(-12, 33);
    QTest::mousePress(w.get(), Qt::LeftButton, {}, at);
    QTest::mouseMove(w.get(), w->mapFromGlobal(pointer));
    // Mapped anew after the move. If the window followed, the local point is the pressed one
    // again; if not, it is 12 to the left and 33 below it.
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, w->mapFromGlobal(pointer));
    // A drag moves the window by just the pointer's path: 150 - 12 = 138 and 120 + 33 = 153.
    // Otherwise it stays where it was put.
    QCOMPARE(w->pos(), drags ? QPoint(138, 153) : QPoint(150, 120));
}

void TestInfoWindows::closeHides_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("closeName");
    QTest::newRow("about") << 4 << "jcbutton3";
    QTest::newRow("article") << 6 << "jcbutton1";
}

void TestInfoWindows::closeHides()
{
    QFETCH(int, form);
    QFETCH(QString, closeName);
    std::unique_ptr<FramelessWindow> w;
    if (form == 4)
        w = std::make_unique<Form4>();
    else
        w = std::make_unique<Form6>();
    w->show();
    QTest::mouseClick(w->findChild<JcButton *>(closeName), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    // The same object is shown again after closing, so the close button must only hide the window
    // and leave it usable.
    w->showAndRaise();
    QVERIFY(w->isVisible());
}

QTEST_MAIN(TestInfoWindows)
#include "tst_infowindows.moc"
