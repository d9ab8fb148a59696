<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AccessibleNames</name>
    <message>
        <source>抄收框</source>
        <translation>Copy box</translation>
    </message>
    <message>
        <source>在这里输入听到的内容，按 Enter 评分</source>
        <translation>Type what you hear here; press Enter to score</translation>
    </message>
    <message>
        <source>电码报练习方式</source>
        <translation>Telegram exercise</translation>
    </message>
    <message>
        <source>电码报抄收或电码卡片</source>
        <translation>Telegram copying or code cards</translation>
    </message>
    <message>
        <source>每天新卡片数</source>
        <translation>New cards a day</translation>
    </message>
    <message>
        <source>每天加入复习的新卡片张数</source>
        <translation>How many new cards join the reviews each day</translation>
    </message>
    <message>
        <source>卡片答案</source>
        <translation>Card answer</translation>
    </message>
    <message>
        <source>输入这张卡片的电码或汉字，按 Enter 核对</source>
        <translation>Type the code or the character of this card; press Enter to check</translation>
    </message>
    <message>
        <source>电报组数</source>
        <translation>Telegram groups</translation>
    </message>
    <message>
        <source>一份电报的字组数</source>
        <translation>How many groups one telegram has</translation>
    </message>
    <message>
        <source>组间停顿</source>
        <translation>Pause between groups</translation>
    </message>
    <message>
        <source>字组之间额外的停顿</source>
        <translation>Extra pause between groups</translation>
    </message>
    <message>
        <source>字符速度</source>
        <translation>Character speed</translation>
    </message>
    <message>
        <source>每个字符的发报速度，单位 WPM</source>
        <translation>The speed each character is sent at, in WPM</translation>
    </message>
    <message>
        <source>有效速度</source>
        <translation>Effective speed</translation>
    </message>
    <message>
        <source>加上字间停顿后的整体速度，单位 WPM</source>
        <translation>The overall speed with the pauses between characters, in WPM</translation>
    </message>
    <message>
        <source>自选电文</source>
        <translation>Your own text</translation>
    </message>
    <message>
        <source>要练习的中文内容</source>
        <translation>The Chinese text to practise</translation>
    </message>
    <message>
        <source>抄收的电码</source>
        <translation>Copied codes</translation>
    </message>
    <message>
        <source>输入听到的四位电码，每组之间空格</source>
        <translation>Type the four-digit codes you hear, a space between groups</translation>
    </message>
    <message>
        <source>译文</source>
        <translation>Decoded</translation>
    </message>
    <message>
        <source>把抄到的电码译成汉字</source>
        <translation>Translate the copied codes into characters</translation>
    </message>
    <message>
        <source>对照结果</source>
        <translation>Comparison</translation>
    </message>
    <message>
        <source>抄收与译文的逐组对照</source>
        <translation>The copy and the translation, group by group</translation>
    </message>
    <message>
        <source>呼号答案</source>
        <translation>Call sign answer</translation>
    </message>
    <message>
        <source>输入听到的呼号，按 Enter；F6 再听一遍</source>
        <translation>Type the call sign you hear and press Enter; F6 plays it again</translation>
    </message>
    <message>
        <source>最好成绩</source>
        <translation>Best scores</translation>
    </message>
    <message>
        <source>日期、得分和最高速度</source>
        <translation>Date, score and top speed</translation>
    </message>
    <message>
        <source>活跃程度</source>
        <translation>Activity level</translation>
    </message>
    <message>
        <source>1 到 5，越大呼叫越密</source>
        <translation>1 to 5; the higher, the denser the calls</translation>
    </message>
    <message>
        <source>呼叫台数</source>
        <translation>Callers</translation>
    </message>
    <message>
        <source>同时呼叫你的电台数</source>
        <translation>How many stations call you at once</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>呼叫台的平均速度，单位 WPM</source>
        <translation>The callers&apos; average speed, in WPM</translation>
    </message>
    <message>
        <source>信噪比</source>
        <translation>SNR</translation>
    </message>
    <message>
        <source>信号高出噪声的分贝数</source>
        <translation>How many dB the signals stand above the noise</translation>
    </message>
    <message>
        <source>我的呼号</source>
        <translation>My call</translation>
    </message>
    <message>
        <source>你自己的呼号，F4 发出</source>
        <translation>Your own call sign, sent with F4</translation>
    </message>
    <message>
        <source>对方呼号</source>
        <translation>His call</translation>
    </message>
    <message>
        <source>抄到的对方呼号；可以用 ? 代替没抄到的部分</source>
        <translation>The call you copied; ? stands for a part you missed</translation>
    </message>
    <message>
        <source>信号报告</source>
        <translation>Signal report</translation>
    </message>
    <message>
        <source>对方发来的 RST</source>
        <translation>The RST the other station sent</translation>
    </message>
    <message>
        <source>交换内容</source>
        <translation>Exchange</translation>
    </message>
    <message>
        <source>对方发来的序号或其他交换内容</source>
        <translation>The serial number or other exchange the other station sent</translation>
    </message>
    <message>
        <source>通联日志</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>已记录的通联</source>
        <translation>The QSOs logged so far</translation>
    </message>
    <message>
        <source>核对结果</source>
        <translation>Verified log</translation>
    </message>
    <message>
        <source>练习结束后逐条核对的通联日志</source>
        <translation>The log checked QSO by QSO after the run</translation>
    </message>
    <message>
        <source>Koch 课</source>
        <translation>Koch lesson</translation>
    </message>
    <message>
        <source>要导出的 Koch 课</source>
        <translation>The Koch lesson to export</translation>
    </message>
    <message>
        <source>条数</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>导出的字组或词的个数</source>
        <translation>How many groups or words to export</translation>
    </message>
    <message>
        <source>自选文字</source>
        <translation>Your own text</translation>
    </message>
    <message>
        <source>要导出的文字</source>
        <translation>The text to export</translation>
    </message>
    <message>
        <source>文本文件</source>
        <translation>Text file</translation>
    </message>
    <message>
        <source>要导出的文本文件的位置</source>
        <translation>Where the text file to export is</translation>
    </message>
    <message>
        <source>每个字符的速度，单位 WPM</source>
        <translation>The speed of each character, in WPM</translation>
    </message>
    <message>
        <source>音调</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>声音的频率，单位 Hz</source>
        <translation>The pitch of the tone, in Hz</translation>
    </message>
    <message>
        <source>条间停顿</source>
        <translation>Pause between items</translation>
    </message>
    <message>
        <source>每条之间额外的停顿，单位毫秒</source>
        <translation>Extra pause between items, in milliseconds</translation>
    </message>
    <message>
        <source>朗读前停顿</source>
        <translation>Pause before speaking</translation>
    </message>
    <message>
        <source>电码之后、朗读答案之前的停顿，单位毫秒</source>
        <translation>The pause after the code, before the answer is spoken, in milliseconds</translation>
    </message>
    <message>
        <source>保存位置</source>
        <translation>Save to</translation>
    </message>
    <message>
        <source>导出的声音文件的位置</source>
        <translation>Where the exported sound file goes</translation>
    </message>
    <message>
        <source>输入设备</source>
        <translation>Input device</translation>
    </message>
    <message>
        <source>读取哪个声音输入</source>
        <translation>Which sound input to read</translation>
    </message>
    <message>
        <source>读出的文字</source>
        <translation>Text read</translation>
    </message>
    <message>
        <source>从声音中读出的电码文字</source>
        <translation>The Morse text read from the sound</translation>
    </message>
    <message>
        <source>听写框</source>
        <translation>Dictation box</translation>
    </message>
    <message>
        <source>输入你听到的内容，与读出的文字对照</source>
        <translation>Type what you hear, to compare with the text read</translation>
    </message>
    <message>
        <source>听写对照</source>
        <translation>Dictation check</translation>
    </message>
    <message>
        <source>你的听写与读出文字的逐字对照</source>
        <translation>Your copy and the text read, character by character</translation>
    </message>
    <message>
        <source>瀑布图</source>
        <translation>Waterfall</translation>
    </message>
    <message>
        <source>声音的频谱；点击选择要读的信号</source>
        <translation>The spectrum of the sound; click to pick the signal to read</translation>
    </message>
    <message>
        <source>进度图表</source>
        <translation>Progress charts</translation>
    </message>
    <message>
        <source>用方向键或滚动查看所有图表</source>
        <translation>Use the arrow keys or scroll to see all charts</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Koch 发报：每课的准确率</source>
        <translation>Koch sending: accuracy per lesson</translation>
    </message>
    <message>
        <source>准确率</source>
        <translation>Accuracy</translation>
    </message>
    <message>
        <source>课次</source>
        <translation>Lesson</translation>
    </message>
    <message>
        <source>及格线 90%</source>
        <translation>Pass mark 90%</translation>
    </message>
    <message>
        <source>准确率（%）</source>
        <translation>Accuracy (%)</translation>
    </message>
    <message>
        <source>课</source>
        <translation>Lesson</translation>
    </message>
</context>
<context>
    <name>vantrel::daily::DailyPlan</name>
    <message>
        <source>第 %1 课：%2 · 字符速度 %3 WPM · 有效速度 %4 WPM</source>
        <translation>Lesson %1: %2 · character speed %3 WPM · effective speed %4 WPM</translation>
    </message>
    <message>
        <source>抄收：Koch 课程</source>
        <translation>Copying: Koch course</translation>
    </message>
    <message>
        <source>这一课连续两次没有通过：这次把有效速度放慢到 %1 WPM，字符速度不变。</source>
        <translation>This lesson was failed twice in a row: this time the effective speed is slowed to %1 WPM; the character speed stays.</translation>
    </message>
    <message>
        <source>抄收：常用词提速</source>
        <translation>Copying: common words, faster</translation>
    </message>
    <message>
        <source>常用词 · 字符速度 %1 WPM · 有效速度 %2 WPM</source>
        <translation>Common words · character speed %1 WPM · effective speed %2 WPM</translation>
    </message>
    <message>
        <source>复习最弱的字符</source>
        <translation>Review the weakest characters</translation>
    </message>
    <message>
        <source>最近常错的字符：%1 · 字符速度 %2 WPM · 有效速度 %3 WPM</source>
        <translation>Characters often wrong lately: %1 · character speed %2 WPM · effective speed %3 WPM</translation>
    </message>
    <message>
        <source>瞬时识别：已学的字符</source>
        <translation>Instant recognition: the characters learned</translation>
    </message>
    <message>
        <source>听一个字符就按它的键：%1</source>
        <translation>Hear a character, press its key: %1</translation>
    </message>
    <message>
        <source>呼号练习：呼号阶梯</source>
        <translation>Call signs: the speed ladder</translation>
    </message>
    <message>
        <source>抄收呼号，抄对就加快，抄错就放慢</source>
        <translation>Copy call signs: faster when right, slower when wrong</translation>
    </message>
    <message>
        <source>电码卡片：到期复习</source>
        <translation>Code cards: reviews due</translation>
    </message>
    <message>
        <source>到期的卡片 %1 张，今天复习 %2 张</source>
        <translation>Cards due: %1 · reviewing today: %2</translation>
    </message>
    <message>
        <source>今天已完成</source>
        <translation>Done today</translation>
    </message>
    <message>
        <source>通过第 1 课</source>
        <translation>Pass lesson 1</translation>
    </message>
    <message>
        <source>连续 %1 天完成今日练习</source>
        <translation>Finish today&apos;s practice %1 days in a row</translation>
    </message>
    <message>
        <source>学会 %1 个字符</source>
        <translation>Learn %1 characters</translation>
    </message>
    <message>
        <source>学完 Koch 课程（%1 个字符）</source>
        <translation>Finish the Koch course (%1 characters)</translation>
    </message>
    <message>
        <source>第一次 %1 WPM 无差错发报</source>
        <translation>First error-free sending at %1 WPM</translation>
    </message>
    <message>
        <source>%1 WPM 抄收正确率达到 90%</source>
        <translation>90% copying accuracy at %1 WPM</translation>
    </message>
    <message>
        <source>学会 %1 张电码卡片</source>
        <translation>Learn %1 code cards</translation>
    </message>
    <message>
        <source>模拟通联：呼 CQ，逐个通联</source>
        <translation>Pileup: call CQ, work them one by one</translation>
    </message>
    <message>
        <source>呼 CQ，从回答的电台里一个一个抄下呼号、完成通联，最后核对日志</source>
        <translation>Call CQ, copy the calls of the stations that answer one at a time, complete each contact, then check the log</translation>
    </message>
    <message>
        <source>发报：Koch 课程</source>
        <translation>Sending: Koch course</translation>
    </message>
    <message>
        <source>发报第 %1 课：%2，新字符 %3 在前</source>
        <translation>Sending lesson %1: %2, new character %3 first</translation>
    </message>
