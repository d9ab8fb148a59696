// SPDX-License-Identifier: GPL-3.0-or-later
// The tool windows to a screen reader: every box, button and option has a
// name it can speak.
#include "forms/form1.h"
#include "forms/form2.h"
#include "forms/form3.h"
#include "forms/form4.h"
#include "forms/form5.h"
#include "forms/form6.h"
#include "forms/form7.h"
#include "kit/appexit.h"
#include "recordingnotifier.h"
#include "trainingcommon/accessibility.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace vantrel::ui;

using MakeWindow = std::function<std::unique_ptr<QWidget>(vantrel::Notifier &)>;
// Test data columns keep their values in a QVariant, so the function type has to be known to Qt's
// meta-type system before it can be used as a column.
Q_DECLARE_METATYPE(MakeWindow)

class TestFormAccessibility : public QObject {
    Q_OBJECT
private slots:
    // Closing the main menu ends the program; here it must not.
    void initTestCase()
    {
        // Replaced before the first window is built and left in place for all rows.
        setExitFunction([](int) {});
    }
    void everyControlHasAName_data();
    void everyControlHasAName();
};

void TestFormAccessibility::everyControlHasAName_data()
{
    // The rows hold functions that make a window, not windows, so each row builds a fresh one and
    // destroys it when its test ends.
    QTest::addColumn<MakeWindow>("make");
    // A row value must have exactly the column's type, while every lambda has a type of its own.
    // The wrapper turns each into a MakeWindow, which also converts the returned pointer to one to
    // QWidget.
    auto with = [](auto make) { return MakeWindow(make); };
    QTest::newRow("Form1") << with([](vantrel::Notifier &n) { return std::make_unique<Form1>(n); });
    QTest::newRow("Form2") << with([](vantrel::Notifier &n) { return std::make_unique<Form2>(n); });
    QTest::newRow("Form3") << with([](vantrel::Notifier &n) { return std::make_unique<Form3>(n); });
    QTest::newRow("Form4") << with([](vantrel::Notifier &) { return std::make_unique<Form4>(); });
    QTest::newRow("Form5") << with([](vantrel::Notifier &n) { return std::make_unique<Form5>(n); });
    QTest::newRow("Form6") << with([](vantrel::Notifier &) { return std::make_unique<Form6>(); });
    QTest::newRow("Form7") << with([](vantrel::Notifier &n) { return std::make_unique<Form7>(n); });
}

void TestFormAccessibility::everyControlHasAName()
{
    QFETCH(MakeWindow, make);
    // Declared before the window, so it is destroyed after it: most of these forms are built on a
    // reference to it.
    vantrel::RecordingNotifier notifier;
    auto window = make(notifier);
    window->show();
    const QStringList unnamed = unnamedControls(window.get());
    // The message joins all unnamed controls, so one failing run shows the full list for that
    // window.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
}

QTEST_MAIN(TestFormAccessibility)
#include "tst_formaccessibility.moc"
