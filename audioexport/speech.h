// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spokenanswer.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace vantrel::audioexport {

// Spoken answers through eSpeak NG, synthesized into memory and brought to
// the sound library's sample rate. eSpeak NG keeps one state per process, so
// every call takes a process-wide lock; exports on several threads queue here.
class Speech {
public:
    // Opens the speech library and checks the voices the answer needs
    // (Mandarin answers use both voices). problem() says why it cannot
    // speak, for the user, when it cannot.
    explicit Speech(SpokenAnswer answer);

    bool ok() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

    // The pieces spoken one after the other, mono 16-bit at
    // kSampleRate. Empty when there is nothing to say or !ok().
    std::vector<qint16> say(const QList<SpeechPiece> &pieces);

private:
    QString m_problem;
};

} // namespace vantrel::audioexport
