// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/accessiblenames.h"

#include "trainingcommon/accessibility.h"

#include <QCoreApplication>
#include <QWidget>

namespace vantrel::ui {

namespace {

// Gives widgets under a window their accessible names and descriptions by looking them up in a
// constant table. Each row ties an object name to two Chinese source texts, and
// nameTrainingControls walks the rows, finds the widgets below the window that carry the object
// name, and hands each one the translated pair through nameControl. The widgets must therefore
// exist and have their object names before the call. A row that matches nothing is passed over
// silently, so renaming a control elsewhere without changing its row leaves that control without
// these texts.
struct ControlName {
    // This has to equal the string given to setObjectName, including upper and lower case;
    // "copyEdit", for example, is what CopyPage calls its typing box. Keep it to Latin-1, because
    // the lookup decodes it with fromLatin1.
    const char *objectName;
    // The untranslated text serves both as the key for the translation lookup and as the wording
    // shown when no translation is found. It is stored as a plain pointer, so nothing is
    // translated while the table is being set up.
    const char *name;
    // Looked up in the same way as the name, under the same "AccessibleNames" context. The context
    // in the table and the one passed to translate must stay equal, or the lookup finds no entry
    // and the Chinese source text is used.
    const char *description;
};

// Each text is written out in QT_TRANSLATE_NOOP, not passed through a macro
// of our own, so that lupdate finds it for the translation.
const ControlName kNames[] = {
    // 抄收训练
    {"copyEdit", QT_TRANSLATE_NOOP("AccessibleNames", "抄收框"),
     QT_TRANSLATE_NOOP("AccessibleNames", "在这里输入听到的内容，按 Enter 评分")},
    // 电码报
    {"telegramTabs", QT_TRANSLATE_NOOP("AccessibleNames", "电码报练习方式"),
     QT_TRANSLATE_NOOP("AccessibleNames", "电码报抄收或电码卡片")},
    {"cardsNew", QT_TRANSLATE_NOOP("AccessibleNames", "每天新卡片数"),
     QT_TRANSLATE_NOOP("AccessibleNames", "每天加入复习的新卡片张数")},
    {"cardsAnswer", QT_TRANSLATE_NOOP("AccessibleNames", "卡片答案"),
     QT_TRANSLATE_NOOP("AccessibleNames", "输入这张卡片的电码或汉字，按 Enter 核对")},
    {"telegramCount", QT_TRANSLATE_NOOP("AccessibleNames", "电报组数"),
     QT_TRANSLATE_NOOP("AccessibleNames", "一份电报的字组数")},
    {"telegramGroupGap", QT_TRANSLATE_NOOP("AccessibleNames", "组间停顿"),
     QT_TRANSLATE_NOOP("AccessibleNames", "字组之间额外的停顿")},
    {"telegramCharacterWpm", QT_TRANSLATE_NOOP("AccessibleNames", "字符速度"),
     QT_TRANSLATE_NOOP("AccessibleNames", "每个字符的发报速度，单位 WPM")},
    {"telegramEffectiveWpm", QT_TRANSLATE_NOOP("AccessibleNames", "有效速度"),
     QT_TRANSLATE_NOOP("AccessibleNames", "加上字间停顿后的整体速度，单位 WPM")},
    {"telegramOwnText", QT_TRANSLATE_NOOP("AccessibleNames", "自选电文"),
     QT_TRANSLATE_NOOP("AccessibleNames", "要练习的中文内容")},
    {"telegramCopy", QT_TRANSLATE_NOOP("AccessibleNames", "抄收的电码"),
     QT_TRANSLATE_NOOP("AccessibleNames", "输入听到的四位电码，每组之间空格")},
    {"telegramTranslation", QT_TRANSLATE_NOOP("AccessibleNames", "译文"),
     QT_TRANSLATE_NOOP("AccessibleNames", "把抄到的电码译成汉字")},
    {"telegramComparison", QT_TRANSLATE_NOOP("AccessibleNames", "对照结果"),
     QT_TRANSLATE_NOOP("AccessibleNames", "抄收与译文的逐组对照")},
    // 呼号练习
    {"ladderAnswer", QT_TRANSLATE_NOOP("AccessibleNames", "呼号答案"),
     QT_TRANSLATE_NOOP("AccessibleNames", "输入听到的呼号，按 Enter；F6 再听一遍")},
    {"ladderBestList", QT_TRANSLATE_NOOP("AccessibleNames", "最好成绩"),
     QT_TRANSLATE_NOOP("AccessibleNames", "日期、得分和最高速度")},
    // 模拟通联
    {"pileupLevel", QT_TRANSLATE_NOOP("AccessibleNames", "活跃程度"),
     QT_TRANSLATE_NOOP("AccessibleNames", "1 到 5，越大呼叫越密")},
    {"pileupCallers", QT_TRANSLATE_NOOP("AccessibleNames", "呼叫台数"),
     QT_TRANSLATE_NOOP("AccessibleNames", "同时呼叫你的电台数")},
    {"pileupSpeed", QT_TRANSLATE_NOOP("AccessibleNames", "速度"),
     QT_TRANSLATE_NOOP("AccessibleNames", "呼叫台的平均速度，单位 WPM")},
    {"pileupSnr", QT_TRANSLATE_NOOP("AccessibleNames", "信噪比"),
     QT_TRANSLATE_NOOP("AccessibleNames", "信号高出噪声的分贝数")},
    {"pileupMyCall", QT_TRANSLATE_NOOP("AccessibleNames", "我的呼号"),
     QT_TRANSLATE_NOOP("AccessibleNames", "你自己的呼号，F4 发出")},
    {"pileupCall", QT_TRANSLATE_NOOP("AccessibleNames", "对方呼号"),
     QT_TRANSLATE_NOOP("AccessibleNames", "抄到的对方呼号；可以用 ? 代替没抄到的部分")},
    {"pileupRst", QT_TRANSLATE_NOOP("AccessibleNames", "信号报告"),
     QT_TRANSLATE_NOOP("AccessibleNames", "对方发来的 RST")},
    {"pileupExchange", QT_TRANSLATE_NOOP("AccessibleNames", "交换内容"),
     QT_TRANSLATE_NOOP("AccessibleNames", "对方发来的序号或其他交换内容")},
    {"pileupLog", QT_TRANSLATE_NOOP("AccessibleNames", "通联日志"),
     QT_TRANSLATE_NOOP("AccessibleNames", "已记录的通联")},
    {"pileupResultArea", QT_TRANSLATE_NOOP("AccessibleNames", "核对结果"),
     QT_TRANSLATE_NOOP("AccessibleNames", "练习结束后逐条核对的通联日志")},
    {"pileupResult", QT_TRANSLATE_NOOP("AccessibleNames", "核对结果"),
     QT_TRANSLATE_NOOP("AccessibleNames", "练习结束后逐条核对的通联日志")},
    // 随身听
    {"takeAlongLesson", QT_TRANSLATE_NOOP("AccessibleNames", "Koch 课"),
     QT_TRANSLATE_NOOP("AccessibleNames", "要导出的 Koch 课")},
    {"takeAlongCount", QT_TRANSLATE_NOOP("AccessibleNames", "条数"),
     QT_TRANSLATE_NOOP("AccessibleNames", "导出的字组或词的个数")},
    {"takeAlongText", QT_TRANSLATE_NOOP("AccessibleNames", "自选文字"),
     QT_TRANSLATE_NOOP("AccessibleNames", "要导出的文字")},
    {"takeAlongTextFile", QT_TRANSLATE_NOOP("AccessibleNames", "文本文件"),
     QT_TRANSLATE_NOOP("AccessibleNames", "要导出的文本文件的位置")},
    {"takeAlongCharacterWpm", QT_TRANSLATE_NOOP("AccessibleNames", "字符速度"),
     QT_TRANSLATE_NOOP("AccessibleNames", "每个字符的速度，单位 WPM")},
    {"takeAlongEffectiveWpm", QT_TRANSLATE_NOOP("AccessibleNames", "有效速度"),
     QT_TRANSLATE_NOOP("AccessibleNames", "加上字间停顿后的整体速度，单位 WPM")},
    {"takeAlongFrequency", QT_TRANSLATE_NOOP("AccessibleNames", "音调"),
     QT_TRANSLATE_NOOP("AccessibleNames", "声音的频率，单位 Hz")},
    {"takeAlongExtraGap", QT_TRANSLATE_NOOP("AccessibleNames", "条间停顿"),
     QT_TRANSLATE_NOOP("AccessibleNames", "每条之间额外的停顿，单位毫秒")},
    {"takeAlongAnswerPause", QT_TRANSLATE_NOOP("AccessibleNames", "朗读前停顿"),
     QT_TRANSLATE_NOOP("AccessibleNames", "电码之后、朗读答案之前的停顿，单位毫秒")},
    {"takeAlongOutput", QT_TRANSLATE_NOOP("AccessibleNames", "保存位置"),
     QT_TRANSLATE_NOOP("AccessibleNames", "导出的声音文件的位置")},
    // 听码
    {"listenDevice", QT_TRANSLATE_NOOP("AccessibleNames", "输入设备"),
     QT_TRANSLATE_NOOP("AccessibleNames", "读取哪个声音输入")},
    {"listenText", QT_TRANSLATE_NOOP("AccessibleNames", "读出的文字"),
     QT_TRANSLATE_NOOP("AccessibleNames", "从声音中读出的电码文字")},
    {"listenTyped", QT_TRANSLATE_NOOP("AccessibleNames", "听写框"),
     QT_TRANSLATE_NOOP("AccessibleNames", "输入你听到的内容，与读出的文字对照")},
    {"listenDictationView", QT_TRANSLATE_NOOP("AccessibleNames", "听写对照"),
     QT_TRANSLATE_NOOP("AccessibleNames", "你的听写与读出文字的逐字对照")},
    {"listenWaterfall", QT_TRANSLATE_NOOP("AccessibleNames", "瀑布图"),
     QT_TRANSLATE_NOOP("AccessibleNames", "声音的频谱；点击选择要读的信号")},
    // 我的进度
    {"progressCharts", QT_TRANSLATE_NOOP("AccessibleNames", "进度图表"),
     QT_TRANSLATE_NOOP("AccessibleNames", "用方向键或滚动查看所有图表")},
};

#undef VANTREL_NAME

} // namespace

// The window must not be null, since the search starts from it. Texts are translated at the moment
// of the call, so a translator installed later does not change names already given; the function
// would have to run again.
void nameTrainingControls(QWidget *window)
{
    // The object names in the table differ from one another, so the order of the rows has no
    // effect on the result. Each row searches the window's whole tree once.
    for (const ControlName &c : kNames) {
        // findChildren goes down through all levels by default, so a control nested in group boxes
        // or tab pages is found as well. The window itself is not part of the search.
        const QList<QWidget *> found = window->findChildren<QWidget *>(QString::fromLatin1(c.objectName));
        // Several widgets may share one object name, and then each of them receives the same
        // texts. An empty list simply skips the row.
        for (QWidget *w : found)
            nameControl(w, QCoreApplication::translate("AccessibleNames", c.name),
                        QCoreApplication::translate("AccessibleNames", c.description));
    }
}

} // namespace vantrel::ui
