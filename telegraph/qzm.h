// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notifier.h"

#include <QString>
#include <functional>

// Chinese characters <-> four-digit Chinese telegraph codes, looked up in the
// code table file, which is read anew on every conversion.
namespace qzm {

// The name of the code table file, "千字码.txt".
QString tableFileName();

// The code table file beside the executable.
QString defaultTablePath();

// Run on an empty input before the operation returns; the telegraph code
// window hands in its ResetPrompts.
using ResetPromptsHook = std::function<void()>;

QString ChineseToTelegraph(QString text, const QString &tablePath, vantrel::Notifier &notifier,
                           const ResetPromptsHook &resetPrompts = {});

QString TelegraphToChinese(QString codes, const QString &tablePath, vantrel::Notifier &notifier,
                           const ResetPromptsHook &resetPrompts = {});

} // namespace qzm
