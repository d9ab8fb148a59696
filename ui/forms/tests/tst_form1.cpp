// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: its layout, the windows its buttons show, and the exit.
#include "forms/form1.h"
#include "kit/appexit.h"
#include "kit/jcbutton.h"
#include "kit/textbox.h"
#include "kit/twips.h"
#include "recordingnotifier.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
// Mouse events go through the window system, so that the control under the
// pointer and the pointer grab are decided as for a real user.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

using namespace vantrel::ui;

namespace {

// The lambdas installed in initTestCase() append to this list, and init() empties it, so a test
// reads only the calls made during its own run or data row. The order of entries counts: the hook
// must come before the exit.
QStringList exitCalls;

// geometry() is in the parent's coordinates, unlike rect(), so the point can be given to a click
// sent to the menu itself as long as the child sits directly in the menu.
QPoint centreOf(QWidget *child)
{
    return child->geometry().center();
}

// Press, move and release as a real pointer would: it stays where it went
// while the window moves under it.
void dragWindow(QWidget *window, QPoint at, QPoint delta)
{
    // The target is fixed in screen coordinates before the press. With the menu at (100, 100), a
    // press at (300, 60) and a delta of (-25, -15), it is (375, 145).
    const QPoint pointer = window->mapToGlobal(at) + delta;
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // In that example the move is sent at local (275, 45), as the window has not moved yet.
    QTest::mouseMove(window, window->mapFromGlobal(pointer));
    // Mapped afresh, because the window may have followed the move: once it stands at (75, 85),
    // the same screen point is local (300, 60) again. Reusing the earlier local point would
    // release the button somewhere else on the screen.
    QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(pointer));
}

// topLevelWidgets() lists hidden windows too, so a duplicate is counted even if it was never
// shown.
int topLevelsNamed(const QString &name)
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->objectName() == name;
    return n;
}

} // namespace

// Checks the menu through real widgets: a test builds its own Form1, finds controls by object
// name, and clicks or drags at points of the menu. Closing the menu or pressing its exit button
// ends in the exit function, which initTestCase() replaces before anything else runs, so the tests
// can go on afterwards and read exitCalls.
class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this before each test function, and again before each row of a data-driven
    // one.
    void init();

    // A slot ending in _data fills the table for the slot of the same name without the ending,
    // which then runs once per row.
    void layout_data();
    void layout();
    void labelsAndBanner();
    void menuButtonShowsItsWindow_data();
    void menuButtonShowsItsWindow();
    void reopenedWindowIsTheSameAsLeft();
    void minimizedWindowIsRestored();
    void showFormOutOfRange();
    void exitButtonRunsHooksThenExits();
    void pressBesideExitButtonDoesNothing();
    void windowManagerCloseExits();
    void keyboardPath_data();
    void keyboardPath();
    void dragsByBannerOnly_data();
    void dragsByBannerOnly();

private:
    // The menus are locals of the test functions, so this notifier outlives each one it is handed
    // to.
    vantrel::RecordingNotifier m_notifier;
};

// The controls that Tab visits, in order, starting from `first`.
static QStringList tabPath(QWidget *window, QWidget *first)
{
    // The focus chain is a ring, so the walk ends on coming back to `first`. A do-while is needed
    // because it also starts there. The bound of 40 names ends the walk if the ring never leads
    // back while stops keep being added; the longest path expected here has 13.
    QStringList names;
    QWidget *w = first;
    do {
        // A widget that hands its focus on (the editable list's line edit)
        // is not a stop of its own.
        if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
            && w != window)
            names << w->objectName();
        // Outside the condition, so that a widget which is not a stop is stepped over rather than
        // ending the walk.
        w = w->nextInFocusChain();
    } while (w != first && names.size() < 40);
    return names;
}

// Each window: the focus when shown, and Tab's path through it in reading
// order with the title-bar buttons last. A window reopened after its close
// button took the focus gives it back to its first box, so Enter cannot
// close it again.
void TestForm1::keyboardPath_data()
{
    // `path` begins with the widget that has the focus on first showing, and `close` names the
    // button that hides the window, which is itself one of the stops in the path.
    QTest::addColumn<int>("form");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("close");
    QTest::newRow("translator") << 2 << QStringList{"dm",       "zw",        "jcbutton4", "jcbutton5",
                                                    "d1",       "g1",        "j1",        "O1",
                                                    "Option2",  "jcbutton1", "jcbutton2", "jcbutton3",
                                                    "jcbutton6"}
                                << "jcbutton3";
    QTest::newRow("ciphers") << 3 << QStringList{"t1",        "t2",        "O1",        "O2", "O3",
                                                 "t3",        "jcbutton3", "jcbutton2", "t4", "jcbutton4",
                                                 "jcbutton5", "jcbutton6", "jcbutton1"}
                             << "jcbutton1";
    QTest::newRow("telegraph") << 5 << QStringList{"T1",        "T2",        "jcbutton2", "jcbutton3",
                                                   "jcbutton4", "jcbutton6", "jcbutton1"}
                               << "jcbutton1";
    QTest::newRow("article") << 6 << QStringList{"Text1", "jcbutton6", "jcbutton1"} << "jcbutton1";
    // Here the close button is fifth and the walk goes on to the option buttons behind it, so the
    // position of the close button differs from window to window.
    QTest::newRow("practice") << 7 << QStringList{"T1", "T2", "j1", "jcbutton6", "jcbutton1", "C2",
                                                  "O4", "O5", "O1", "O2",        "O3",        "Check1"}
                              << "jcbutton1";
}

