// The telegram pages in a plain window of the size they get in the training
// window, with cards kept in memory: for looking at them by hand.

#include "codecardspage.h"
#include "drillsound.h"
#include "learnedchart.h"
#include "messageboxnotifier.h"
#include "telegrampage.h"
#include "twips.h"

#include <QApplication>
#include <QChartView>
#include <QTabWidget>

using namespace vantrel;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::installFontSubstitutes();
    ui::installQtChineseTranslation();
    ui::MessageBoxNotifier notifier;
    ui::DeviceDrillSound sound;
    telegram::MemoryCardStore store;

    QTabWidget window;
    window.resize(780, 620);
    auto *drill = new ui::TelegramPage(sound, notifier);
    auto *cards = new ui::CodeCardsPage(notifier);
    cards->setStore(&store);
    QChartView *chart = ui::createLearnedCardsChart(telegram::learnedOverTime(store.reviews()));
    QObject::connect(cards, &ui::CodeCardsPage::reviewed, chart, [chart, &store] {
        ui::setLearnedCardsData(chart, telegram::learnedOverTime(store.reviews()));
    });
    window.addTab(drill, QStringLiteral("电码报"));
    window.addTab(cards, QStringLiteral("电码卡片"));
    window.addTab(chart, QStringLiteral("进度"));
    window.show();
    return app.exec();
}
