// SPDX-License-Identifier: GPL-3.0-or-later
// The window kit shared by every window: layout units, fonts, the skinned
// button, the borderless window, the text box and the message box.
#include "kit/appexit.h"
#include "kit/framelesswindow.h"
#include "kit/jcbutton.h"
#include "kit/messageboxnotifier.h"
#include "kit/tag.h"
#include "kit/textbox.h"
#include "kit/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTimer>
// Mouse events go through the window system, so that the control under the
// pointer and the pointer grab are decided as for a real user.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

using namespace vantrel::ui;

namespace {

// A fixed window with one extra drag surface and three controls that must
// never start a drag.
struct DragFixture {
    // Members are built in the order declared, so the window exists before the controls name it as
    // their parent. The window owns and deletes them; the pointers here are just handles. In
    // pixels it is 400 by 300.
    FramelessWindow window{6000, 4500};
    QLabel *picture = new QLabel(&window);
    TextBox *box = new TextBox(&window);
    JcButton *button = new JcButton(QStringLiteral("确定"), &window);
    QLabel *caption = new QLabel(QStringLiteral("标签"), &window);

    DragFixture()
    {
        picture->setGeometry(10, 10, 100, 80);
        box->setGeometry(150, 10, 150, 100);
        button->setGeometry(150, 150, 80, 25);
        caption->setGeometry(10, 150, 100, 20);
        // Of the three controls besides the picture, none is registered, so presses on them must
        // leave the window where it is. The rectangles leave free background at (300, 250) and
        // (40, 200), which the drag rows press.
        window.addDragSurface(picture);
        window.move(200, 150);
        window.show();
    }
};

// Paints the widget over a known colour, so that a test can tell painted pixels from untouched
// ones. The widget need not be shown for this.
QImage renderOn(QWidget *w, QColor background)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(background);
    // DrawChildren without DrawWindowBackground keeps Qt from filling the widget's area with its
    // own background first; with that flag the given colour would be covered even where the button
    // paints nothing.
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

} // namespace

// Qt Test runs the private slots in the order declared, after initTestCase. A slot with a _data
// partner runs once for each row that partner adds, and QFETCH reads the row's columns by name and
// type. Each slot builds its own windows and controls, but font substitutes, translators, the
// clipboard and exit hooks belong to the process and carry over from one slot to the next.
class TestShell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void twipsToPixels_data();
    void twipsToPixels();
    void fontSubstitutes_data();
    void fontSubstitutes();

    void buttonClicks_data();
    void buttonClicks();
    void buttonIgnoresReleaseOutsideAndDisabled();
    void flatButtonDrawsOnlyWhenLit_data();
    void flatButtonDrawsOnlyWhenLit();
    void flatButtonHoverColour();
    void schemeThreeFollowsBackColor();
    void themedButtonDrawsAFrame();
    void pictureShownOnFlatButton();

    void windowShape();
    void dragBySurface_data();
    void dragBySurface();
    void dragContinuesOutsideSurfaceAndStopsOnRelease();
    void noDragFrom_data();
    void noDragFrom();
    void backgroundDragCanBeOff();
    void titleButtons();
    void minimizeAndRestore();
    void closeHidesAndKeepsState();
    void centreOnScreen();

    void textBoxLineBreaks_data();
    void textBoxLineBreaks();
    void textBoxEditedReadsCrLf_data();
    void textBoxEditedReadsCrLf();
    void textBoxReportsClicks_data();
    void textBoxReportsClicks();
    void textBoxReadableLatin();
    void promptRule_data();
    void promptRule();
    void largeTextRoundTrips();
    void unbrokenRunWrapsAnywhere_data();
    void unbrokenRunWrapsAnywhere();

    void longLineEdits_data();
    void longLineEdits();
    void messageBox_data();
    void messageBox();

    void messageBoxOverItsWindow();
    void exitRunsHooksInOrder();
};

void TestShell::initTestCase()
{
    // Must come before the slots that ask for a layout font, since the substitutes apply to the
    // whole process and fontSubstitutes checks the faces they lead to.
    installFontSubstitutes();
}

void TestShell::twipsToPixels_data()
{
    QTest::addColumn<int>("tw");
    QTest::addColumn<int>("px");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("rounds down below half") << 7 << 0;
    QTest::newRow("rounds up from half") << 8 << 1;
    QTest::newRow("menu width") << 9855 << 657;
    QTest::newRow("odd size") << 370 << 25;
    QTest::newRow("exit button left") << 9470 << 631;
    QTest::newRow("negative") << -23 << -2;
}

void TestShell::twipsToPixels()
{
    QFETCH(int, tw);
    QFETCH(int, px);
    QCOMPARE(twips(tw), px);
    // Each of the four numbers is converted by itself. The top is twips(2 * tw) and not 2 * px
    // because rounding comes after the doubling: for 8 twips px is 1, but 16 twips are also 1
    // pixel, not 2.
    QCOMPARE(twipsRect(tw, 2 * tw, 15, 30), QRect(px, twips(2 * tw), 1, 2));
}

