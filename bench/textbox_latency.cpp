// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what a user feels in the Morse translator with a huge text: how
// long a paste and a conversion hold the window, how busy the idle window
// keeps the processor, and how long one keystroke takes. Run it on a real
// display (DISPLAY set, a window manager optional):
//
//   build/bin/vantrel-textbox-latency [megabytes of plain text, default 1]
//
// Figures go to standard output; nothing is asserted.

#include "forms/form2.h"
#include "kit/jcbutton.h"
#include "kit/textbox.h"
#include "kit/twips.h"
#include "notifier.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using vantrel::ui::Form2;
using vantrel::ui::JcButton;
using vantrel::ui::TextBox;

namespace {

class QuietNotifier : public vantrel::Notifier {
public:
    void notify(vantrel::MessageIcon, const QString &, const QString &) override {}
};

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop until everything queued, painting included, is done.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

double timedMs(const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    step();
    settle();
    return t.nsecsElapsed() / 1e6;
}

// Idle processor use of this process over `seconds`, in percent of a core.
double idleCpuPercent(int seconds)
{
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (cpuSeconds() - before) / (wall.nsecsElapsed() / 1e9);
}

// The median and worst of `n` keystrokes typed at the end of the box, each
// measured until its repaint is done.
std::pair<double, double> keystrokeMs(TextBox *box, int n)
{
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    settle();
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        ms.push_back(timedMs([&] {
            QTest::keyClick(box, Qt::Key_X);
            box->viewport()->repaint();
        }));
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vantrel::ui::installFontSubstitutes();
    const double megabytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 1.0;
    const qsizetype size = qsizetype(megabytes * (1 << 20));

    QuietNotifier quiet;
    Form2 form(quiet);
    form.show();
    form.activateWindow();
    // The caret blinks only in the active window, and its blinking is part
    // of the idle load.
    if (!QTest::qWaitForWindowActive(&form))
        std::printf("the window did not become active: idle figures may be low\n");
    auto *codeBox = form.findChild<TextBox *>(QStringLiteral("dm"));
    auto *textBox = form.findChild<TextBox *>(QStringLiteral("zw"));
    auto *toCode = form.findChild<JcButton *>(QStringLiteral("jcbutton2"));
    QTest::mouseClick(textBox->viewport(), Qt::LeftButton);
    settle();

    // Words and spaces, as a long message would be typed.
    QString plain = QStringLiteral("cq de bg1abc pse k ").repeated(size / 19 + 1);
    plain.truncate(size);
    QApplication::clipboard()->setText(plain);
    settle();

    std::printf("plain text: %.2f MB in one paragraph\n", plain.size() / double(1 << 20));
    std::printf("paste into the plain-text box: %.0f ms\n", timedMs([&] { textBox->paste(); }));
    std::printf("idle, cursor in the plain-text box: %.1f %% of a core\n", idleCpuPercent(5));
    auto [median, worst] = keystrokeMs(textBox, 15);
    std::printf("keystroke in the plain-text box: median %.0f ms, worst %.0f ms\n", median, worst);

    std::printf("convert to code: %.0f ms\n", timedMs([&] { toCode->click(); }));
    std::printf("code text: %.2f MB\n", codeBox->text().size() / double(1 << 20));
    codeBox->setFocus();
    codeBox->moveCursor(QTextCursor::End);
    settle();
    std::printf("idle, cursor in the code box: %.1f %% of a core\n", idleCpuPercent(5));
    std::tie(median, worst) = keystrokeMs(codeBox, 15);
    std::printf("keystroke in the code box: median %.0f ms, worst %.0f ms\n", median, worst);
    return 0;
}