</context>
<context>
    <name>vantrel::keys::KeySource</name>
    <message>
        <source>这个版本不带串口（编译时没有 Qt Serial Port）</source>
        <translation>This build has no serial ports (built without Qt Serial Port)</translation>
    </message>
</context>
<context>
    <name>vantrel::keys::MidiKeySource</name>
    <message>
        <source>没有 MIDI 音序器（ALSA：%1）</source>
        <translation>No MIDI sequencer (ALSA: %1)</translation>
    </message>
    <message>
        <source>不认识的 MIDI 端口“%1”</source>
        <translation>Unknown MIDI port “%1”</translation>
    </message>
    <message>
        <source>连不上 MIDI 端口 %1：%2</source>
        <translation>Cannot connect to MIDI port %1: %2</translation>
    </message>
    <message>
        <source>MIDI 读取线程无法启动</source>
        <translation>The MIDI reading thread cannot start</translation>
    </message>
    <message>
        <source>MIDI 端口 %1 不见了（设备被拔出？）</source>
        <translation>MIDI port %1 is gone (device unplugged?)</translation>
    </message>
    <message>
        <source>这个版本不带 MIDI（编译时没有 ALSA）</source>
        <translation>This build has no MIDI (built without ALSA)</translation>
    </message>
</context>
<context>
    <name>vantrel::keys::SerialKeySource</name>
    <message>
        <source>没有选串口</source>
        <translation>No serial port chosen</translation>
    </message>
    <message>
        <source>打不开串口 %1：%2</source>
        <translation>Cannot open serial port %1: %2</translation>
    </message>
    <message>
        <source>串口 %1 不能控制 DTR/RTS（%2），电键接口没有电源</source>
        <translation>Serial port %1 cannot raise DTR/RTS (%2): the key interface gets no power</translation>
    </message>
    <message>
        <source>读不到串口 %1 的 CTS/DSR：%2</source>
        <translation>Cannot read CTS/DSR of serial port %1: %2</translation>
    </message>
    <message>
        <source>串口 %1 断开了：%2</source>
        <translation>Serial port %1 went away: %2</translation>
    </message>
    <message>
        <source>没有这个串口</source>
        <translation>No such serial port</translation>
    </message>
    <message>
        <source>串口正被别的程序占用，或没有权限（Linux 上把用户加入 dialout 组）</source>
        <translation>The port is in use by another program, or not permitted (on Linux, add the user to the dialout group)</translation>
    </message>
    <message>
        <source>设备不见了（被拔出？）</source>
        <translation>The device is gone (unplugged?)</translation>
    </message>
    <message>
        <source>串口已经打开</source>
        <translation>The port is already open</translation>
    </message>
</context>
<context>
    <name>vantrel::keys::SoundKeySource</name>
    <message>
        <source>打不开声音输入：%1</source>
        <translation>Cannot open the sound input: %1</translation>
    </message>
    <message>
        <source>声音输入断了</source>
        <translation>The sound input went away</translation>
    </message>
</context>
<context>
    <name>vantrel::keys::StatusLineKeySource</name>
    <message>
        <source>打不开串口</source>
        <translation>Cannot open the serial port</translation>
    </message>
</context>
<context>
    <name>vantrel::pileup::LogCheck</name>
    <message>
        <source>正确</source>
        <translation>Correct</translation>
    </message>
    <message>
        <source>呼号抄错</source>
        <translation>Call busted</translation>
    </message>
    <message>
        <source>交换信息抄错</source>
        <translation>Exchange wrong</translation>
    </message>
    <message>
        <source>对方日志中没有</source>
        <translation>Not in his log</translation>
    </message>
</context>
<context>
    <name>vantrel::pileup::Pileup</name>
    <message>
        <source>竞赛 (RST + 序号)</source>
        <translation>Contest (RST + serial)</translation>
    </message>
    <message>
        <source>CQ WW (RST + 分区)</source>
        <translation>CQ WW (RST + zone)</translation>
    </message>
    <message>
        <source>单呼 (初学者)</source>
        <translation>Single calls (beginners)</translation>
    </message>
    <message>
        <source>闲聊通联 (RST、姓名、QTH)</source>
        <translation>Rag chew (RST, name, QTH)</translation>
    </message>
    <message>
        <source>公园通联 (RST + 公园编号)</source>
        <translation>Parks on the air (RST + park number)</translation>
    </message>