void TestShell::fontSubstitutes_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("installed");
    QTest::newRow("kai") << QStringLiteral("楷体") << QStringLiteral("AR PL UKai CN");
    QTest::newRow("song") << QStringLiteral("宋体") << QStringLiteral("AR PL UMing CN");
    QTest::newRow("brush") << QStringLiteral("汉仪雪君体简") << QStringLiteral("AR PL UKai CN");
    QTest::newRow("tahoma") << QStringLiteral("Tahoma") << QStringLiteral("DejaVu Sans");
}

void TestShell::fontSubstitutes()
{
    QFETCH(QString, named);
    QFETCH(QString, installed);
    // With the named face present Qt uses it directly and the substitute does not come into play,
    // so the row has nothing to check.
    if (QFontDatabase::hasFamily(named))
        QSKIP("the named face itself is installed here");
    if (!QFontDatabase::hasFamily(installed))
        QSKIP("the substitute face is not installed here");
    const QFont f = layoutFont(named, 15.75);
    // QFontInfo tells the face Qt really picked, while QFont::family() would just repeat the name
    // asked for. The size must survive the substitution, fractions included.
    QCOMPARE(QFontInfo(f).family(), installed);
    QCOMPARE(f.pointSizeF(), 15.75);
}

void TestShell::buttonClicks_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("mouse") << 0;
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter);
}

// One action must give exactly one clicked(), whichever way it is made. The column `how` is 0 for
// the mouse and otherwise the Qt key code itself, which is why it can be cast straight to Qt::Key
// below.
void TestShell::buttonClicks()
{
    QFETCH(int, how);
    QWidget host;
    auto *b = new JcButton(QStringLiteral("电码翻译"), &host);
    b->setGeometry(10, 10, 100, 25);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(b->focusPolicy(), Qt::StrongFocus);
    QSignalSpy spy(b, &QAbstractButton::clicked);
    if (how == 0) {
        QTest::mouseClick(b, Qt::LeftButton);
    } else {
        b->setFocus();
        // Qt reports the Enter key of the number pad as Key_Enter together with KeypadModifier, so
        // the row sends both; the main Return key comes without a modifier.
        QTest::keyClick(b, Qt::Key(how), how == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }
    QCOMPARE(spy.count(), 1);
}

void TestShell::buttonIgnoresReleaseOutsideAndDisabled()
{
    QWidget host;
    auto *b = new JcButton(QStringLiteral("x"), &host);
    b->setGeometry(10, 10, 60, 25);
    host.resize(200, 100);
    host.show();
    QSignalSpy spy(b, &QAbstractButton::clicked);
    // The events go to the host, and the window system layer finds the child under the point. (20,
    // 20) lies in the button, which covers x 10 to 69 and y 10 to 34; (150, 80) lies outside it
    // but still in the 200 by 100 host. A press that is released elsewhere counts as cancelled.
    QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(150, 80));
    QCOMPARE(spy.count(), 0);
    // The same spy goes on counting, so the last check covers the cancelled press as well as the
    // mouse and the Return key on a disabled button.
    b->setEnabled(false);
    QTest::mouseClick(b, Qt::LeftButton);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(spy.count(), 0);
}

void TestShell::flatButtonDrawsOnlyWhenLit_data()
{
    QTest::addColumn<int>("scheme");
    QTest::newRow("0 default") << 0;
    QTest::newRow("1 olive") << 1;
    QTest::newRow("2 grey") << 2;
    QTest::newRow("3 from back colour") << 3;
}

// Takes one button through rest, hover, held down and back to rest, and looks at the pixels each
// time. Fill and border are compared with highlightFill() and highlightBorder(), so the test holds
// for whatever colours a scheme gives, as long as the pressed fill differs from the hovered one.
void TestShell::flatButtonDrawsOnlyWhenLit()
{
    QFETCH(int, scheme);
    const QColor magenta(255, 0, 255);
    JcButton b;
    b.setButtonStyle(JcButton::Flat);
    b.setColorScheme(JcButton::ColorScheme(scheme));
    // Matters to scheme 3, which derives its highlight from this colour; the other rows set it
    // without effect.
    b.setBackColor(QColor(240, 240, 240));
    b.resize(30, 24);

    // At rest with no caption the button leaves what lies beneath untouched.
    QImage img = renderOn(&b, magenta);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            QCOMPARE(img.pixelColor(x, y), magenta);

    // The button is not on screen, so no real pointer can enter it. The event is sent by hand to
    // set the hovered state that painting depends on.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &enter);
    QVERIFY(b.isHovered());
    img = renderOn(&b, magenta);
    // In a 30 by 24 button, (15, 12) lies well inside and shows the fill, while (0, 0) is on the
    // border. The pressed check further down takes the opposite corner (29, 23), so together they
    // show that the border reaches both ends.
    QCOMPARE(img.pixelColor(15, 12), b.highlightFill(false));
    QCOMPARE(img.pixelColor(0, 0), b.highlightBorder(false));

    // The button is still hovered here, so pressed must win over hovered when both are true.
    b.setDown(true);
    img = renderOn(&b, magenta);
    QCOMPARE(img.pixelColor(15, 12), b.highlightFill(true));
    QCOMPARE(img.pixelColor(29, 23), b.highlightBorder(true));
    QVERIFY(b.highlightFill(true) != b.highlightFill(false));

    // Both states have to end before the button is at rest: leaving clears the hover and
    // setDown(false) the press. With either one left set, the fill would still be drawn.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    b.setDown(false);
    QCOMPARE(renderOn(&b, magenta).pixelColor(15, 12), magenta);
}

