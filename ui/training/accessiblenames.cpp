// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/accessiblenames.h"

#include "trainingcommon/accessibility.h"

#include <QCoreApplication>
#include <QWidget>

namespace vantrel::ui {

namespace {

struct ControlName {
    const char *objectName;
    const char *name;
    const char *description;
};

#define VANTREL_NAME(object, name, description)                                                              \
    {                                                                                                        \
        object, QT_TRANSLATE_NOOP("AccessibleNames", name),                                                  \
            QT_TRANSLATE_NOOP("AccessibleNames", description)                                                \
    }

const ControlName kNames[] = {
    // 抄收训练
    VANTREL_NAME("copyEdit", "抄收框", "在这里输入听到的内容，按 Enter 评分"),
    // 电码报
    VANTREL_NAME("telegramTabs", "电码报练习方式", "电码报抄收或电码卡片"),
    VANTREL_NAME("cardsNew", "每天新卡片数", "每天加入复习的新卡片张数"),
    VANTREL_NAME("cardsAnswer", "卡片答案", "输入这张卡片的电码或汉字，按 Enter 核对"),
    VANTREL_NAME("telegramCount", "电报组数", "一份电报的字组数"),
    VANTREL_NAME("telegramGroupGap", "组间停顿", "字组之间额外的停顿"),
    VANTREL_NAME("telegramCharacterWpm", "字符速度", "每个字符的发报速度，单位 WPM"),
    VANTREL_NAME("telegramEffectiveWpm", "有效速度", "加上字间停顿后的整体速度，单位 WPM"),
    VANTREL_NAME("telegramOwnText", "自选电文", "要练习的中文内容"),
    VANTREL_NAME("telegramCopy", "抄收的电码", "输入听到的四位电码，每组之间空格"),
    VANTREL_NAME("telegramTranslation", "译文", "把抄到的电码译成汉字"),
    VANTREL_NAME("telegramComparison", "对照结果", "抄收与译文的逐组对照"),
    // 呼号练习
    VANTREL_NAME("ladderAnswer", "呼号答案", "输入听到的呼号，按 Enter；F6 再听一遍"),
    VANTREL_NAME("ladderBestList", "最好成绩", "日期、得分和最高速度"),
    // 模拟通联
    VANTREL_NAME("pileupLevel", "活跃程度", "1 到 5，越大呼叫越密"),
    VANTREL_NAME("pileupCallers", "呼叫台数", "同时呼叫你的电台数"),
    VANTREL_NAME("pileupSpeed", "速度", "呼叫台的平均速度，单位 WPM"),
    VANTREL_NAME("pileupSnr", "信噪比", "信号高出噪声的分贝数"),
    VANTREL_NAME("pileupMyCall", "我的呼号", "你自己的呼号，F4 发出"),
    VANTREL_NAME("pileupCall", "对方呼号", "抄到的对方呼号；可以用 ? 代替没抄到的部分"),
    VANTREL_NAME("pileupRst", "信号报告", "对方发来的 RST"),
    VANTREL_NAME("pileupExchange", "交换内容", "对方发来的序号或其他交换内容"),
    VANTREL_NAME("pileupLog", "通联日志", "已记录的通联"),
    VANTREL_NAME("pileupResultArea", "核对结果", "练习结束后逐条核对的通联日志"),
    // 随身听
    VANTREL_NAME("takeAlongLesson", "Koch 课", "要导出的 Koch 课"),
    VANTREL_NAME("takeAlongCount", "条数", "导出的字组或词的个数"),
    VANTREL_NAME("takeAlongText", "自选文字", "要导出的文字"),
    VANTREL_NAME("takeAlongTextFile", "文本文件", "要导出的文本文件的位置"),
    VANTREL_NAME("takeAlongCharacterWpm", "字符速度", "每个字符的速度，单位 WPM"),
    VANTREL_NAME("takeAlongEffectiveWpm", "有效速度", "加上字间停顿后的整体速度，单位 WPM"),
    VANTREL_NAME("takeAlongFrequency", "音调", "声音的频率，单位 Hz"),
    VANTREL_NAME("takeAlongExtraGap", "条间停顿", "每条之间额外的停顿，单位毫秒"),
    VANTREL_NAME("takeAlongAnswerPause", "朗读前停顿", "电码之后、朗读答案之前的停顿，单位毫秒"),
    VANTREL_NAME("takeAlongOutput", "保存位置", "导出的声音文件的位置"),
    // 听码
    VANTREL_NAME("listenDevice", "输入设备", "读取哪个声音输入"),
    VANTREL_NAME("listenText", "读出的文字", "从声音中读出的电码文字"),
    VANTREL_NAME("listenTyped", "听写框", "输入你听到的内容，与读出的文字对照"),
    VANTREL_NAME("listenDictationView", "听写对照", "你的听写与读出文字的逐字对照"),
    VANTREL_NAME("listenWaterfall", "瀑布图", "声音的频谱；点击选择要读的信号"),
    // 我的进度
    VANTREL_NAME("progressCharts", "进度图表", "用方向键或滚动查看所有图表"),
};

#undef VANTREL_NAME

} // namespace

void nameTrainingControls(QWidget *window)
{
    for (const ControlName &c : kNames) {
        const QList<QWidget *> found = window->findChildren<QWidget *>(QString::fromLatin1(c.objectName));
        for (QWidget *w : found)
            nameControl(w, QCoreApplication::translate("AccessibleNames", c.name),
                        QCoreApplication::translate("AccessibleNames", c.description));
    }
}

} // namespace vantrel::ui
