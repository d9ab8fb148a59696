// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commonness.h"

#include <QString>
#include <QStringList>

class QRandomGenerator;

// What a telegram drill keys: bundled sentences, the learner's own text, or
// characters drawn by how common they are.
namespace vantrel::telegram {

// Short everyday and news-like sentences in simplified Chinese.
const QStringList &bundledSentences();

// `count` sentences drawn from the bundled list, separated by spaces.
QString randomSentences(int count, QRandomGenerator &random);

// The draw weight of a kFrequency level: 256 for level 1 down to 1 for 5.
int commonnessWeight(int frequency);

// `count` characters drawn from `pool` with commonnessWeight(), so the most
// common characters come up far more often while the rarer ones still appear.
QString randomCharacters(const QList<CommonCharacter> &pool, int count, QRandomGenerator &random);

} // namespace vantrel::telegram