void TestShell::flatButtonHoverColour()
{
    // A full block glyph: its middle pixel is the caption colour itself.
    JcButton b(QString(QChar(0x2588)));
    b.setButtonStyle(JcButton::Flat);
    b.setFont(layoutFont(QStringLiteral("Tahoma"), 20));
    b.setForeColorHover(QColor(255, 0, 0));
    b.resize(40, 40);
    // The colour at rest comes from the palette, not from a fixed value, so the check holds under
    // any desktop theme. ForeColorHover is already set at this point and must not show until the
    // pointer enters.
    const QColor normal = b.palette().color(QPalette::ButtonText);
    QCOMPARE(renderOn(&b, Qt::white).pixelColor(b.rect().center()), normal);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &enter);
    QCOMPARE(renderOn(&b, Qt::white).pixelColor(b.rect().center()), QColor(255, 0, 0));
}

// A light and a dark back colour must push the shade in opposite directions. From 240 it has to
// get darker, and from black, whose lightness is 0, it has to get lighter. A rule that always
// lightened or always darkened would fail one of the two checks.
void TestShell::schemeThreeFollowsBackColor()
{
    JcButton b;
    b.setColorScheme(JcButton::FromBackColor);
    b.setBackColor(QColor(240, 240, 240));
    const QColor onLight = b.highlightFill(false);
    QVERIFY(onLight.lightness() < 240);
    b.setBackColor(Qt::black);
    const QColor onDark = b.highlightFill(false);
    QVERIFY(onDark.lightness() > 0);
    QVERIFY(onLight != onDark);
    // The other schemes do not depend on the back colour.
    b.setColorScheme(JcButton::Grey);
    const QColor grey = b.highlightFill(false);
    b.setBackColor(Qt::white);
    QCOMPARE(b.highlightFill(false), grey);
}

void TestShell::themedButtonDrawsAFrame()
{
    JcButton b;
    // A new button is themed without any setter call, so windows that give no style get the system
    // look.
    QCOMPARE(b.buttonStyle(), int(JcButton::Themed));
    b.resize(80, 25);
    const QImage img = renderOn(&b, QColor(255, 0, 255));
    // Counts, along the middle row (y = 12), the pixels that no longer have the background colour;
    // the comparison adds 1 or 0. More than 40 of the 80 must be painted. An exact picture cannot
    // be compared, because the system style decides the look.
    int painted = 0;
    for (int x = 0; x < img.width(); ++x)
        painted += img.pixelColor(x, img.height() / 2) != QColor(255, 0, 255);
    QVERIFY2(painted > img.width() / 2, "the system push button paints its face");
}

void TestShell::pictureShownOnFlatButton()
{
    // A picture larger than the button stays at its own size, centred.
    QPixmap pic(29, 22);
    pic.fill(QColor(0, 0, 200));
    {
        QPainter p(&pic);
        p.fillRect(13, 10, 3, 3, Qt::red);
    }
    JcButton b;
    b.setButtonStyle(JcButton::Flat);
    b.setPictureNormal(pic);
    b.resize(21, 21);
    const QImage img = renderOn(&b, Qt::white);
    // The 29 wide picture starts at x = (21 - 29) / 2 = -4, so its red square at 13 to 15 appears
    // at 9 to 11 and covers x = 10. Button x = 13 is picture x = 17, which is blue again.
    QCOMPARE(img.pixelColor(10, 10), QColor(Qt::red));
    QCOMPARE(img.pixelColor(13, 10), QColor(0, 0, 200));
    // The bottom left corner tells clipping from scaling. Shrunk to 21 wide with its proportions
    // kept, the picture would be about 16 high and leave this corner white.
    QCOMPARE(img.pixelColor(0, 20), QColor(0, 0, 200));
}

void TestShell::windowShape()
{
    // In pixels 9855 / 15 = 657 by 3135 / 15 = 209. Equal minimum and maximum sizes are what keeps
    // the user and the window manager from resizing the window.
    FramelessWindow w(9855, 3135);
    QVERIFY(w.isWindow());
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.size(), QSize(657, 209));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!w.isDragging());
}

