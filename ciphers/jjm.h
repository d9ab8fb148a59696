// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notifier.h"

#include <QString>

// Classical text ciphers. Each returns its result, or an empty text after
// telling `notifier` why it refused.
namespace jjm {

QString ReverseText(QString text, vantrel::Notifier &notifier);
QString ShiftEncrypt(QString text, QString count, vantrel::Notifier &notifier);
QString ShiftDecrypt(QString text, QString count, vantrel::Notifier &notifier);
QString RailEncrypt(QString text, vantrel::Notifier &notifier);
QString RailDecrypt(QString text, vantrel::Notifier &notifier);
QString VigenereEncrypt(QString plaintext, QString key, vantrel::Notifier &notifier);
QString VigenereDecrypt(QString key, QString ciphertext, vantrel::Notifier &notifier);

} // namespace jjm