void TestForm1::keyboardPath()
{
    QFETCH(int, form);
    QFETCH(QStringList, path);
    QFETCH(QString, close);
    Form1 menu(m_notifier);
    auto *window = menu.showForm(form);
    // This is the window's own record of its focus widget, which does not depend on the window
    // being the active one, as the application-wide focus would.
    QWidget *first = window->focusWidget();
    QVERIFY(first);
    QCOMPARE(first->objectName(), path.first());
    QCOMPARE(tabPath(window, first), path);

    auto *closeButton = window->findChild<JcButton *>(close);
    QVERIFY(closeButton);
    QCOMPARE(closeButton->accessibleName(), QStringLiteral("关闭"));
    // The focus has to be on the close button when the window hides. If it stayed on the first
    // box, the last comparison would hold even without anything giving the focus back.
    closeButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(closeButton, Qt::Key_Return);
    QVERIFY(!window->isVisible());
    menu.showForm(form);
    QCOMPARE(window->focusWidget(), first);
}

void TestForm1::initTestCase()
{
    installFontSubstitutes();
    // Hook and exit function write to the same list, which is what makes their relative order
    // visible to the tests. Both stay installed for the whole run.
    addExitHook([] { exitCalls << QStringLiteral("hook"); });
    // The real exit would end the test program.
    setExitFunction([](int code) { exitCalls << QStringLiteral("exit %1").arg(code); });
}

void TestForm1::init()
{
    exitCalls.clear();
}

void TestForm1::layout_data()
{
    // The values streamed into a row must have exactly the type of their column: a size is written
    // 12.0 because `points` is a qreal, while a plain string literal is stored as a QString. The
    // box stays in twips here and is converted by twipsRect() in layout().
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twipsBox");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    const QString kai = QStringLiteral("楷体"), tahoma = QStringLiteral("Tahoma");
    QTest::newRow("jcbutton1") << "jcbutton1" << QRect(240, 2520, 1455, 375) << "电码翻译" << 13 << kai
                               << 12.0;
    QTest::newRow("jcbutton2") << "jcbutton2" << QRect(1920, 2520, 1695, 375) << "千字码翻译" << 13 << kai
                               << 12.0;
    QTest::newRow("jcbutton3") << "jcbutton3" << QRect(3840, 2520, 1695, 375) << "密文加解密" << 13 << kai
                               << 12.0;
    QTest::newRow("jcbutton4") << "jcbutton4" << QRect(5760, 2520, 1695, 375) << "收发报练习" << 13 << kai
                               << 12.0;
    QTest::newRow("jcbutton5") << "jcbutton5" << QRect(7680, 2520, 1935, 375) << "摩斯电码简介" << 13 << kai
                               << 12.0;
    QTest::newRow("jcbutton7") << "jcbutton7" << QRect(9360, 2910, 495, 225) << "作者" << 4 << tahoma << 8.25;
    QTest::newRow("jcbutton6") << "jcbutton6" << QRect(9470, 25, 315, 315) << "" << 4 << tahoma << 8.25;
}

void TestForm1::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, twipsBox);
    QFETCH(QString, caption);
    QFETCH(int, style);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    Form1 menu(m_notifier);
    QCOMPARE(menu.size(), QSize(657, 209));
    QVERIFY(menu.windowFlags() & Qt::FramelessWindowHint);
    auto *b = menu.findChild<JcButton *>(name);
    QVERIFY(b);
    QCOMPARE(b->geometry(), twipsRect(twipsBox.x(), twipsBox.y(), twipsBox.width(), twipsBox.height()));
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->buttonStyle(), style);
    QCOMPARE(b->font().family(), family);
    QCOMPARE(b->font().pointSizeF(), points);
    // The back colour is compared only for themed buttons; for the others the table says nothing
    // about it.
    if (style == JcButton::Themed)
        QCOMPARE(b->backColor(), QColor(Qt::black));
    if (name == QLatin1String("jcbutton6")) {
        QCOMPARE(b->colorScheme(), 2);
        // The size is taken without the device pixel ratio, so a picture made for a denser screen
        // still has to measure 29 by 22.
        QCOMPARE(b->pictureNormal().deviceIndependentSize(), QSizeF(29, 22));
    }
}