void TestShell::dragBySurface_data()
{
    QTest::addColumn<bool>("onPicture");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("delta");
    QTest::newRow("background") << false << QPoint(300, 250) << QPoint(30, 20);
    QTest::newRow("background, leftwards") << false << QPoint(40, 200) << QPoint(-25, -7);
    QTest::newRow("added surface") << true << QPoint(20, 20) << QPoint(13, 41);
}

// The window must follow the pointer by exactly the distance moved since the press, whether the
// press was on its background or on a registered child.
void TestShell::dragBySurface()
{
    QFETCH(bool, onPicture);
    QFETCH(QPoint, press);
    QFETCH(QPoint, delta);
    DragFixture f;
    QWidget *surface = onPicture ? static_cast<QWidget *>(f.picture) : &f.window;
    const QPoint start = f.window.pos();
    QTest::mousePress(surface, Qt::LeftButton, {}, press);
    QVERIFY(f.window.isDragging());
    // Mouse positions are relative to the surface. At this moment the surface is still at its old
    // place, so press + delta is a point delta away from the press on the screen.
    QTest::mouseMove(surface, press + delta);
    QCOMPARE(f.window.pos(), start + delta);
    // By now the surface has moved along by delta, so the same screen point is `press` again in
    // its coordinates. Releasing at press + delta would mean a further move of the pointer.
    QTest::mouseRelease(surface, Qt::LeftButton, {}, press);
    QVERIFY(!f.window.isDragging());
    QCOMPARE(f.window.pos(), start + delta);
}

void TestShell::dragContinuesOutsideSurfaceAndStopsOnRelease()
{
    DragFixture f;
    const QPoint start = f.window.pos();
    // The right button drags as well; the left one is covered by dragBySurface.
    QTest::mousePress(f.picture, Qt::RightButton, {}, QPoint(5, 5));
    // Far outside the picture, over the text box and then outside the window:
    // the picture keeps the pointer and each move shifts by its offset.
    QTest::mouseMove(f.picture, QPoint(205, 45));
    QCOMPARE(f.window.pos(), start + QPoint(200, 40));
    QTest::mouseMove(f.picture, QPoint(-95, 405));
    // The positions are relative to the picture, which travels with the window, so the offsets
    // from the press point (5, 5) add up: first (200, 40), then (-95 - 5, 405 - 5) = (-100, 400),
    // together (100, 440).
    QCOMPARE(f.window.pos(), start + QPoint(100, 440));
    QTest::mouseRelease(f.picture, Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(!f.window.isDragging());
    const QPoint after = f.window.pos();
    // A move with no button held must leave the window alone, so the release has to end the drag
    // and not merely pause it.
    QTest::mouseMove(f.picture, QPoint(50, 50));
    QCOMPARE(f.window.pos(), after);
}

void TestShell::noDragFrom_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("text box") << QStringLiteral("box");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("label that is no surface") << QStringLiteral("caption");
}

// The label is the subtle row. A plain QLabel ignores a mouse press, so Qt passes it on to the
// parent window, whose background does drag. The window has to tell such a passed-on press from
// one on its own bare surface.
void TestShell::noDragFrom()
{
    QFETCH(QString, control);
    DragFixture f;
    QWidget *w = control == QLatin1String("box") ? static_cast<QWidget *>(f.box)
        : control == QLatin1String("button")     ? static_cast<QWidget *>(f.button)
                                                 : f.caption;
    const QPoint start = f.window.pos();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!f.window.isDragging());
    QTest::mouseMove(w, QPoint(60, 40));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(60, 40));
    QCOMPARE(f.window.pos(), start);
}

void TestShell::backgroundDragCanBeOff()
{
    // The third argument turns off dragging by the background. The window is 200 by 200 pixels and
    // the picture fills its upper left quarter, so (150, 150) is bare background.
    FramelessWindow w(3000, 3000, false);
    auto *picture = new QLabel(&w);
    picture->setGeometry(0, 0, 100, 100);
    w.addDragSurface(picture);
    w.move(100, 100);
    w.show();
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(150, 150));
    QTest::mouseMove(&w, QPoint(170, 170));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(170, 170));
    QCOMPARE(w.pos(), QPoint(100, 100));
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(picture, QPoint(60, 55));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(50, 50));
    // Registered surfaces keep working with the background off. The move from (50, 50) to (60, 55)
    // shifts the window by (10, 5), from (100, 100) to (110, 105).
    QCOMPARE(w.pos(), QPoint(110, 105));
}