</context>
<context>
    <name>vantrel::training::ProgressDatabase</name>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>无法建立学习记录文件夹 %1。本次练习的成绩不会保存。</source>
        <translation>Cannot create the learning record folder %1. This exercise&apos;s results will not be saved.</translation>
    </message>
    <message>
        <source>学习记录文件 %1 正被另一个程序占用，等了几秒仍然打不开。文件没有改动；本次练习的成绩不会保存。</source>
        <translation>The learning record file %1 is in use by another program and still could not be opened after a few seconds. The file is unchanged; this exercise&apos;s results will not be saved.</translation>
    </message>
    <message>
        <source>无法打开学习记录文件 %1（%2）。文件没有改动；本次练习的成绩不会保存。</source>
        <translation>Cannot open the learning record file %1 (%2). The file is unchanged; this exercise&apos;s results will not be saved.</translation>
    </message>
    <message>
        <source>没有读取它的权限</source>
        <translation>no permission to read it</translation>
    </message>
    <message>
        <source>学习记录文件 %1 已损坏，也无法把它移到一旁。本次练习的成绩不会保存。</source>
        <translation>The learning record file %1 is damaged and cannot be moved aside. This exercise&apos;s results will not be saved.</translation>
    </message>
    <message>
        <source>学习记录文件已损坏。原文件已原样保留为 %1，现已新建一个学习记录文件。</source>
        <translation>The learning record file was damaged. The original is kept unchanged as %1, and a new learning record file has been created.</translation>
    </message>
    <message>
        <source>无法新建学习记录文件 %1：%2。本次练习的成绩不会保存。</source>
        <translation>Cannot create the learning record file %1: %2. This exercise&apos;s results will not be saved.</translation>
    </message>
    <message>
        <source>无法读取学习记录文件 %1 的版本（%2）。文件没有改动；本次练习的成绩不会保存。</source>
        <translation>Cannot read the version of the learning record file %1 (%2). The file is unchanged; this exercise&apos;s results will not be saved.</translation>
    </message>
    <message>
        <source>学习记录文件 %1 来自更新版本的程序，本程序不能使用它，文件没有改动。本次练习的成绩不会保存。</source>
        <translation>The learning record file %1 comes from a newer version of the program, which this one cannot use; the file is unchanged. This exercise&apos;s results will not be saved.</translation>
    </message>
    <message>
        <source>学习记录文件 %1 的版本号 %2 不是本程序写下的，本程序不能使用它，文件没有改动。本次练习的成绩不会保存。</source>
        <translation>The version number %2 of the learning record file %1 was not written by this program, which cannot use it; the file is unchanged. This exercise&apos;s results will not be saved.</translation>
    </message>
    <message>
        <source>学习记录文件 %1 只能读取，不能写入。以前的进度照常显示，本次练习的成绩不会保存。</source>
        <translation>The learning record file %1 can be read but not written. Earlier progress is shown as usual; this exercise&apos;s results will not be saved.</translation>
    </message>
    <message>
        <source>无法更新学习记录文件 %1：%2。本次练习的成绩不会保存。</source>
        <translation>Cannot update the learning record file %1: %2. This exercise&apos;s results will not be saved.</translation>
    </message>
    <message>
        <source>无法写入学习记录：%1</source>
        <translation>Cannot write the learning records: %1</translation>
    </message>
    <message>
        <source>文件已损坏</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>它来自更新版本的程序</source>
        <translation>it comes from a newer version of the program</translation>
    </message>
    <message>
        <source>它不是本程序的学习记录文件</source>
        <translation>it is not this program&apos;s learning record file</translation>
    </message>
    <message>
        <source>学习记录文件没有打开，无法备份。</source>
        <translation>The learning record file is not open; nothing can be backed up.</translation>
    </message>
    <message>
        <source>无法把学习记录备份到 %1：%2</source>
        <translation>Cannot back up the learning records to %1: %2</translation>
    </message>
    <message>
        <source>学习记录文件没有打开，无法恢复。</source>
        <translation>The learning record file is not open; nothing can be restored.</translation>
    </message>
    <message>
        <source>无法读取备份文件 %1：%2。学习记录没有改动。</source>
        <translation>Cannot read the backup file %1: %2. The learning records are unchanged.</translation>
    </message>
    <message>
        <source>备份文件 %1 不能用来恢复：%2。学习记录没有改动。</source>
        <translation>The backup file %1 cannot be restored: %2. The learning records are unchanged.</translation>
    </message>
    <message>
        <source>无法恢复学习记录：%1。学习记录没有改动。</source>
        <translation>Cannot restore the learning records: %1. The learning records are unchanged.</translation>
    </message>
    <message>
        <source>另一个程序正在使用学习记录文件，请先关闭它</source>
        <translation>another program is using the learning record file; please close it first</translation>
    </message>
    <message>
        <source>无法把现在的学习记录文件移到一旁</source>
        <translation>the current learning record file cannot be moved aside</translation>
    </message>
    <message>
        <source>无法把备份放到学习记录文件的位置</source>
        <translation>the backup cannot be put in the learning record file&apos;s place</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::CodeCardsPage</name>
    <message>
        <source> 张</source>
        <translation> cards</translation>
    </message>
    <message>
        <source>卡片范围</source>
        <translation>Cards from</translation>
    </message>
    <message>
        <source>每次新卡</source>
        <translation>New cards each time</translation>
    </message>
    <message>
        <source>确定（Enter）</source>
        <translation>OK (Enter)</translation>
    </message>
    <message>
        <source>开始复习（Enter）</source>
        <translation>Start review (Enter)</translation>
    </message>
    <message>
        <source>进度数据库没有打开，卡片无法保存。</source>
        <translation>The progress database is not open; cards cannot be saved.</translation>
    </message>
    <message>
        <source>%1：%2 张卡（字→码、码→字）· 已掌握 %3 张 · 待复习 %4 张 · 未学 %5 张 · 现在该复习 %6 张</source>
        <translation>%1: cards %2 (character→code, code→character) · learned %3 · to review %4 · new %5 · due now %6</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>复习记录没有保存：%1</source>
        <translation>The review was not saved: %1</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:%1&quot;&gt;✓ 正确&lt;/span&gt;</source>
        <translation>&lt;span style=&quot;color:%1&quot;&gt;✓ Right&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:%1&quot;&gt;✗ 正确答案：%2&lt;/span&gt;</source>
        <translation>&lt;span style=&quot;color:%1&quot;&gt;✗ The answer: %2&lt;/span&gt;</translation>
    </message>
    <message>
        <source>下一张（Enter）</source>
        <translation>Next card (Enter)</translation>
    </message>
    <message>
        <source>本次复习完成</source>
        <translation>Review finished</translation>
    </message>
    <message>
        <source>按 Enter 开始复习电码卡片</source>
        <translation>Press Enter to review code cards</translation>
    </message>
    <message>
        <source>写出这个字的电码</source>
        <translation>Write this character&apos;s code</translation>
    </message>
    <message>
        <source>写出这个电码的字</source>
        <translation>Write the character of this code</translation>
    </message>
    <message>
        <source>新卡：不会就直接按 Enter 看答案</source>
        <translation>New card: if you don&apos;t know it, just press Enter to see the answer</translation>
    </message>
    <message>
        <source>第 %1 盒</source>
        <translation>Box %1</translation>
    </message>
    <message>
        <source>本次已答 %1 张，答对 %2 张 · 还剩 %3 张</source>
        <translation>%1 answered this time, %2 right · %3 left</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::ComparisonHtml</name>
    <message>
        <source>&lt;span style=&quot;font-family:sans-serif;font-size:small;&quot;&gt;图例：正确 · &lt;span style=&quot;color:%1;&quot;&gt;抄错&lt;/span&gt; · &lt;span style=&quot;color:%2;&quot;&gt;漏抄 _&lt;/span&gt; · &lt;span style=&quot;color:%3;&quot;&gt;多抄&lt;/span&gt;&lt;/span&gt;&lt;/div&gt;</source>
        <translation>&lt;span style=&quot;font-family:sans-serif;font-size:small;&quot;&gt;Key: right · &lt;span style=&quot;color:%1;&quot;&gt;copied wrong&lt;/span&gt; · &lt;span style=&quot;color:%2;&quot;&gt;missed _&lt;/span&gt; · &lt;span style=&quot;color:%3;&quot;&gt;extra&lt;/span&gt;&lt;/span&gt;&lt;/div&gt;</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::CopyPage</name>
    <message>
        <source>Koch 课程</source>
        <translation>Koch course</translation>
    </message>
    <message>
        <source>自选字符</source>
        <translation>My own characters</translation>
    </message>
    <message>
        <source>五码组（字母和数字）</source>
        <translation>Five-character groups (letters and digits)</translation>
    </message>
    <message>
        <source>常用英文单词</source>
        <translation>Common English words</translation>
    </message>
    <message>
        <source>Q 简语和缩写</source>
        <translation>Q codes and abbreviations</translation>
    </message>
    <message>
        <source>呼号</source>
        <translation>Call signs</translation>
    </message>
    <message>
        <source>我的文本文件</source>
        <translation>My text file</translation>
    </message>
    <message>
        <source>练习内容</source>
        <translation>What to practise</translation>
    </message>
    <message>
        <source>课次</source>
        <translation>Lesson</translation>
    </message>
    <message>
        <source>第 </source>
        <translation>Lesson </translation>
    </message>
    <message>
        <source> 课</source>
        <translation> </translation>
    </message>
    <message>
        <source>要练的字符，例如 KMRSU</source>
        <translation>Characters to practise, e.g. KMRSU</translation>
    </message>
    <message>
        <source>选择文件…</source>
        <translation>Choose file…</translation>
    </message>
    <message>
        <source>每组</source>
        <translation>Group of</translation>
    </message>
    <message>
        <source> 个字符</source>
        <translation> characters</translation>
    </message>
    <message>
        <source>材料</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>组</source>
        <translation>groups</translation>
    </message>
    <message>
        <source>听完再抄（脑记）</source>
        <translation>Copy after listening (head copy)</translation>
    </message>
    <message>
        <source>每组后停 </source>
        <translation>Pause after each group </translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>每组后不停</source>
        <translation>No pause after groups</translation>
    </message>
    <message>
        <source>听完一组、停下来写好再听下一组</source>
        <translation>Hear a group, stop to write it down, then hear the next one</translation>
    </message>
    <message>
        <source>字符速度</source>
        <translation>Character speed</translation>
    </message>
    <message>
        <source>有效速度</source>
        <translation>Effective speed</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>听到什么就打什么，空格可有可无。按 Enter 开始。</source>
        <translation>Type what you hear; spaces are optional. Press Enter to start.</translation>
    </message>
    <message>
        <source>开始（Enter）</source>
        <translation>Start (Enter)</translation>
    </message>
    <message>
        <source>评分</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>停止（Esc）</source>
        <translation>Stop (Esc)</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>进入下一课</source>
        <translation>Next lesson</translation>
    </message>
    <message>
        <source>选择练习用的文本文件</source>
        <translation>Choose a text file to practise with</translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>第 %1 课：%2（新字符 %3）</source>
        <translation>Lesson %1: %2 (new character %3)</translation>
    </message>
    <message>
        <source>自选字符：（还没有选字符）</source>
        <translation>My own characters: (none chosen yet)</translation>
    </message>
    <message>
        <source>自选字符：%1</source>
        <translation>My own characters: %1</translation>
    </message>
    <message>
        <source>五码组：字母和数字</source>
        <translation>Five-character groups: letters and digits</translation>
    </message>
    <message>
        <source>呼号（含中国 BA–BZ 前缀）</source>
        <translation>Call signs (including China&apos;s BA–BZ prefixes)</translation>
    </message>
    <message>
        <source>我的文本文件：（还没有选文件）</source>
        <translation>My text file: (no file chosen yet)</translation>
    </message>
    <message>
        <source>我的文本文件：%1</source>
        <translation>My text file: %1</translation>
    </message>
    <message>
        <source>字符速度 %1 WPM</source>
        <translation>Character speed %1 WPM</translation>
    </message>
    <message>
        <source>有效速度 %1 WPM（约 %2 字/分）</source>
        <translation>Effective speed %1 WPM (about %2 characters/min)</translation>
    </message>
    <message>
        <source>听完再抄</source>
        <translation>head copy</translation>
    </message>
    <message>
        <source>每组后停 %1 秒</source>
        <translation>%1 s pause after each group</translation>
    </message>
    <message>
        <source>准备好后按 Enter 或点“开始”。声音在 %1 秒后开始。</source>
        <translation>When ready, press Enter or click “Start”. The sound begins after %1 s.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>请先输入要练的字符。</source>
        <translation>Please enter the characters to practise first.</translation>
    </message>
    <message>
        <source>请先选择一个文本文件。</source>
        <translation>Please choose a text file first.</translation>
    </message>
    <message>
        <source>无法读取文件 %1：%2</source>
        <translation>Cannot read file %1: %2</translation>
    </message>
    <message>
        <source>文件里没有可以发送的字符（字母、数字和常用标点）。</source>
        <translation>The file has no characters that can be sent (letters, digits and common punctuation).</translation>
    </message>
    <message>
        <source>即将开始… 共 %1</source>
        <translation>Starting soon… %1 in all</translation>
    </message>
    <message>
        <source>正在播放，听完再抄：%1 / %2</source>
        <translation>Playing, copy afterwards: %1 / %2</translation>
    </message>
    <message>
        <source>正在播放，边听边抄：%1 / %2</source>
        <translation>Playing, copy as you listen: %1 / %2</translation>
    </message>
    <message>
        <source>播放完毕。抄完后按 Enter 或点“评分”；按 Esc 放弃。</source>
        <translation>Finished playing. When you have copied it, press Enter or click “Score”; Esc gives up.</translation>
    </message>
    <message>
        <source>已评分并记入“我的进度”。按 Enter 再练一次。</source>
        <translation>Scored and added to “Progress”. Press Enter to practise again.</translation>
    </message>
    <message>
        <source>已评分（没有记入进度）。按 Enter 再练一次。</source>
        <translation>Scored (not added to progress). Press Enter to practise again.</translation>
    </message>
    <message>
        <source>已停止，本次练习不计分。按 Enter 重新开始。</source>
        <translation>Stopped; this exercise is not scored. Press Enter to start again.</translation>
    </message>
    <message>
        <source>%1 错 %2/%3</source>
        <translation>%1 wrong %2/%3</translation>
    </message>
    <message>
        <source>发出 %1 个字符，抄收 %2 个，差错 %3 处。</source>
        <translation>Characters sent: %1, copied: %2, errors: %3.</translation>
    </message>
    <message>
        <source>
出错的字符：</source>
        <translation>
Characters with errors: </translation>
    </message>
    <message>
        <source>
听混的字符：</source>
        <translation>
Characters confused: </translation>
    </message>
    <message>
        <source>
达到 90%，第 %1 课通过！可以进入第 %2 课。</source>
        <translation>
90% reached: lesson %1 passed! You can go on to lesson %2.</translation>
    </message>
    <message>
        <source>
达到 90%，Koch 课程全部通过！</source>
        <translation>
90% reached: the whole Koch course is passed!</translation>
    </message>
    <message>
        <source>
达到 90% 才能进入下一课，再练一次吧。</source>
        <translation>