void TestForm1::labelsAndBanner()
{
    Form1 menu(m_notifier);
    auto *image = menu.findChild<QLabel *>(QStringLiteral("Image1"));
    QVERIFY(image);
    QCOMPARE(image->geometry(), twipsRect(0, 0, 9960, 3615));
    // The picture is stretched to the label's box, so the box alone fixes how large the banner
    // appears.
    QVERIFY(image->hasScaledContents());
    QVERIFY(!image->pixmap().isNull());
    auto *label3 = menu.findChild<QLabel *>(QStringLiteral("Label3"));
    QVERIFY(label3);
    QCOMPARE(label3->text(), QStringLiteral("X"));
    QCOMPARE(label3->geometry(), twipsRect(9480, 10, 255, 375));
    QCOMPARE(label3->font().pointSizeF(), 18.0);
    // With no background of its own, the label lets the banner show around the "X".
    QVERIFY(!label3->autoFillBackground());
    auto *label2 = menu.findChild<QLabel *>(QStringLiteral("Label2"));
    QVERIFY(label2);
    // Without text the label is invisible but still takes presses; dragsByBannerOnly() relies on
    // it being found at its point.
    QVERIFY(label2->text().isEmpty());
    QCOMPARE(label2->geometry(), twipsRect(9240, 0, 615, 495));
}

void TestForm1::menuButtonShowsItsWindow_data()
{
    // `n` serves twice: as the index given to form() and as the number in the object name, so 5
    // stands for "Form5".
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("n");
    QTest::newRow("translator") << "jcbutton1" << 2;
    QTest::newRow("telegraph code") << "jcbutton2" << 5;
    QTest::newRow("ciphers") << "jcbutton3" << 3;
    QTest::newRow("practice") << "jcbutton4" << 7;
    QTest::newRow("article") << "jcbutton5" << 6;
    QTest::newRow("about") << "jcbutton7" << 4;
}

void TestForm1::menuButtonShowsItsWindow()
{
    QFETCH(QString, button);
    QFETCH(int, n);
    const QString formName = QStringLiteral("Form%1").arg(n);
    Form1 menu(m_notifier);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // form() must give null for all six before the click. This shows that windows are created on
    // demand, and makes the later check on the other five meaningful.
    for (int i = 2; i <= 7; ++i)
        QVERIFY(!menu.form(i));
    QTest::mouseClick(&menu, Qt::LeftButton, {}, centreOf(menu.findChild<JcButton *>(button)));
    QWidget *w = menu.form(n);
    QVERIFY(w);
    QCOMPARE(w->objectName(), formName);
    // It has to be a window in its own right, not a child drawn inside the menu.
    QVERIFY(w->isWindow());
    QVERIFY(w->isVisible());
    QVERIFY(menu.isVisible());
    // Nothing else was created.
    for (int i = 2; i <= 7; ++i)
        QCOMPARE(menu.form(i) != nullptr, i == n);
    // The first showing centres it on the screen.
    const QRect avail = w->screen()->availableGeometry();
    // One pixel of tolerance covers rounding. A window 101 wide on a screen 200 wide can start at
    // 49 or 50, which puts its centre at 99 or 100, while the screen's centre is 99.
    QVERIFY(qAbs(w->geometry().center().x() - avail.center().x()) <= 1);
    QVERIFY(qAbs(w->geometry().center().y() - avail.center().y()) <= 1);

    // A second click shows the same single window.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, centreOf(menu.findChild<JcButton *>(button)));
    QCOMPARE(menu.form(n), w);
    // Comparing pointers is not enough: a second window could have been created while form() went
    // on returning the first.
    QCOMPARE(topLevelsNamed(formName), 1);
}

void TestForm1::reopenedWindowIsTheSameAsLeft()
{
    Form1 menu(m_notifier);
    menu.show();
    auto *article = qobject_cast<FramelessWindow *>(menu.showForm(6));
    QVERIFY(article);
    auto *text = article->findChild<TextBox *>(QStringLiteral("Text1"));
    QVERIFY(text);
    text->resize(text->width(), 60); // enough lines to scroll even with a short article
    // With a maximum of 1, half of it is 0 in integer division, and a kept position could not be
    // told from a reset one. Long text is put in to give a middle to scroll to.
    if (text->verticalScrollBar()->maximum() < 2)
        text->setPlainText(QStringLiteral("行\n").repeated(200));
    text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum() / 2);
    const int scrolled = text->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    // Moved off the centre, since a window centred again on reopening would otherwise end up in
    // the same place and go unnoticed.
    article->move(article->pos() + QPoint(40, 30));
    const QPoint movedTo = article->pos();

    QTest::mouseClick(article->findChild<JcButton *>(QStringLiteral("jcbutton1")), Qt::LeftButton);
    QVERIFY(!article->isVisible());
    // The same object must come back; the scroll position and place checked below live in it.
    QCOMPARE(menu.showForm(6), article);
    QVERIFY(article->isVisible());
    QCOMPARE(text->verticalScrollBar()->value(), scrolled);
    QCOMPARE(article->pos(), movedTo); // centred only the first time
}