// The positions are given in twips: 7200 / 15 = 480, 7575 / 15 = 505, 375 / 15 = 25 and 360 / 15 =
// 24, so the two buttons stand side by side. The layout name must become the object name, because
// findChild looks it up there.
void TestShell::titleButtons()
{
    FramelessWindow w(8055, 5085);
    JcButton *min = w.addMinimizeButton(QStringLiteral("jcbutton6"), 7200, 0, 375, 360);
    JcButton *close = w.addCloseButton(QStringLiteral("jcbutton1"), 7575, 0, 375, 360);
    QCOMPARE(w.findChild<JcButton *>(QStringLiteral("jcbutton6")), min);
    QCOMPARE(min->geometry(), QRect(480, 0, 25, 24));
    QCOMPARE(min->text(), QStringLiteral("—"));
    // family() gives the name asked for even when a substitute face draws the glyph, so these font
    // checks do not depend on the fonts installed.
    QCOMPARE(min->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(min->font().pointSizeF(), 12.0);
    QCOMPARE(min->buttonStyle(), int(JcButton::Flat));
    // Scheme 2 is Grey and scheme 3, on the close button, is FromBackColor.
    QCOMPARE(min->colorScheme(), 2);
    QCOMPARE(min->foreColorHover(), QColor(0, 128, 0));
    QCOMPARE(close->geometry(), QRect(505, 0, 25, 24));
    QCOMPARE(close->text(), QStringLiteral("×"));
    QCOMPARE(close->font().family(), QStringLiteral("楷体"));
    QCOMPARE(close->font().pointSizeF(), 15.75);
    QCOMPARE(close->buttonStyle(), int(JcButton::Flat));
    QCOMPARE(close->colorScheme(), 3);
    QCOMPARE(close->foreColorHover(), QColor(255, 0, 0));
}

void TestShell::minimizeAndRestore()
{
    FramelessWindow w(6000, 4000);
    JcButton *min = w.addMinimizeButton(QStringLiteral("jcbutton6"), 5200, 0, 375, 360);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(min, Qt::LeftButton);
    QVERIFY(w.isMinimized());
    // showAndRaise() must undo the minimized state as well, since a window can count as visible
    // while it is still minimized.
    w.showAndRaise();
    QVERIFY(!w.isMinimized());
    QVERIFY(w.isVisible());
}

void TestShell::closeHidesAndKeepsState()
{
    // QPointer turns null when its object is destroyed. That is how the check after close() can
    // tell a hidden window from a deleted one; a plain pointer would look the same in both cases.
    QPointer<FramelessWindow> w = new FramelessWindow(6000, 4000);
    JcButton *close = w->addCloseButton(QStringLiteral("jcbutton1"), 5600, 0, 375, 375);
    auto *box = new TextBox(w);
    box->setGeometry(10, 40, 200, 100);
    box->setText(QStringLiteral("保留的内容"));
    setTag(box, QStringLiteral("0"));
    w->show();
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    w->showAndRaise();
    QVERIFY(w->isVisible());
    // Alt+F4 and the window manager's close request end up here.
    QVERIFY(w->close());
    QVERIFY(w);
    QVERIFY(!w->isVisible());
    w->showAndRaise();
    QCOMPARE(box->text(), QStringLiteral("保留的内容"));
    QCOMPARE(tag(box), QStringLiteral("0"));
    // The window has no parent and closing does not free it, so the test must.
    delete w;
}

void TestShell::centreOnScreen()
{
    FramelessWindow w(6000, 4000);
    w.centreOnScreen();
    const QRect avail = w.screen()->availableGeometry();
    // QRect::center() works in whole pixels, so a window and a screen of which one has an even and
    // the other an odd size can differ by one. Here the window is 400 by 267.
    QVERIFY(qAbs(w.geometry().center().x() - avail.center().x()) <= 1);
    QVERIFY(qAbs(w.geometry().center().y() - avail.center().y()) <= 1);
}

void TestShell::textBoxLineBreaks_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("read");
    QTest::newRow("CR LF kept") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("lone CR and LF given back as set")
        << QStringLiteral("a\rb\nc") << QStringLiteral("a\rb\nc");
    QTest::newRow("empty") << QString() << QString();
    // Qt's toPlainText() turns a no-break space into an ordinary one, so a box that read its text
    // back that way would fail this row.
    QTest::newRow("no-break space kept") << QStringLiteral("a\u00a0b") << QStringLiteral("a\u00a0b");
    QTest::newRow("blank lines") << QStringLiteral("\r\n\r\n") << QStringLiteral("\r\n\r\n");
}

// text() must give back exactly what setText() took, although a text document keeps its breaks as
// paragraph separators and forgets whether they were CR, LF or both.
void TestShell::textBoxLineBreaks()
{
    QFETCH(QString, set);
    QFETCH(QString, read);
    TextBox box;
    box.setText(set);
    QCOMPARE(box.text(), read);
}

// Once the user edits a box, the document is all there is: each break
// reads as CR LF, whatever was set before.
void TestShell::textBoxEditedReadsCrLf_data()
{
    QTest::addColumn<int>("edit");
    QTest::newRow("typed") << 0;
    QTest::newRow("inserted by a cursor") << 1;
    QTest::newRow("replaced by the base class") << 2;
}