Reach 90% to go on to the next lesson; try again.</translation>
    </message>
    <message>
        <source>发 </source>
        <translation>Sent </translation>
    </message>
    <message>
        <source>发</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>抄</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>准确率 %1。</source>
        <translation>Accuracy %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n 组</source>
        <translation>
            <numerusform>%n group</numerusform>
            <numerusform>%n groups</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 分钟</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vantrel::ui::DailyPage</name>
    <message>
        <source>星期一</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>星期二</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>星期三</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>星期四</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>星期五</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>星期六</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>星期日</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>每天 </source>
        <translation>Every day </translation>
    </message>
    <message>
        <source> 分钟</source>
        <translation> minutes</translation>
    </message>
    <message>
        <source>目标</source>
        <translation>Goal</translation>
    </message>
    <message>
        <source>今日计划</source>
        <translation>Today&apos;s plan</translation>
    </message>
    <message>
        <source>开始下一步</source>
        <translation>Start the next step</translation>
    </message>
    <message>
        <source>通往上机通联的路</source>
        <translation>The road to your first contact on the air</translation>
    </message>
    <message>
        <source>%1月%2日 %3</source>
        <translation>%3 %2/%1</translation>
    </message>
    <message>
        <source>今天开始连续练习</source>
        <translation>Your streak starts today</translation>
    </message>
    <message>
        <source>今天已练 %1 分钟 / 目标 %2 分钟</source>
        <translation>Practised today: %1 min / goal: %2 min</translation>
    </message>
    <message>
        <source>已完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>进行中 · %1 分钟</source>
        <translation>In progress · %1 min</translation>
    </message>
    <message>
        <source>%1 分钟</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>学习记录文件没有打开，无法安排今天的练习。</source>
        <translation>The learning record file is not open; today&apos;s practice cannot be planned.</translation>
    </message>
    <message>
        <source>今天的练习已完成</source>
        <translation>Today&apos;s practice is done</translation>
    </message>
    <message>
        <source>做得好！明天继续，连续天数就会增加。</source>
        <translation>Well done! Come back tomorrow and your streak grows.</translation>
    </message>
    <message>
        <source>继续：%1</source>
        <translation>Continue: %1</translation>
    </message>
    <message>
        <source>开始：%1</source>
        <translation>Start: %1</translation>
    </message>
    <message>
        <source>共 %1 步，约 %2 分钟。做完一步会自动回到这里。</source>
        <translation>Steps: %1, about %2 min. After each step you come back here.</translation>
    </message>
    <message>
        <source>M月d日</source>
        <translation>MMM d</translation>
    </message>
    <message>
        <source>
✓ 已达成</source>
        <translation>
✓ Reached</translation>
    </message>
    <message>
        <source>
下一个目标</source>
        <translation>
Next goal</translation>
    </message>
    <message numerus="yes">
        <source>连续 %n 天</source>
        <translation>
            <numerusform>%n day in a row</numerusform>
            <numerusform>%n days in a row</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vantrel::ui::FramelessWindow</name>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::KeyingTimeline</name>
    <message>
        <source>蓝条：实际长度&#x3000;绿框：标准长度（按你的速度）&#x3000;红：超出标准</source>
        <translation>Blue bar: actual length   Green box: standard length (at your speed)   Red: over the standard</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::LadderPage</name>
    <message>
        <source>没有声音：%1 呼号照常计时。</source>
        <translation>No sound: %1 Call signs are timed as usual.</translation>
    </message>
    <message>
        <source>没有声音：声音设备不可用，正在重新连接……呼号照常计时。</source>
        <translation>No sound: the sound device is unavailable, reconnecting… Call signs are timed as usual.</translation>
    </message>
    <message>
        <source>练习内容</source>
        <translation>What to practise</translation>
    </message>
    <message>
        <source>起始速度</source>
        <translation>Starting speed</translation>
    </message>
    <message>
        <source>速度范围</source>
        <translation>Speed range</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>各国业余呼号（随机生成）</source>
        <translation>Amateur call signs of many countries (generated)</translation>
    </message>
    <message>
        <source>自己的呼号表</source>
        <translation>My own call-sign list</translation>
    </message>
    <message>
        <source>中国呼号优先</source>
        <translation>Chinese calls first</translation>
    </message>
    <message>
        <source>六成呼号是中国呼号（BG4ABC、BY1PK 这样）</source>
        <translation>Six in ten calls are Chinese (like BG4ABC, BY1PK)</translation>
    </message>
    <message>
        <source>选择呼号表…</source>
        <translation>Choose call-sign list…</translation>
    </message>
    <message>
        <source>呼号</source>
        <translation>Call signs</translation>
    </message>
    <message>
        <source>抄到的呼号</source>
        <translation>Call copied</translation>
    </message>
    <message>
        <source>开始（Enter）</source>
        <translation>Start (Enter)</translation>
    </message>
    <message>
        <source>重听（F6）</source>
        <translation>Repeat (F6)</translation>
    </message>
    <message>
        <source>停止（Esc）</source>
        <translation>Stop (Esc)</translation>
    </message>
    <message>
        <source>计分：每个呼号得 速度（WPM）× 字符数 × 准确率 = 速度 × (字符数 − 错误数)，不低于 0，四舍五入；错误数是抄的与发的之间的编辑距离（大小写、空格不算）。按 F6 重听的呼号不得分。答对速度 ×1.05（加快 5%），答错 ÷1.05，重听后答对速度不变；速度不出所设范围。</source>
        <translation>Scoring: each call scores speed (WPM) × characters × accuracy = speed × (characters − errors), at least 0, rounded; the errors are the edit distance between what was copied and what was sent (case and spaces do not count). A call repeated with F6 scores nothing. A right answer raises the speed ×1.05 (5% faster), a wrong one ÷1.05; right after a repeat leaves it unchanged; the speed stays within the range set.</translation>
    </message>
    <message>
        <source>成绩</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>得分</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>最高速度</source>
        <translation>Top speed</translation>
    </message>
    <message>
        <source>答对</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>个人最好成绩</source>
        <translation>Personal bests</translation>
    </message>
    <message>
        <source>自己的呼号表（还没有选）</source>
        <translation>My own call-sign list (none chosen yet)</translation>
    </message>
    <message>
        <source>呼号表 %1</source>
        <translation>call-sign list %1</translation>
    </message>
    <message>
        <source>各国呼号</source>
        <translation>calls of many countries</translation>
    </message>
    <message>
        <source>%1 个呼号（%2）· 从 %3 起 · 速度在 %4 至 %5 WPM 之间 · 答对加快 5%，答错减慢 5%</source>
        <translation>Calls: %1 (%2) · from %3 · speed between %4 and %5 WPM · 5% faster when right, 5% slower when wrong</translation>
    </message>
    <message>
        <source>准备好后按 Enter 或点“开始”。每个呼号只发一遍，抄完按 Enter。</source>
        <translation>When ready, press Enter or click “Start”. Each call is sent once; press Enter when you have copied it.</translation>
    </message>
    <message>
        <source>速度 — · 得分 — · 还剩 — 个</source>
        <translation>Speed — · score — · — left</translation>
    </message>
    <message>
        <source>第 %1 / %2 个 · 速度 %3 · 得分 %4 · 还剩 %5 个%6</source>
        <translation>%1 of %2 · speed %3 · score %4 · %5 left%6</translation>
    </message>
    <message>
        <source>（重听，不计分）</source>
        <translation> (repeated, not scored)</translation>
    </message>
    <message>
        <source>听呼号，抄在框里按 Enter；F6 重听（不计分）；Esc 停止。</source>
        <translation>Listen to the call, type it in the box and press Enter; F6 repeats (not scored); Esc stops.</translation>
    </message>
    <message>
        <source>已停止，本轮不计分。按 Enter 重新开始。</source>
        <translation>Stopped; this round is not scored. Press Enter to start again.</translation>
    </message>
    <message>
        <source>最高速度 %1 WPM
答对 %2 / %3 · 用时 %4</source>
        <translation>Top speed %1 WPM
