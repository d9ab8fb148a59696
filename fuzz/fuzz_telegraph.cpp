// SPDX-License-Identifier: GPL-3.0-or-later
// The telegraph lookups against a literal reading of their rules: the table
// file read line by line and joined, then one plain search from the start of
// the table text per item, and the code list walked five units at a time.

#include "fuzzinput.h"
#include "recordingnotifier.h"

#include "datafile.h"
#include "qzm.h"

#include <QFile>
#include <QList>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using vantrel::Message;
using vantrel::MessageIcon;

// Digits, spaces and a few characters make codes that match, overlap and
// fall on entry boundaries; the first byte picks this alphabet or raw text.
QString narrow(const QString &text)
{
    static const QString units = QStringLiteral("0123456789 中文\r\n");
    QString out;
    for (const QChar c : text)
        out += units[c.unicode() % units.size()];
    return out;
}

QString codeMarker(const QString &code)
{
    // The marker shows at most 32 code units of a code, then an ellipsis.
    QString shown = code;
    if (code.size() > 32)
        shown = code.left(code.at(31).isHighSurrogate() ? 31 : 32) + QStringLiteral("…");
    return QStringLiteral("【无效千字码：") + shown + QStringLiteral("】");
}

QString toTelegraph(const QString &table, const QString &text, QList<Message> &messages)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString c = text.mid(i, 1);
        const qsizetype p = table.indexOf(c);
        if (p < 0) {
            messages << Message{MessageIcon::Warning, "错误", "不支持的字符！！"};
            out += QStringLiteral("【此字符不支持转换：") + c + QStringLiteral("】");
        } else {
            out += table.mid(p + 1, 4) + " ";
        }
    }
    return out;
}

QString toChinese(const QString &table, QString codes, QList<Message> &messages)
{
    if (!codes.endsWith(" "))
        codes += " ";
    QString out;
    for (;;) {
        if (codes.size() < 4)
            break;
        const QString code = codes.left(codes.indexOf(" "));
        // An empty code, or one at the very start of the table, has no
        // character before it: read as a code not in the table.
        const qsizetype a = code.isEmpty() ? -1 : table.indexOf(code);
        if (a > 0) {
            out += table.mid(a - 1, 1);
        } else {
            out += codeMarker(code);
            messages << Message{MessageIcon::Warning, "错误", "不存在的千字码或格式错误，请检查！！"};
        }
        if (codes.size() < 6)
            break;
        codes.remove(0, 5);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("千字码.txt"));
    FuzzInput input(data, size);
    const bool narrowed = input.byte() & 1;
    QString table = input.text();
    QString text = input.text();
    if (narrowed) {
        table = narrow(table);
        text = narrow(text);
    }
    if (text.isEmpty())
        return 0;

    // The table goes through its file in GBK; what does not survive that
    // (characters GBK lacks) is compared as it reads back.
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(table);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    const QString tableText = vantrel::readAnsiLines(path).lines.join(QString());

    vantrel::RecordingNotifier notifier;
    QList<Message> expected;
    if (qzm::ChineseToTelegraph(text, path, notifier) != toTelegraph(tableText, text, expected)
        || notifier.messages != expected)
        std::abort();

    notifier.messages.clear();
    expected.clear();
    if (qzm::TelegraphToChinese(text, path, notifier) != toChinese(tableText, text, expected)
        || notifier.messages != expected)
        std::abort();
    return 0;
}
