// SPDX-License-Identifier: GPL-3.0-or-later
#include "material.h"

#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace vantrel::telegram {

// Written for these drills: short enough to key in a minute or two, without
// punctuation, as telegrams were sent, and kept to characters the code table
// holds.
const QStringList &bundledSentences()
{
    static const QStringList sentences = {
        QStringLiteral("明日上午九时到站请派人接"),
        QStringLiteral("货已发出请查收"),
        QStringLiteral("母病速归"),
        QStringLiteral("会议改在下周三召开"),
        QStringLiteral("今年粮食生产再获丰收"),
        QStringLiteral("北京今天晴转多云气温回升"),
        QStringLiteral("新建铁路全线通车运行"),
        QStringLiteral("全国春运客流平稳有序"),
        QStringLiteral("本市地铁新线路今日开通"),
        QStringLiteral("学校开学时间推迟一周"),
        QStringLiteral("工厂订单增加产量提高"),
        QStringLiteral("各地加强防汛准备工作"),
        QStringLiteral("科学家发现一种新的植物"),
        QStringLiteral("运动会将于下月在上海举行"),
        QStringLiteral("我国首艘远洋科考船返回港口"),
        QStringLiteral("今年夏天雨水比往年多"),
        QStringLiteral("山区小学用上了新电脑"),
        QStringLiteral("农民在田里收割小麦"),
        QStringLiteral("款已汇出请注意查收"),
        QStringLiteral("一切平安勿念"),
        QStringLiteral("祝你生日快乐"),
        QStringLiteral("我们明天去公园散步"),
        QStringLiteral("晚饭后一起看电影吧"),
        QStringLiteral("他每天早上六点起床跑步"),
        QStringLiteral("请把窗户关上外面风很大"),
        QStringLiteral("妈妈在厨房做饭"),
        QStringLiteral("这本书我已经看完了"),
        QStringLiteral("火车票已经买好了"),
        QStringLiteral("天气冷了多穿衣服"),
        QStringLiteral("周末我们去爬山"),
        QStringLiteral("你的信我收到了谢谢"),
        QStringLiteral("请带好身份证和车票"),
        QStringLiteral("飞机晚点两个小时"),
        QStringLiteral("我在学习发报和收报"),
        QStringLiteral("电报按字计费请写简短"),
        QStringLiteral("父亲明天出差三天"),
        QStringLiteral("孩子考试成绩很好"),
        QStringLiteral("新年快乐万事如意"),
        QStringLiteral("请速来电告知情况"),
        QStringLiteral("船今晚到港明早卸货"),
    };
    return sentences;
}

QString randomSentences(int count, QRandomGenerator &random)
{
    const QStringList &all = bundledSentences();
    QStringList chosen;
    for (int i = 0; i < count; ++i)
        chosen << all.at(qsizetype(random.bounded(quint32(all.size()))));
    return chosen.join(u' ');
}

int commonnessWeight(int frequency)
{
    // Each step down the kFrequency scale makes a character about four
    // times rarer in running text; level 5 weighs 1.
    static constexpr int kWeights[] = {256, 64, 16, 4, 1};
    return kWeights[std::clamp(frequency, 1, 5) - 1];
}

QString randomCharacters(const QList<CommonCharacter> &pool, int count, QRandomGenerator &random)
{
    if (pool.isEmpty() || count <= 0)
        return {};
    // Cumulative weights, so each draw is one binary search.
    std::vector<quint64> cumulative;
    cumulative.reserve(size_t(pool.size()));
    quint64 total = 0;
    for (const CommonCharacter &c : pool) {
        total += quint64(commonnessWeight(c.frequency));
        cumulative.push_back(total);
    }
    QString text;
    for (int i = 0; i < count; ++i) {
        const quint64 draw = random.bounded(total);
        const auto at = std::upper_bound(cumulative.begin(), cumulative.end(), draw);
        text += pool.at(qsizetype(at - cumulative.begin())).character;
    }
    return text;
}

} // namespace vantrel::telegram