%2 / %3 right · time %4</translation>
    </message>
    <message>
        <source>本轮结束，已记入“我的进度”。按 Enter 再来一轮。</source>
        <translation>Round over, added to “Progress”. Press Enter for another round.</translation>
    </message>
    <message>
        <source>本轮结束（没有记入进度）。按 Enter 再来一轮。</source>
        <translation>Round over (not added to progress). Press Enter for another round.</translation>
    </message>
    <message>
        <source>选择呼号表（每行一个呼号）</source>
        <translation>Choose a call-sign list (one call per line)</translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:%1&quot;&gt;✓ 对&lt;/span&gt;</source>
        <translation>&lt;span style=&quot;color:%1&quot;&gt;✓ right&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:%1&quot;&gt;✗ 错 %2 处&lt;/span&gt;</source>
        <translation>&lt;span style=&quot;color:%1&quot;&gt;✗ %2 wrong&lt;/span&gt;</translation>
    </message>
    <message>
        <source>重听，0 分</source>
        <translation>repeated, points: 0</translation>
    </message>
    <message>
        <source>%1 分</source>
        <translation>points: %1</translation>
    </message>
    <message>
        <source>&lt;table cellspacing=&quot;0&quot; cellpadding=&quot;1&quot;&gt;&lt;tr&gt;&lt;td style=&quot;font-size:10pt&quot;&gt;发&amp;nbsp;&lt;/td&gt;%1&lt;td rowspan=&quot;2&quot; style=&quot;font-size:11pt&quot;&gt;&amp;nbsp;&amp;nbsp;%2 · %3 · %4 WPM&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td style=&quot;font-size:10pt&quot;&gt;抄&amp;nbsp;&lt;/td&gt;%5&lt;/tr&gt;&lt;/table&gt;</source>
        <translation>&lt;table cellspacing=&quot;0&quot; cellpadding=&quot;1&quot;&gt;&lt;tr&gt;&lt;td style=&quot;font-size:10pt&quot;&gt;Sent&amp;nbsp;&lt;/td&gt;%1&lt;td rowspan=&quot;2&quot; style=&quot;font-size:11pt&quot;&gt;&amp;nbsp;&amp;nbsp;%2 · %3 · %4 WPM&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td style=&quot;font-size:10pt&quot;&gt;Copied&amp;nbsp;&lt;/td&gt;%5&lt;/tr&gt;&lt;/table&gt;</translation>
    </message>
    <message>
        <source>呼号练习：每轮得分</source>
        <translation>Call signs: score per round</translation>
    </message>
    <message>
        <source>第几轮</source>
        <translation>Round</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::LearnedChart</name>
    <message>
        <source>已掌握的电码卡片（张）</source>
        <translation>Code cards learned</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>张</source>
        <translation>Cards</translation>
    </message>
    <message>
        <source>电码报准确率（每次练习）</source>
        <translation>Telegram accuracy (each exercise)</translation>
    </message>
    <message>
        <source>抄码</source>
        <translation>Copying codes</translation>
    </message>
    <message>
        <source>译电</source>
        <translation>Decoding</translation>
    </message>
    <message>
        <source>练习次序</source>
        <translation>Exercise number</translation>
    </message>
    <message>
        <source>准确率（%）</source>
        <translation>Accuracy (%)</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::ListenPage</name>
    <message>
        <source>听码：从录音或实时声音里抄出电码</source>
        <translation>Listen: copy Morse from a recording or live sound</translation>
    </message>
    <message>
        <source>音调</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>信噪比</source>
        <translation>SNR</translation>
    </message>
    <message>
        <source>实时声音（话筒，或本机正在播放的声音）</source>
        <translation>Live sound (microphone, or what this computer is playing)</translation>
    </message>
    <message>
        <source>声音来源</source>
        <translation>Sound source</translation>
    </message>
    <message>
        <source>还没有选文件，也可以把 WAV 文件拖到这一页上</source>
        <translation>No file chosen yet; you can also drop a WAV file on this page</translation>
    </message>
    <message>
        <source>打开文件…</source>
        <translation>Open file…</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>抄出的电码会出现在这里；灰色的字符是没有把握的。</source>
        <translation>The copied code appears here; grey characters are uncertain.</translation>
    </message>
    <message>
        <source>听写对照：我边听边抄，停止后和解码的结果对照打分</source>
        <translation>Dictation check: I copy as I listen; after stopping, my copy is scored against the decoded text</translation>
    </message>
    <message>
        <source>在这里抄你听到的</source>
        <translation>Copy what you hear here</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>%1（本机播放的声音）</source>
        <translation>%1 (sound played on this computer)</translation>
    </message>
    <message>
        <source>没有找到录音设备。</source>
        <translation>No recording device found.</translation>
    </message>
    <message>
        <source>没有找到录音设备：%1</source>
        <translation>No recording device found: %1</translation>
    </message>
    <message>
        <source>选好设备后按“开始”。</source>
        <translation>Choose a device, then press “Start”.</translation>
    </message>
    <message>
        <source>打开录音</source>
        <translation>Open recording</translation>
    </message>
    <message>
        <source>WAV 录音 (*.wav *.WAV);;所有文件 (*)</source>
        <translation>WAV recordings (*.wav *.WAV);;All files (*)</translation>
    </message>
    <message>
        <source>打不开录音</source>
        <translation>Cannot open the recording</translation>
    </message>
    <message>
        <source>打不开 %1：%2</source>
        <translation>Cannot open %1: %2</translation>
    </message>
    <message>
        <source>读不了这个录音</source>
        <translation>Cannot read this recording</translation>
    </message>
    <message>
        <source>%1 不是能读的 WAV 录音：%2</source>
        <translation>%1 is not a readable WAV recording: %2</translation>
    </message>
    <message>
        <source>正在读 %1 …</source>
        <translation>Reading %1 …</translation>
    </message>
    <message>
        <source>打不开录音设备</source>
        <translation>Cannot open the recording device</translation>
    </message>
    <message>
        <source>打不开“%1”：%2</source>
        <translation>Cannot open “%1”: %2</translation>
    </message>
    <message>
        <source>正在听“%1”…</source>
        <translation>Listening to “%1”…</translation>
    </message>
    <message>
        <source>正在找信号…</source>
        <translation>Looking for a signal…</translation>
    </message>
    <message>
        <source>录音中断。</source>
        <translation>Recording interrupted.</translation>
    </message>
    <message>
        <source>录音中断</source>
        <translation>Recording interrupted</translation>
    </message>
    <message>
        <source>录音设备不再送来声音（设备被拔掉，或者声音服务停了）。</source>
        <translation>The recording device sends no more sound (it was unplugged, or the sound server stopped).</translation>
    </message>
    <message>
        <source>%1 没能读完。</source>
        <translation>%1 could not be read to the end.</translation>
    </message>
    <message>
        <source>录音读到一半出错</source>
        <translation>Error halfway through the recording</translation>
    </message>
    <message>
        <source>%1 读到一半出错：%2</source>
        <translation>Error halfway through %1: %2</translation>
    </message>
    <message>
        <source>%1 读完了（%2 秒）。</source>
        <translation>%1 read to the end (%2 s).</translation>
    </message>
    <message>
        <source>%1 里没有找到电码信号。</source>
        <translation>No Morse signal found in %1.</translation>
    </message>
    <message>
        <source>已停止。</source>
        <translation>Stopped.</translation>
    </message>
    <message>
        <source>码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>抄</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>保存抄收的文字</source>
        <translation>Save the copied text</translation>
    </message>
    <message>
        <source>听码.txt</source>
        <translation>listen.txt</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>没能保存</source>
        <translation>Not saved</translation>
    </message>
    <message>
        <source>没能保存到 %1：%2</source>
        <translation>Could not save to %1: %2</translation>
    </message>
    <message>
        <source>已保存到 %1。</source>
        <translation>Saved to %1.</translation>
    </message>
    <message>
        <source>WAV 录音文件</source>
        <translation>WAV recording</translation>
    </message>
    <message>
        <source>快速解码</source>
        <translation>Decode fast</translation>
    </message>
    <message>
        <source>边放边解</source>
        <translation>Play while decoding</translation>
    </message>
    <message>
        <source>快速解码：不出声，比实时快得多；边放边解：放出录音，文字跟着声音出来。</source>
        <translation>Decode fast: silent, much faster than real time. Play while decoding: the recording is played and the text follows the sound.</translation>
    </message>
    <message>
        <source>正在放 %1，边放边解…</source>
        <translation>Playing %1 and decoding as it plays…</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::PileupPage</name>
    <message>
        <source>F2 交换</source>
        <translation>F2 Exchange</translation>
    </message>
    <message>
        <source>F4 我的呼号</source>
        <translation>F4 My call</translation>
    </message>
    <message>
        <source>F5 对方呼号</source>
        <translation>F5 His call</translation>
    </message>
    <message>
        <source>F6 重发</source>
        <translation>F6 Repeat</translation>
    </message>
    <message>
        <source>噪声</source>
        <translation>Noise</translation>
    </message>
    <message>
        <source>天电 QRN</source>
        <translation>Static QRN</translation>
    </message>
    <message>
        <source>衰落 QSB</source>
        <translation>Fading QSB</translation>
    </message>
    <message>
        <source>邻台 QRM</source>
        <translation>Interference QRM</translation>
    </message>
    <message>
        <source>颤动</source>
        <translation>Flutter</translation>
    </message>
    <message>
        <source>活动</source>
        <translation>Activity</translation>
    </message>
    <message>
        <source>我的呼号</source>
        <translation>My call</translation>
    </message>
    <message>
        <source>活跃程度</source>
        <translation>Activity level</translation>
    </message>
    <message>
        <source>呼叫台数</source>
        <translation>Callers</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>波段</source>
        <translation>Band</translation>
    </message>
    <message>
        <source>开始 (Enter)</source>
        <translation>Start (Enter)</translation>
    </message>
    <message>
        <source>结束并核对</source>
        <translation>End and check the log</translation>
    </message>
    <message>
        <source>呼号</source>
        <translation>Call signs</translation>
    </message>
    <message>
        <source>交换</source>
        <translation>Exchange</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>噪声 %1 dB</source>
        <translation>noise %1 dB</translation>
    </message>
    <message>
        <source>%1 · 最多 %2 个电台同时呼叫 · 对方速度 %3 WPM（约 %4 字/分）上下 25% · %5 · F1–F8 发送存好的报文，Enter 发送此刻该发的，Esc 停止发送</source>
        <translation>%1 · up to %2 stations calling at once · their speed %3 WPM (about %4 characters/min) ± 25% · %5 · F1–F8 send the stored messages, Enter sends what is due now, Esc stops sending</translation>
    </message>
    <message>
        <source>安静的波段</source>
        <translation>quiet band</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>已发送：%1</source>
        <translation>Sent: %1</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;通联 %1 次 · 核对正确 %2 次 · 每小时 %3 次&lt;/b&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;%1 contacts · %2 checked correct · %3 per hour&lt;/b&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;table cellspacing=&quot;0&quot; cellpadding=&quot;3&quot;&gt;&lt;tr&gt;&lt;th align=&quot;left&quot;&gt;呼号&lt;/th&gt;&lt;th align=&quot;left&quot;&gt;RST&lt;/th&gt;&lt;th align=&quot;left&quot;&gt;交换&lt;/th&gt;&lt;th align=&quot;left&quot;&gt;核对&lt;/th&gt;&lt;th align=&quot;left&quot;&gt;对方实际发送&lt;/th&gt;&lt;/tr&gt;</source>
        <translation>&lt;table cellspacing=&quot;0&quot; cellpadding=&quot;3&quot;&gt;&lt;tr&gt;&lt;th align=&quot;left&quot;&gt;Call&lt;/th&gt;&lt;th align=&quot;left&quot;&gt;RST&lt;/th&gt;&lt;th align=&quot;left&quot;&gt;Exchange&lt;/th&gt;&lt;th align=&quot;left&quot;&gt;Check&lt;/th&gt;&lt;th align=&quot;left&quot;&gt;Actually sent&lt;/th&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;/table&gt;&lt;p style=&quot;color:#777;&quot;&gt;红色：与对方实际发送不同的字符。&lt;/p&gt;</source>
        <translation>&lt;/table&gt;&lt;p style=&quot;color:#777;&quot;&gt;Red: characters that differ from what the station actually sent.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>模拟通联：每小时正确通联数（每次练习）</source>
        <translation>Pileup: correct contacts per hour (each exercise)</translation>
    </message>
    <message>
        <source>练习次序</source>
        <translation>Exercise number</translation>
    </message>
    <message>
        <source>正确通联（次/小时）</source>
        <translation>Correct contacts (per hour)</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::ProgressPage</name>
    <message>
        <source>练习次序</source>
        <translation>Exercise number</translation>
    </message>
    <message>
        <source>准确率（每次练习）</source>
        <translation>Accuracy (each exercise)</translation>
    </message>
    <message>
        <source>准确率</source>
        <translation>Accuracy</translation>
    </message>
    <message>
        <source>及格线 90%</source>
        <translation>Pass mark 90%</translation>
    </message>
    <message>
        <source>准确率（%）</source>
        <translation>Accuracy (%)</translation>
    </message>
    <message>
        <source>速度（WPM）</source>
        <translation>Speed (WPM)</translation>
    </message>
    <message>
        <source>字符速度</source>
        <translation>Character speed</translation>
    </message>
    <message>
        <source>有效速度</source>
        <translation>Effective speed</translation>
    </message>
    <message>
        <source>各字符准确率（最弱的在前）</source>
        <translation>Accuracy per character (weakest first)</translation>
    </message>
    <message>
        <source>字符</source>
        <translation>Character</translation>
    </message>
    <message>
        <source>每天练习时间（最近 30 天）</source>
        <translation>Practice time per day (last 30 days)</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>日期（%1 – %2）</source>
        <translation>Date (%1 – %2)</translation>
    </message>
    <message>
        <source>导出 CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>备份进度…</source>
        <translation>Back up progress…</translation>
    </message>
    <message>
        <source>把全部学习记录存成一个备份文件，练习时也可以备份</source>
        <translation>Save all learning records in one backup file; works during practice too</translation>
    </message>
    <message>
        <source>恢复进度…</source>
        <translation>Restore progress…</translation>
    </message>
    <message>
        <source>用备份文件替换现在的学习记录，现在的记录另存一旁</source>
        <translation>Replace the current learning records with a backup; the current records are kept aside</translation>
    </message>
    <message>
        <source>发报 %1 次</source>
        <translation>sending exercises: %1</translation>
    </message>
    <message>
        <source>电码报 %1 份</source>
        <translation>telegrams: %1</translation>
    </message>
    <message>
        <source>电码卡片复习 %1 张次</source>
        <translation>code card reviews: %1</translation>
    </message>
    <message>
        <source>另有%1。</source>
        <translation>Also %1.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>学习记录文件没有打开，无法显示进度。</source>
        <translation>The learning record file is not open; progress cannot be shown.</translation>
    </message>
    <message>
        <source>还没有练习记录。做完一次练习，这里就会出现你的进度。</source>
        <translation>No exercises recorded yet. Finish an exercise and your progress appears here.</translation>
    </message>
    <message>
        <source>还没有抄收练习记录。</source>
        <translation>No copying exercises recorded yet.</translation>
    </message>
    <message>
        <source>共 %1 次抄收练习，累计 %2 分钟；最近一次准确率 %3。</source>
        <translation>Copying exercises: %1, %2 min in all; latest accuracy %3.</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>无法写入文件 %1：%2</source>
        <translation>Cannot write file %1: %2</translation>
    </message>
    <message>
        <source>导出练习记录</source>
        <translation>Export exercise records</translation>
    </message>
    <message>
        <source>vantrel-练习记录.csv</source>
        <translation>vantrel-exercises.csv</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>练习记录已导出到 %1。</source>
        <translation>Exercise records exported to %1.</translation>
    </message>
    <message>
        <source>学习记录已备份到 %1。</source>
        <translation>Learning records backed up to %1.</translation>
    </message>
    <message>
        <source>学习记录已从 %1 恢复。</source>
        <translation>Learning records restored from %1.</translation>
    </message>
    <message>
        <source>学习记录已从 %1 恢复。原来的记录保留为 %2。</source>
        <translation>Learning records restored from %1. The previous records are kept as %2.</translation>
    </message>
    <message>
        <source>vantrel-学习记录-%1.sqlite</source>
        <translation>vantrel-progress-%1.sqlite</translation>
    </message>
    <message>
        <source>备份学习记录</source>
        <translation>Back up learning records</translation>
    </message>
    <message>
        <source>学习记录备份 (*.sqlite)</source>
        <translation>Learning record backups (*.sqlite)</translation>
    </message>
    <message>
        <source>从备份恢复学习记录</source>
        <translation>Restore learning records from a backup</translation>
    </message>
    <message>
        <source>学习记录备份 (*.sqlite);;所有文件 (*)</source>
        <translation>Learning record backups (*.sqlite);;All files (*)</translation>
    </message>
    <message>
        <source>恢复进度</source>
        <translation>Restore progress</translation>
    </message>
    <message>
        <source>用备份 %1 替换现在的学习记录吗？