void TestForm1::minimizedWindowIsRestored()
{
    Form1 menu(m_notifier);
    menu.show();
    QWidget *about = menu.showForm(4);
    // The window has to be on the screen before it is minimized, so that the state being restored
    // is a real one.
    QVERIFY(QTest::qWaitForWindowExposed(about));
    about->showMinimized();
    QVERIFY(about->isMinimized());
    QTest::mouseClick(&menu, Qt::LeftButton, {},
                      centreOf(menu.findChild<JcButton *>(QStringLiteral("jcbutton7"))));
    QCOMPARE(menu.form(4), about);
    QVERIFY(!about->isMinimized());
    QVERIFY(about->isVisible());
}

void TestForm1::showFormOutOfRange()
{
    Form1 menu(m_notifier);
    // The windows are numbered 2 to 7. The values cover both edges, 1 and 8, as well as zero, a
    // negative and a distant number; asking for one must neither return nor create a window.
    for (int n : {-1, 0, 1, 8, 100}) {
        QCOMPARE(menu.showForm(n), nullptr);
        QCOMPARE(menu.form(n), nullptr);
    }
}

void TestForm1::exitButtonRunsHooksThenExits()
{
    Form1 menu(m_notifier);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // A second window is open during the exit, and the list must still hold exactly one hook and
    // one exit call.
    menu.showForm(6);
    // Clicked where the pointer lands, over the "X" label beneath the button.
    QTest::mouseClick(&menu, Qt::LeftButton, {},
                      centreOf(menu.findChild<JcButton *>(QStringLiteral("jcbutton6"))));
    QCOMPARE(exitCalls, QStringList({"hook", "exit 0"}));
}

void TestForm1::pressBesideExitButtonDoesNothing()
{
    Form1 menu(m_notifier);
    menu.move(100, 100);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // The bottom of the "X" label reaches below the button.
    auto *label3 = menu.findChild<QLabel *>(QStringLiteral("Label3"));
    auto *exit = menu.findChild<JcButton *>(QStringLiteral("jcbutton6"));
    // bottom() is the last row inside the button, so adding 2 leaves one free row between the
    // button and the pointer.
    const QPoint below(label3->geometry().center().x(), exit->geometry().bottom() + 2);
    // Makes sure the point is still on the label; if the layout changed, the press could land on
    // something else and the test would prove nothing.
    QVERIFY(label3->geometry().contains(below));
    dragWindow(&menu, below, QPoint(-30, 20));
    QVERIFY(exitCalls.isEmpty());
    QCOMPARE(menu.pos(), QPoint(100, 100));
}

void TestForm1::windowManagerCloseExits()
{
    Form1 menu(m_notifier);
    menu.show();
    // close() returns false when the close event is ignored. The menu stays open and goes through
    // the exit path, which here returns because the exit function was replaced.
    QVERIFY(!menu.close());
    QCOMPARE(exitCalls, QStringList({"hook", "exit 0"}));
}

void TestForm1::dragsByBannerOnly_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<bool>("drags");
    QTest::newRow("banner") << "Image1" << true;
    QTest::newRow("menu button") << "jcbutton3" << false;
    QTest::newRow("author button") << "jcbutton7" << false;
    QTest::newRow("empty label by the exit") << "Label2" << false;
}

void TestForm1::dragsByBannerOnly()
{
    QFETCH(QString, pressed);
    QFETCH(bool, drags);
    Form1 menu(m_notifier);
    menu.move(100, 100);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    auto *w = menu.findChild<QWidget *>(pressed);
    QVERIFY(w);
    // A point of the control not covered by any other.
    const QPoint at = pressed == QLatin1String("Image1") ? QPoint(300, 60)
        : pressed == QLatin1String("Label2")             ? w->geometry().topLeft() + QPoint(2, 30)
                                                         : centreOf(w);
    // childAt() gives the topmost child at the point, so a control covered by another is caught
    // here instead of giving a misleading drag result.
    QCOMPARE(menu.childAt(at), w);
    dragWindow(&menu, at, QPoint(-25, -15));
    // The position must change by the whole delta or not at all: (100, 100) plus (-25, -15) is
    // (75, 85).
    QCOMPARE(menu.pos(), drags ? QPoint(75, 85) : QPoint(100, 100));
    QVERIFY(exitCalls.isEmpty());
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