// Three ways to change the document, of which one passes through the keyboard. The cursor edits
// the document behind the box's back and setPlainText() belongs to the base class, so the exact
// text kept from setText() must be given up on any change of the document, not just on key
// presses.
void TestShell::textBoxEditedReadsCrLf()
{
    QFETCH(int, edit);
    TextBox box;
    box.show();
    box.setText(QStringLiteral("a\rb\nc"));
    switch (edit) {
    case 0:
        box.moveCursor(QTextCursor::End);
        QTest::keyClicks(&box, QStringLiteral("x"));
        break;
    case 1: {
        QTextCursor end(box.document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("x"));
        break;
    }
    default: box.setPlainText(QStringLiteral("a\rb\ncx"));
    }
    QCOMPARE(box.text(), QStringLiteral("a\r\nb\r\ncx"));
    // Setting a text again makes it the one given back.
    box.setText(QStringLiteral("\r\r"));
    QCOMPARE(box.text(), QStringLiteral("\r\r"));
}

void TestShell::textBoxReportsClicks_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("clicks");
    QTest::newRow("left") << int(Qt::LeftButton) << 1;
    // The right button opens the edit menu, the middle one pastes.
    QTest::newRow("right") << int(Qt::RightButton) << 0;
    QTest::newRow("middle") << int(Qt::MiddleButton) << 0;
}

void TestShell::textBoxReportsClicks()
{
    QFETCH(int, button);
    QFETCH(int, clicks);
    TextBox box;
    box.resize(200, 100);
    box.show();
    QCOMPARE(box.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QSignalSpy spy(&box, &TextBox::clicked);
    // The click goes to the viewport, because that child widget receives the mouse events of a
    // scrolling text control, not the box itself.
    QTest::mouseClick(box.viewport(), Qt::MouseButton(button), {}, QPoint(20, 20));
    QCOMPARE(spy.count(), clicks);
    if (button == Qt::RightButton) {
        // Qt opens the menu on the release; close it for the next row.
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
    }
}

// The text is drawn with a Latin face that tells l from 1 and I, in front of
// the box's own font, which stays as the layout gives it.
void TestShell::textBoxReadableLatin()
{
    TextBox box;
    box.setFont(layoutFont(QStringLiteral("宋体"), 10.5));
    QCOMPARE(box.font().family(), QStringLiteral("宋体"));
    const QFont drawn = box.document()->defaultFont();
    // The layout's font comes second in the family list, so that it supplies the characters the
    // first face lacks, and its size of 10.5 points carries over to the drawn font.
    QCOMPARE(drawn.families().value(1), QStringLiteral("宋体"));
    QCOMPARE(drawn.pointSizeF(), 10.5);
    if (!QFontDatabase::hasFamily(drawn.families().value(0)))
        QSKIP("the Latin face is not installed here");
    // Latin letters come from the Latin face; Chinese ones, which it lacks,
    // still find a face.
    QCOMPARE(QFontInfo(drawn).family(), drawn.families().value(0));
    QVERIFY(QFontMetrics(drawn).inFont(QChar(0x4E2D)));
}

void TestShell::promptRule_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("cleared");
    const QString prompt = QStringLiteral("在此输入明文");
    QTest::newRow("flag 1, prompt") << "1" << prompt + "\r\n" << true;
    QTest::newRow("flag reads 1 as number") << " 1.0" << prompt + "\r\n" << true;
    QTest::newRow("flag 0") << "0" << prompt + "\r\n" << false;
    QTest::newRow("flag empty") << "" << prompt + "\r\n" << false;
    QTest::newRow("prompt without break") << "1" << prompt << false;
    QTest::newRow("prompt plus typing") << "1" << prompt + "\r\nsos" << false;
}

// Clearing needs both a flag that reads 1 and a content equal to the prompt plus one CR LF; the
// rows break one condition at a time. After clearing the flag is "0", so a second click cannot
// wipe what the user has typed since. When nothing is cleared, text and flag stay exactly as they
// were.
void TestShell::promptRule()
{
    QFETCH(QString, flag);
    QFETCH(QString, content);
    QFETCH(bool, cleared);
    const QString prompt = QStringLiteral("在此输入明文");
    // The flag may sit on the box itself or on another control, so each row runs with both
    // holders.
    for (const bool flagOnButton : {false, true}) {
        TextBox box;
        JcButton button;
        QObject *holder = flagOnButton ? static_cast<QObject *>(&button) : &box;
        setTag(holder, flag);
        box.setText(content);
        const QString before = box.text();
        QCOMPARE(clearPromptOnClick(&box, holder, prompt), cleared);
        QCOMPARE(box.text(), cleared ? QString() : before);
        QCOMPARE(tag(holder), cleared ? QStringLiteral("0") : flag);
    }
}

void TestShell::unbrokenRunWrapsAnywhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("anywhere");
    // This text has 10,000 units, yet its longest run without a space is 4, so the length of the
    // text alone must not switch the mode.
    QTest::newRow("spaced code") << QStringLiteral("-.-. --.- ").repeated(1000) << false;
    QTest::newRow("long word just under the limit") << QString(2000, QLatin1Char('a')) << false;
    // The rows place the limit above 2000 and below 3000 units. The next row, which begins with
    // short words, makes sure that the whole text is searched and not just its first word.
    QTest::newRow("cipher text without spaces") << QString(5000, QLatin1Char('a')) << true;
    QTest::newRow("long run after short words")
        << QStringLiteral("ab cd ") + QString(3000, QLatin1Char('x')) << true;
}

void TestShell::unbrokenRunWrapsAnywhere()
{
    // Word-boundary wrapping of a long unbroken run takes minutes to lay out
    // a megabyte, so such text must switch the box to wrapping anywhere, and
    // ordinary text must switch it back.
    QFETCH(QString, text);
    QFETCH(bool, anywhere);
    TextBox box;
    // Puts the box into the wrap-anywhere mode first. The short text must then bring it back, so
    // the check that follows proves a real switch and not just the starting mode.
    box.setText(QString(5000, QLatin1Char('z')));
    box.setText(QStringLiteral("short words"));
    QCOMPARE(box.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    box.setText(text);
    QCOMPARE(box.wordWrapMode() == QTextOption::WrapAnywhere, anywhere);
    QCOMPARE(box.text(), text);
}

void TestShell::largeTextRoundTrips()
{
    // One megabyte in one paragraph and in many lines; the box must hold it
    // whole (its speed is looked at by hand, not asserted here).
    const QString oneLine = QStringLiteral("-.-. --.- ").repeated(100 * 1024);
    const QString manyLines = QStringLiteral("sos 73 88\r\n").repeated(100 * 1024);
    TextBox box;
    box.resize(400, 300);
    box.show();
    box.setText(oneLine);
    QCOMPARE(box.text().size(), oneLine.size());
    box.setText(manyLines);
    QCOMPARE(box.text(), manyLines);
}

// A long line is shown in pieces (a keystroke then lays out one piece, not
// megabytes); editing across the cuts must behave as in one line, and the
// text must read back whole.
void TestShell::longLineEdits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("expected");
    const QString line = QStringLiteral("-.-. --.- ").repeated(2000); // 20,000 units
    QTest::newRow("typed at the end") << "end x" << line + "x";
    QTest::newRow("typed in the middle") << "at 9000 x" << line.left(9000) + "x" + line.mid(9000);
    // An empty expected text marks a row whose result the test works out itself, from the cuts it
    // finds or from the pasted text.
    QTest::newRow("Backspace after each cut") << "backspace at cuts" << QString();
    QTest::newRow("Enter at a cut is a line break") << "enter at first cut" << QString();
    QTest::newRow("pasted in the middle") << "paste at 5" << QString();
    QTest::newRow("copied whole") << "copy all" << line;
}

void TestShell::longLineEdits()
{
    QFETCH(QString, edit);
    QFETCH(QString, expected);
    const QString line = QStringLiteral("-.-. --.- ").repeated(2000);
    TextBox box;
    box.show();
    box.setText(line);
    // The rows below need at least one cut. Without this check cuts[0] would have nothing to refer
    // to, and the backspace row would pass without a single key press.
    QVERIFY(box.document()->blockCount() > 1);
    QCOMPARE(box.text(), line);
    // The document positions where the pieces after the first begin.
    QList<int> cuts;
    for (QTextBlock b = box.document()->begin().next(); b.isValid(); b = b.next())
        cuts << b.position();
    // Puts the box's own cursor at a document position, which also counts the separators at the
    // cuts and so runs ahead of the index in text().
    auto at = [&](int position) {
        QTextCursor c(box.document());
        c.setPosition(position);
        box.setTextCursor(c);
    };
    if (edit == QLatin1String("end x")) {
        box.moveCursor(QTextCursor::End);
        QTest::keyClicks(&box, QStringLiteral("x"));
    } else if (edit == QLatin1String("at 9000 x")) {
        // Each cut before a position adds one document position.
        const int position =
            9000 + int(std::count_if(cuts.begin(), cuts.end(), [](int c) { return c <= 9000; }));
        at(position);
        QTest::keyClicks(&box, QStringLiteral("x"));
    } else if (edit == QLatin1String("backspace at cuts")) {
        QString shorter = line;
        // Goes from the last cut to the first, because removing a character shifts what lies
        // behind it; the positions still to be visited stay valid. One Backspace must take the
        // character before the cut, not just the cut itself.
        for (qsizetype i = cuts.size() - 1; i >= 0; --i) {
            at(cuts[i]);
            QTest::keyClick(&box, Qt::Key_Backspace);
            // Piece i + 1 starts at text index cuts[i] - (i + 1).
            shorter.remove(cuts[i] - (i + 1) - 1, 1);
        }
        expected = shorter;
    } else if (edit == QLatin1String("enter at first cut")) {
        at(cuts[0]);
        QTest::keyClick(&box, Qt::Key_Return);
        // One separator lies before the first piece boundary, so cuts[0] - 1 is its text index.
        // Enter there must add a real CR LF although the box already shows a break at that place.
        expected = line.left(cuts[0] - 1) + QStringLiteral("\r\n") + line.mid(cuts[0] - 1);
    } else if (edit == QLatin1String("paste at 5")) {
        // The pasted text has a first line of 12,000 units and a real break, so it mixes what may
        // be cut for display with what must read back as CR LF.
        const QString pasted = QStringLiteral("sos ").repeated(3000) + QStringLiteral("\n73");
        // Position 5 lies before the first cut, so here the document position and the text index
        // are the same.
        at(5);
        QApplication::clipboard()->setText(pasted);
        box.paste();
        // replace() changes the string it is called on, so it works on a copy.
        expected = line.left(5) + QString(pasted).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
            + line.mid(5);
    } else if (edit == QLatin1String("copy all")) {
        box.selectAll();
        box.copy();
        // The cuts exist for display, so they must not reach the clipboard as line breaks. Copying
        // changes nothing in the box, so the row ends here.
        QCOMPARE(QApplication::clipboard()->text(), expected);
        return;
    }
    QCOMPARE(box.text(), expected);
}

