// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notifier.h"

#include <QString>
#include <QStringView>

#include <functional>

namespace vantrel::morse {

// Encodes `text` exactly as fyq::TextToMorse does, but hands the code to
// `take` a piece at a time, so that a caller that plays or writes the code as
// it goes never holds all of it: the pieces, joined, are TextToMorse's result
// for the whole text.
//
// The text is cut only in front of a code unit that is not a word break. The
// encoder's only reach backwards is a word break taking the place of the space
// written before it, so everything written before such a cut is final. A piece
// covers about `pieceLength` code units of the text (more when a run of word
// breaks straddles the cut; they encode to a single "/").
//
// Returns how many code units were handed over in all; 0 when the encoder
// refused (it has told `notifier` why). An empty text is refused as
// TextToMorse refuses it. A refusal that only a piece meets (out of memory,
// or symbols so long that one piece's code passes the encoder's limit) ends
// the stream there, after the pieces already taken.
qint64 encodeInPieces(QStringView text, const QString &dot, const QString &dash, const QString &separator,
                      qint16 shortDigits, vantrel::Notifier &notifier,
                      const std::function<void(const QString &code)> &take, qsizetype pieceLength = 4096);

} // namespace vantrel::morse
