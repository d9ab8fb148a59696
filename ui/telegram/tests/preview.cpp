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
    // --history: two weeks of made-up reviews, so the chart has a line.
    if (app.arguments().contains(QStringLiteral("--history"))) {
        const QDateTime start = QDateTime::currentDateTime().addDays(-14);
        const QStringList characters = {"一", "上", "下", "不", "个", "中", "也", "了", "交", "人", "他", "以"};
        for (qsizetype i = 0; i < characters.size(); ++i) {
            const QDateTime at = start.addDays(i);
            telegram::Card card{characters.at(i), telegram::CardDirection::CharacterToCode, 3, at.addDays(4), at};
            store.saveReview(card, telegram::CardReview{card.character, card.direction, at, true, 3}, nullptr);
        }
    }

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