现在的学习记录不会删除，会另存在原来的文件夹里。</source>
        <translation>Replace the current learning records with the backup %1?
The current records are not deleted; they are kept in their folder under another name.</translation>
    </message>
    <message>
        <source>图表</source>
        <translation>Charts</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::RecognitionPage</name>
    <message>
        <source>练习内容</source>
        <translation>What to practise</translation>
    </message>
    <message>
        <source> 个字符</source>
        <translation> characters</translation>
    </message>
    <message>
        <source>字符速度</source>
        <translation>Character speed</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>开始（Enter）</source>
        <translation>Start (Enter)</translation>
    </message>
    <message>
        <source>停止（Esc）</source>
        <translation>Stop (Esc)</translation>
    </message>
    <message>
        <source>听到字符就按它的键，越快越好；反应时间从声音结束时算起。</source>
        <translation>Press a character&apos;s key as soon as you hear it; the reaction time counts from the end of the sound.</translation>
    </message>
    <message>
        <source>第 %1 课的字符：%2 · 字符速度 %3 · %4 个字符</source>
        <translation>Characters of lesson %1: %2 · character speed %3 · %4 characters</translation>
    </message>
    <message>
        <source>第 %1 / %2 个：听……</source>
        <translation>%1 of %2: listen…</translation>
    </message>
    <message>
        <source>没有按键：是 %1</source>
        <translation>No key pressed: it was %1</translation>
    </message>
    <message>
        <source>✗ 是 %1，不是 %2</source>
        <translation>✗ It was %1, not %2</translation>
    </message>
    <message>
        <source>%1 %2 毫秒</source>
        <translation>%1 %2 ms</translation>
    </message>
    <message>
        <source>✓ 稍慢：</source>
        <translation>✓ A little slow: </translation>
    </message>
    <message>
        <source>已停止。</source>
        <translation>Stopped.</translation>
    </message>
    <message>
        <source>完成 %1 个：答对 %2 个，平均反应 %3 毫秒。</source>
        <translation>%1 done: %2 right, average reaction %3 ms.</translation>
    </message>
    <message>
        <source>瞬时识别：各字符反应时间（最慢的在前）</source>
        <translation>Instant recognition: reaction time per character (slowest first)</translation>
    </message>
    <message>
        <source>反应时间</source>
        <translation>Reaction time</translation>
    </message>
    <message>
        <source>字符</source>
        <translation>Character</translation>
    </message>
    <message>
        <source>反应时间（毫秒）</source>
        <translation>Reaction time (ms)</translation>
    </message>
    <message>
        <source>每个字符播放的速度，单位 WPM</source>
        <translation>The speed each character is played at, in WPM</translation>
    </message>
    <message>
        <source>一轮练习的字符个数</source>
        <translation>How many characters one round has</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::SendingCharts</name>
    <message>
        <source>练习次序</source>
        <translation>Exercise number</translation>
    </message>
    <message>
        <source>发报：准确率与节奏得分（每次练习）</source>
        <translation>Sending: accuracy and rhythm score (each exercise)</translation>
    </message>
    <message>
        <source>准确率（照文、回声）</source>
        <translation>Accuracy (copy text, echo)</translation>
    </message>
    <message>
        <source>节奏得分</source>
        <translation>Rhythm score</translation>
    </message>
    <message>
        <source>及格线 90%</source>
        <translation>Pass mark 90%</translation>
    </message>
    <message>
        <source>百分比（%）</source>
        <translation>Percent (%)</translation>
    </message>
    <message>
        <source>发报：划/点比（标准 3）</source>
        <translation>Sending: dash/dot ratio (standard 3)</translation>
    </message>
    <message>
        <source>划/点</source>
        <translation>Dash/dot</translation>
    </message>
    <message>
        <source>标准 3</source>
        <translation>Standard 3</translation>
    </message>
    <message>
        <source>划长 ÷ 点长</source>
        <translation>Dash length ÷ dot length</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::SendingPage</name>
    <message>
        <source>手键</source>
        <translation>Straight key</translation>
    </message>
    <message>
        <source>自动键 A</source>
        <translation>Iambic A</translation>
    </message>
    <message>
        <source>自动键 B</source>
        <translation>Iambic B</translation>
    </message>
    <message>
        <source>应发：&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;你发：</source>
        <translation>To send: &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;You sent: </translation>
    </message>
    <message>
        <source>练习内容</source>
        <translation>What to practise</translation>
    </message>
    <message>
        <source>自由发报</source>
        <translation>Free sending</translation>
    </message>
    <message>
        <source>照文发报</source>
        <translation>Send from text</translation>
    </message>
    <message>
        <source>回声练习</source>
        <translation>Echo practice</translation>
    </message>
    <message>
        <source>左右键互换</source>
        <translation>Swap paddles</translation>
    </message>
    <message>
        <source>开始 (Enter)</source>
        <translation>Start (Enter)</translation>
    </message>
    <message>
        <source>清除 (Esc)</source>
        <translation>Clear (Esc)</translation>
    </message>
    <message>
        <source>练习</source>
        <translation>Exercise</translation>
    </message>
    <message>
        <source>键法</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>空格或鼠标：手键
左 Ctrl 点 · 右 Ctrl 划
（[ 和 ] 也可）</source>
        <translation>Space or mouse: straight key