void TestShell::messageBox_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("information") << int(vantrel::MessageIcon::Information) << "提示"
                                 << "千字码文件不存在！";
    QTest::newRow("warning, markup shown as text") << int(vantrel::MessageIcon::Warning) << "错误"
                                                   << "<b>不是数字</b> & 1 < 2";
}

void TestShell::messageBox()
{
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const bool translated = installQtChineseTranslation();
    QString seenTitle, seenText, buttonText;
    // These starting values match no message box, so anything the callback fails to read makes a
    // check below fail.
    int seenIcon = -1, buttons = -1;
    bool modal = false;
    // notify() blocks until the box is closed. The timer is therefore set beforehand and fires
    // inside the box's own event loop, where the callback notes what is shown and then clicks the
    // button, which lets notify() return.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        modal = box->isModal();
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        buttons = box->buttons().size();
        buttonText = box->buttons().value(0)->text();
        box->buttons().value(0)->click();
    });
    MessageBoxNotifier notifier;
    notifier.notify(vantrel::MessageIcon(icon), title, text);
    QVERIFY(modal);
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenText, text);
    QCOMPARE(seenIcon,
             icon == int(vantrel::MessageIcon::Warning) ? int(QMessageBox::Warning)
                                                        : int(QMessageBox::Information));
    QCOMPARE(buttons, 1);
    // The caption depends on Qt's translation file. This comes after the other checks, so that
    // they run on machines without it too.
    if (!translated)
        QSKIP("Qt's Chinese translation is not installed on this machine");
    QCOMPARE(buttonText, QStringLiteral("确定"));
}

// A message opens over the window the user was working in, centred on it.
void TestShell::messageBoxOverItsWindow()
{
    FramelessWindow w(6000, 4000);
    w.move(40, 60);
    w.show();
    w.activateWindow();
    // The notifier gets no parent, so it falls back on the active window. Before activation is
    // complete that could still be none, and the box would have no owner.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QWidget *parent = nullptr;
    QPoint centre;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Noted while the box is open: it is a local object of notify() and is gone once the call
        // returns.
        parent = box->parentWidget();
        centre = box->geometry().center();
        box->buttons().value(0)->click();
    });
    MessageBoxNotifier notifier;
    notifier.notify(vantrel::MessageIcon::Information, QStringLiteral("提示"), QStringLiteral("请输入！"));
    QCOMPARE(parent, &w);
    // The horizontal and vertical distances together may come to 4 pixels, which leaves room for
    // rounding when the box is placed.
    QVERIFY2((centre - w.geometry().center()).manhattanLength() <= 4, "centred on its window");
}

void TestShell::exitRunsHooksInOrder()
{
    // Hooks live for the whole process, so what they touch must too.
    static QStringList calls;
    addExitHook([&] { calls << QStringLiteral("sound off"); });
    addExitHook([&] { calls << QStringLiteral("second"); });
    // Takes the place of really ending the process, so exitNow() comes back and the test can look
    // at the calls. The hooks must run in the order they were added, and the exit function after
    // them with the code given.
    setExitFunction([&](int code) { calls << QStringLiteral("exit %1").arg(code); });
    exitNow(3);
    QCOMPARE(calls, QStringList({"sound off", "second", "exit 3"}));
}

// Supplies main() with a QApplication, which widgets need before the first one is built, and runs
// the slots. The moc include below is needed because a class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