Left Ctrl dot · Right Ctrl dash
([ and ] work too)</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>回声练习：听到了吗？请发回刚才的内容。</source>
        <translation>Echo practice: did you hear it? Send back what you just heard.</translation>
    </message>
    <message>
        <source>没有侧音：声音设备不可用，正在重新连接……</source>
        <translation>No sidetone: the sound device is unavailable, reconnecting…</translation>
    </message>
    <message>
        <source>（%1 字/分）</source>
        <translation>(%1 characters/min)</translation>
    </message>
    <message>
        <source>手键 · 速度由你掌握，解码自动跟上</source>
        <translation>Straight key · you set the speed, the decoder follows</translation>
    </message>
    <message>
        <source>%1 · %2 WPM（%3 字/分）</source>
        <translation>%1 · %2 WPM (%3 characters/min)</translation>
    </message>
    <message>
        <source>自由发报：随便发，按 Enter 看评分。</source>
        <translation>Free sending: send anything, press Enter for the score.</translation>
    </message>
    <message>
        <source>照文发报：按 Enter 出一行文字，照着发。</source>
        <translation>Send from text: press Enter for a line of text, then send it.</translation>
    </message>
    <message>
        <source>回声练习：按 Enter 听一个词，再把它发回来。</source>
        <translation>Echo practice: press Enter to hear a word, then send it back.</translation>
    </message>
    <message>
        <source>&lt;span style=&apos;color:#9a9a9a; font-weight:normal&apos;&gt;在这里看到你发出的字……&lt;/span&gt;</source>
        <translation>&lt;span style=&apos;color:#9a9a9a; font-weight:normal&apos;&gt;What you send appears here…&lt;/span&gt;</translation>
    </message>
    <message>
        <source>节奏 -- 分</source>
        <translation>Rhythm --</translation>
    </message>
    <message>
        <source>节奏 %1 分</source>
        <translation>Rhythm %1</translation>
    </message>
    <message>
        <source>完成 (Enter)</source>
        <translation>Done (Enter)</translation>
    </message>
    <message>
        <source>自由发报：开始发吧，发完按 Enter。</source>
        <translation>Free sending: start sending, press Enter when done.</translation>
    </message>
    <message>
        <source>请照发：&lt;b&gt;%1&lt;/b&gt;</source>
        <translation>Please send: &lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>回声练习：仔细听……</source>
        <translation>Echo practice: listen carefully…</translation>
    </message>
    <message>
        <source>准确率 %1</source>
        <translation>Accuracy %1</translation>
    </message>
    <message>
        <source>&lt;span style=&apos;color:%1&apos;&gt;对了！&lt;/span&gt; </source>
        <translation>&lt;span style=&apos;color:%1&apos;&gt;Right!&lt;/span&gt; </translation>
    </message>
    <message>
        <source>&lt;span style=&apos;color:%1&apos;&gt;不对。&lt;/span&gt; </source>
        <translation>&lt;span style=&apos;color:%1&apos;&gt;Not quite.&lt;/span&gt; </translation>
    </message>
    <message>
        <source>点太长</source>
        <translation>Dots too long</translation>
    </message>
    <message>
        <source>点太短</source>
        <translation>Dots too short</translation>
    </message>
    <message>
        <source>划太短</source>
        <translation>Dashes too short</translation>
    </message>
    <message>
        <source>划太长</source>
        <translation>Dashes too long</translation>
    </message>
    <message>
        <source>字符内间隔太长</source>
        <translation>Gaps inside characters too long</translation>
    </message>
    <message>
        <source>字符间隔太短</source>
        <translation>Gaps between characters too short</translation>
    </message>
    <message>
        <source>字组间隔太短</source>
        <translation>Gaps between groups too short</translation>
    </message>
    <message>
        <source>速度不稳</source>
        <translation>Unsteady speed</translation>
    </message>
    <message>
        <source>Koch 课程</source>
        <translation>Koch course</translation>
    </message>
    <message>
        <source>练习方式</source>
        <translation>Exercise</translation>
    </message>
    <message>
        <source>自由发报、照文发报、回声练习或 Koch 课程</source>
        <translation>Free sending, sending from text, echo practice or the Koch course</translation>
    </message>
    <message>
        <source>手键用空格键；自动键用左右 Ctrl 键或 [ 和 ] 键</source>
        <translation>Straight key: the space bar; paddles: the left and right Ctrl keys, or [ and ]</translation>
    </message>
    <message>
        <source>自动键速度</source>
        <translation>Paddle speed</translation>
    </message>
    <message>
        <source>自动键发出点划的速度，单位 WPM</source>
        <translation>The speed the paddles send dots and dashes at, in WPM</translation>
    </message>
    <message>
        <source>交换点键和划键</source>
        <translation>Swap the dot and dash paddles</translation>
    </message>
    <message>
        <source>开始或完成</source>
        <translation>Start or finish</translation>
    </message>
    <message>
        <source>快捷键 Enter</source>
        <translation>Shortcut: Enter</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>快捷键 Esc，已评分的练习会保留</source>
        <translation>Shortcut: Esc; an exercise already scored is kept</translation>
    </message>
    <message>
        <source>解码结果</source>
        <translation>Decoded text</translation>
    </message>
    <message>
        <source>你发出的内容，每读出一个字符就会朗读</source>
        <translation>What you sent; each character is announced as it is read</translation>
    </message>
    <message>
        <source>按住鼠标左键发报，与空格键相同</source>
        <translation>Hold the left mouse button down to key, like the space bar</translation>
    </message>
    <message>
        <source>Koch 发报第 %1 课（新字符 %2）：按 Enter 出字组，照着发。准确率达到 90%、节奏没有反复出现的毛病即通过。</source>
        <translation>Koch sending, lesson %1 (new character %2): press Enter for the groups and send them. The lesson passes at 90% accuracy with no timing fault that keeps coming back.</translation>
    </message>
    <message>
        <source>第 %1 课 · 新字符在前 · 请照发：&lt;b&gt;%2&lt;/b&gt;</source>
        <translation>Lesson %1 · new character first · send: &lt;b&gt;%2&lt;/b&gt;</translation>
    </message>
    <message>
        <source>你发的是：%1。节奏 %2 分。</source>
        <translation>You sent: %1. Timing score %2.</translation>
    </message>
    <message>
        <source>准确率 %1，需要 90%</source>
        <translation>accuracy %1, 90% needed</translation>
    </message>
    <message>
        <source>“%1”出现在超过一成的字符里</source>
        <translation>&quot;%1&quot; in more than one character in ten</translation>
    </message>
    <message>
        <source>通过第 %1 课！</source>
        <translation>Lesson %1 passed!</translation>
    </message>
    <message>
        <source>第 %1 课未通过：%2</source>
        <translation>Lesson %1 not passed: %2</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source> · 电键：%1</source>
        <translation> · key: %1</translation>
    </message>
    <message>
        <source>键盘/鼠标</source>
        <translation>Keyboard/mouse</translation>
    </message>
    <message>
        <source>串口电键</source>
        <translation>Serial key</translation>
    </message>
    <message>
        <source>MIDI 电键</source>
        <translation>MIDI key</translation>
    </message>
    <message>
        <source>声音输入</source>
        <translation>Sound input</translation>
    </message>
    <message>
        <source>电键来源</source>
        <translation>Key source</translation>
    </message>
    <message>
        <source>键盘和鼠标、串口电键接口、MIDI 电键适配器或话筒听到的练习振荡器</source>
        <translation>Keyboard and mouse, a serial keying interface, a MIDI paddle adapter, or a practice oscillator heard by the microphone</translation>
    </message>
    <message>
        <source>电键</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>电键接在哪个串口、MIDI 端口或录音设备上</source>
        <translation>The serial port, MIDI port or recording device the key is on</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>刷新端口</source>
        <translation>Refresh ports</translation>
    </message>
    <message>
        <source>重新列出端口并重新连接电键</source>
        <translation>Lists the ports again and reconnects the key</translation>
    </message>
    <message>
        <source>手键接 CTS</source>
        <translation>Straight key on CTS</translation>
    </message>
    <message>
        <source>手键接 DSR</source>
        <translation>Straight key on DSR</translation>
    </message>
    <message>
        <source>点 CTS · 划 DSR</source>
        <translation>Dot CTS · dash DSR</translation>
    </message>
    <message>
        <source>点 DSR · 划 CTS</source>
        <translation>Dot DSR · dash CTS</translation>
    </message>
    <message>
        <source>接线</source>
        <translation>Wiring</translation>
    </message>
    <message>
        <source>电键接在串口的哪条状态线上</source>
        <translation>Which status lines of the serial port the key is on</translation>
    </message>
    <message>
        <source>点音符</source>
        <translation>Dot note</translation>
    </message>
    <message>
        <source>点键或手键发出的 MIDI 音符号</source>
        <translation>The MIDI note number of the dot paddle or the straight key</translation>
    </message>
    <message>
        <source>划音符</source>
        <translation>Dash note</translation>
    </message>
    <message>
        <source>划键发出的 MIDI 音符号</source>
        <translation>The MIDI note number of the dash paddle</translation>
    </message>
    <message>
        <source>点/手键音符</source>
        <translation>Dot/key note</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>振荡器音调</source>
        <translation>Oscillator pitch</translation>
    </message>
    <message>
        <source>练习振荡器的音调；自动时听到的第一个音调就是</source>
        <translation>The practice oscillator&apos;s pitch; on Auto, the first tone heard</translation>
    </message>
    <message>
        <source>音调</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>不连接（由 aconnect 等连到 Vantrel）</source>
        <translation>Not connected (connect a sender to Vantrel with aconnect)</translation>
    </message>
    <message>
        <source>系统默认输入</source>
        <translation>System default input</translation>
    </message>
    <message>
        <source>没有找到可用的端口。</source>
        <translation>No port found.</translation>
    </message>
    <message>
        <source>没有找到可用的端口：%1</source>
        <translation>No port found: %1</translation>
    </message>
    <message>
        <source>没有找到电键</source>
        <translation>No key found</translation>
    </message>
    <message>
        <source>电键没有打开：%1</source>
        <translation>The key did not open: %1</translation>
    </message>
    <message>
        <source>电键没有打开</source>
        <translation>Key not opened</translation>
    </message>
    <message>
        <source>正在听 %1：先静听几秒定出电平，然后就可以发报了。</source>
        <translation>Listening to %1: a few seconds set the levels, then start sending.</translation>
    </message>
    <message>
        <source>电键已连接：%1</source>
        <translation>Key connected: %1</translation>
    </message>
    <message>
        <source>。接好后按“刷新”。</source>
        <translation>. Connect it again and press Refresh.</translation>
    </message>
    <message>
        <source>电键断开了</source>
        <translation>Key disconnected</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::SettingsPage</name>
    <message>
        <source>声音（所有训练页共用）</source>
        <translation>Sound (shared by every training page)</translation>
    </message>
    <message>
        <source>试听</source>
        <translation>Listen</translation>
    </message>
    <message>
        <source>音调</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>开始前等待</source>
        <translation>Wait before starting</translation>
    </message>
    <message>
        <source>加噪声</source>
        <translation>Add noise</translation>
    </message>
    <message>
        <source>信噪比 </source>
        <translation>SNR </translation>
    </message>
    <message>
        <source> dB（500 Hz 带宽）</source>
        <translation> dB (500 Hz bandwidth)</translation>
    </message>
    <message>
        <source>信号衰落（QSB，约 10 秒一起伏）</source>
        <translation>Fading (QSB, about one swell every 10 s)</translation>
    </message>
    <message>
        <source>收信条件</source>
        <translation>Band conditions</translation>
    </message>
    <message>
        <source>音调可在 300–1500 Hz 之间选择，常用 600 Hz 左右。每个点划的起止都有 5 毫秒的柔和过渡，不会发出咔嗒声。</source>
        <translation>The pitch can be 300–1500 Hz; about 600 Hz is usual. Every dot and dash starts and ends with a soft 5 ms ramp, so there are no clicks.</translation>
    </message>
    <message>
        <source>界面</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>重新启动 Vantrel 后生效</source>
        <translation>Takes effect when Vantrel starts again</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>♪ 正在播放 vvv…</source>
        <translation>♪ Playing vvv…</translation>
    </message>
    <message>
        <source>辅助功能</source>
        <translation>Accessibility</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>文字大小</source>
        <translation>Text size</translation>
    </message>
    <message>
        <source>训练窗口所有文字的大小，立即生效</source>
        <translation>The size of all text in the training window; takes effect at once</translation>
    </message>
    <message>
        <source>答对、答错时发出提示音</source>
        <translation>Play a cue sound for right and wrong answers</translation>
    </message>
    <message>
        <source>对错提示音</source>
        <translation>Right/wrong cue sounds</translation>
    </message>
    <message>
        <source>答对时一声短而高的音，答错时一声长而低的音</source>
        <translation>A short high tone for a right answer, a long low tone for a wrong one</translation>
    </message>
    <message>
        <source>提示音</source>
        <translation>Cue sounds</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::StraightKeyPicture</name>
    <message>
        <source>按住鼠标左键发报（手键）</source>
        <translation>Hold the left mouse button to key (straight key)</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::TakeAlongPage</name>
    <message>
        <source>Koch 课程</source>
        <translation>Koch course</translation>
    </message>
    <message>
        <source>常用英文单词</source>
        <translation>Common English words</translation>
    </message>
    <message>
        <source>呼号</source>
        <translation>Call signs</translation>
    </message>
    <message>
        <source>Q 简语和缩语</source>
        <translation>Q codes and abbreviations</translation>
    </message>
    <message>
        <source>电码报（中文句子）</source>
        <translation>Telegram (Chinese sentences)</translation>
    </message>
    <message>
        <source>自己的文字</source>
        <translation>My own text</translation>
    </message>
    <message>
        <source>文本文件</source>
        <translation>Text file</translation>
    </message>
    <message>
        <source>随身听：把练习做成音频文件，路上也能听</source>
        <translation>Take along: turn practice into audio files to hear on the go</translation>
    </message>
    <message>
        <source>第 </source>
        <translation>Lesson </translation>
    </message>
    <message>
        <source> 课</source>
        <translation> </translation>
    </message>
    <message>
        <source> 组</source>
        <translation> groups</translation>
    </message>
    <message>
        <source>材料</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>汉字按电码报拍发（四码一组）</source>
        <translation>Chinese characters keyed as telegram code (four digits a group)</translation>
    </message>
    <message>
        <source>在这里输入或粘贴要练习的文字</source>
        <translation>Type or paste the text to practise here</translation>
    </message>
    <message>
        <source>UTF-8 文本文件，多长都可以</source>
        <translation>A UTF-8 text file of any length</translation>
    </message>
    <message>
        <source>选择文件…</source>
        <translation>Choose file…</translation>
    </message>
    <message>
        <source>选择文本文件</source>
        <translation>Choose a text file</translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>WAV（不压缩）</source>
        <translation>WAV (uncompressed)</translation>
    </message>
    <message>
        <source> 毫秒</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>普通话朗读（汉字、数字用普通话，字母用英语）</source>
        <translation>Spoken in Mandarin (characters and digits in Mandarin, letters in English)</translation>
    </message>
    <message>
        <source>英语朗读</source>
        <translation>Spoken in English</translation>
    </message>
    <message>
        <source>不朗读</source>
        <translation>Not spoken</translation>
    </message>
    <message>
        <source>另存为…</source>
        <translation>Save as…</translation>
    </message>
    <message>
        <source>字符速度</source>
        <translation>Character speed</translation>
    </message>
    <message>
        <source>有效速度</source>
        <translation>Effective speed</translation>
    </message>
    <message>
        <source>音调</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>每组之后多停</source>
        <translation>Extra pause after each group</translation>
    </message>
    <message>
        <source>朗读答案</source>
        <translation>Speak the answer</translation>
    </message>
    <message>
        <source>朗读前停顿</source>
        <translation>Pause before speaking</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>保存到</source>
        <translation>Save to</translation>
    </message>
    <message>
        <source>保存音频文件</source>
        <translation>Save audio file</translation>
    </message>
    <message>
        <source>音频文件 (*.mp3 *.ogg *.wav)</source>
        <translation>Audio files (*.mp3 *.ogg *.wav)</translation>
    </message>
    <message>
        <source>试听</source>
        <translation>Listen</translation>
    </message>
    <message>
        <source>导出音频</source>
        <translation>Export audio</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source> 句</source>
        <translation> sentences</translation>
    </message>
    <message>
        <source> 个</source>
        <translation> characters</translation>
    </message>
    <message>
        <source>随身听-第%1课</source>
        <translation>takealong-lesson%1</translation>
    </message>
    <message>
        <source>随身听-</source>
        <translation>takealong-</translation>
    </message>
    <message>
        <source>第 %1 课：%2 · %3 组</source>
        <translation>Lesson %1: %2 · groups: %3</translation>
    </message>
    <message>
        <source>自己的文字，%1 个字符</source>
        <translation>My own text, length %1</translation>
    </message>
    <message>
        <source>还没有选择文本文件</source>
        <translation>No text file chosen yet</translation>
    </message>
    <message>
        <source>文本文件 %1（%2 KB）</source>
        <translation>Text file %1 (%2 KB)</translation>
    </message>
    <message>
        <source>每组之后用普通话读出答案</source>
        <translation>the answer read in Mandarin after each group</translation>
    </message>
    <message>
        <source>每组之后用英语读出答案</source>
        <translation>the answer read in English after each group</translation>
    </message>
    <message>
        <source>不读答案</source>
        <translation>no answer read</translation>
    </message>
    <message>
        <source>%1 · 字符速度 %2 · 有效速度 %3 · %4</source>
        <translation>%1 · character speed %2 · effective speed %3 · %4</translation>
    </message>
    <message>
        <source>没有可以试听的字符。</source>
        <translation>There are no characters to listen to.</translation>
    </message>
    <message>
        <source>试听前 %1 组（只有电码，不含朗读）。</source>
        <translation>Listening to the first %1 groups (code only, without speech).</translation>
    </message>
    <message>
        <source>请先选择一个文本文件。</source>
        <translation>Please choose a text file first.</translation>
    </message>
    <message>
        <source>正在导出到 %1 …</source>
        <translation>Exporting to %1 …</translation>
    </message>
    <message>
        <source>无法读取“%1”：%2</source>
        <translation>Cannot read “%1”: %2</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>Cancelling…</translation>
    </message>
    <message>
        <source>已导出 %1 组，时长 %2，保存在 %3。</source>
        <translation>Export finished: groups %1, length %2, saved in %3.</translation>
    </message>
    <message>
        <source>已取消，没有留下文件。</source>
        <translation>Cancelled; no file was left behind.</translation>
    </message>
    <message>
        <source>没有导出。</source>
        <translation>Nothing was exported.</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::TelegramPage</name>
    <message>
        <source>电码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>抄收</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>原文</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>译文</source>
        <translation>Decoded</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>短句（新闻、日常）</source>
        <translation>Short sentences (news, daily life)</translation>
    </message>
    <message>
        <source>常用字随机</source>
        <translation>Random common characters</translation>
    </message>
    <message>
        <source>自己的文字</source>
        <translation>My own text</translation>
    </message>
    <message>
        <source>句</source>
        <translation>sentences</translation>
    </message>
    <message>
        <source>短码数字</source>
        <translation>Short-form digits</translation>
    </message>
    <message>
        <source>长码数字</source>
        <translation>Long-form digits</translation>
    </message>
    <message>
        <source> 点</source>
        <translation> dots</translation>
    </message>
    <message>
        <source>在这里写下要拍发的中文，最多 %1 字</source>
        <translation>Write the Chinese text to send here, at most %1 characters</translation>
    </message>
    <message>
        <source>材料</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>Digits</translation>
    </message>
    <message>
        <source>组间隔</source>
        <translation>Group gap</translation>
    </message>
    <message>
        <source>字符速度</source>
        <translation>Character speed</translation>
    </message>
    <message>
        <source>有效速度</source>
        <translation>Effective speed</translation>
    </message>
    <message>
        <source>抄下听到的数字组，例如 0022 2429</source>
        <translation>Copy the digit groups you hear, e.g. 0022 2429</translation>
    </message>
    <message>
        <source>按抄下的电码逐组写出汉字</source>
        <translation>Write the character for each copied code group</translation>
    </message>
    <message>
        <source>开始（Enter）</source>
        <translation>Start (Enter)</translation>
    </message>
    <message>
        <source>停止（Esc）</source>
        <translation>Stop (Esc)</translation>
    </message>
    <message>
        <source>抄完，开始译电（Enter）</source>
        <translation>Copied: start decoding (Enter)</translation>
    </message>
    <message>
        <source>交卷（Enter）</source>
        <translation>Hand in (Enter)</translation>
    </message>
    <message>
        <source>交卷后，抄码和译电的成绩、译错的字和逐组对照都在这里。</source>
        <translation>After handing in, the copying and decoding scores, the wrong characters and a group-by-group comparison appear here.</translation>
    </message>
    <message>
        <source>短句 %1 句</source>
        <translation>%1 short sentences</translation>
    </message>
    <message>
        <source>常用字随机 %1 个（%2）</source>
        <translation>%1 random common characters (%2)</translation>
    </message>
    <message>
        <source>电码报：%1 · %2 · 组间 %3 点 · 字符速度 %4 WPM · 有效速度 %5 WPM（约 %6 组/分）</source>
        <translation>Telegram: %1 · %2 · %3 dots between groups · character speed %4 WPM · effective speed %5 WPM (about %6 groups/min)</translation>
    </message>
    <message>
        <source>短码</source>
        <translation>short form</translation>
    </message>
    <message>
        <source>长码</source>
        <translation>long form</translation>
    </message>
    <message>
        <source>字</source>
        <translation>characters</translation>
    </message>
    <message>
        <source>按 Enter 开始：先边听边抄数字组（抄码），再把电码译成汉字（译电）</source>
        <translation>Press Enter to start: first copy the digit groups as you hear them, then decode them into characters</translation>
    </message>
    <message>
        <source>第一步 抄码：边听边写下数字组</source>
        <translation>Step 1, copying: write down the digit groups as you hear them</translation>
    </message>
    <message>
        <source>第一步 抄码：播完了，写完后按 Enter 去译电</source>
        <translation>Step 1, copying: playing has finished; when done, press Enter to decode</translation>
    </message>
    <message>
        <source>第二步 译电：按上面抄下的电码逐组写出汉字，写完按 Enter 交卷</source>
        <translation>Step 2, decoding: write the character for each code copied above, then press Enter to hand in</translation>
    </message>
    <message>
        <source>成绩见下方；按 Enter 再来一份</source>
        <translation>Your score is below; press Enter for another telegram</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>请先写下要拍发的中文。</source>
        <translation>Please write the Chinese text to send first.</translation>
    </message>
    <message>
        <source>这些字在电码表里都没有，无法拍发。</source>
        <translation>None of these characters is in the code table; nothing can be sent.</translation>
    </message>
    <message>
        <source>&lt;p&gt;电码表中没有、未拍发的字：%1&lt;/p&gt;</source>
        <translation>&lt;p&gt;Not in the code table, not sent: %1&lt;/p&gt;</translation>
    </message>
    <message>
        <source>已播 %1 / %2 组</source>
        <translation>Groups played: %1 / %2</translation>
    </message>
    <message>
        <source>抄码 %1 &amp;nbsp;%2 个数字，错 %3 处 &amp;nbsp;&amp;nbsp;&amp;nbsp;</source>
        <translation>Copying %1 &amp;nbsp;%2 digits, %3 errors &amp;nbsp;&amp;nbsp;&amp;nbsp;</translation>
    </message>
    <message>
        <source>译电 %1 &amp;nbsp;%2 / %3 字译对</source>
        <translation>Decoding %1 &amp;nbsp;%2 / %3 characters right</translation>
    </message>
    <message>
        <source>全部译对</source>
        <translation>All decoded correctly</translation>
    </message>
    <message>
        <source>译错或漏译的字：%1</source>
        <translation>Characters decoded wrongly or missed: %1</translation>
    </message>
    <message>
        <source>&lt;p style=&quot;color:%1&quot;&gt;图例：红色 错误 · 灰色 · / □ 漏抄、漏译&lt;/p&gt;</source>
        <translation>&lt;p style=&quot;color:%1&quot;&gt;Key: red wrong · grey · / □ missed in copying or decoding&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::TelegramStyle</name>
    <message>
        <source>前 %1 个常用字</source>
        <translation>the %1 most common characters</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::TelegramTrainingPage</name>
    <message>
        <source>电码报（抄码、译电）</source>
        <translation>Telegrams (copying, decoding)</translation>
    </message>
    <message>
        <source>电码卡片</source>
        <translation>Code cards</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::TrainingStyle</name>
    <message>
        <source>%1 WPM（%2 字/分）</source>
        <translation>%1 WPM (%2 characters/min)</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::TrainingWindow</name>
    <message>
        <source>今日练习</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>抄收训练</source>
        <translation>Copying</translation>
    </message>
    <message>
        <source>瞬时识别</source>
        <translation>Instant</translation>
    </message>
    <message>
        <source>发报训练</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>电码报</source>
        <translation>Telegrams</translation>
    </message>
    <message>
        <source>呼号练习</source>
        <translation>Call signs</translation>
    </message>
    <message>
        <source>模拟通联</source>
        <translation>Pileup</translation>
    </message>
    <message>
        <source>随身听</source>
        <translation>Take along</translation>
    </message>
    <message>
        <source>我的进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>“%1”还没有开放，敬请期待。</source>
        <translation>“%1” is not open yet; coming soon.</translation>
    </message>
    <message>
        <source>训练中心</source>
        <translation>Training center</translation>
    </message>
    <message>
        <source>听码</source>
        <translation>Listen</translation>
    </message>
</context>
<context>
    <name>vantrel::ui::WaterfallView</name>
    <message>
        <source>点击一条信号，就只抄收这个音调</source>
        <translation>Click a signal to copy only that pitch</translation>
    </message>
</context>
</TS>
