// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marks.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace vantrel::sending {

enum class Element : quint8 { Dot, Dash };
// The silence before a mark: none for the first mark of a message.
enum class Space : quint8 { None, Element, Character, Word };

struct ReadMark {
    Mark mark;
    Element element = Element::Dot;
    Space spaceBefore = Space::None;
    qsizetype character = 0; // counted from the first character read, as Decoder::characterCount()
};

struct ReadCharacter {
    QString code; // '.' and '-'
    QString text; // the sign, or kUnknownSign when no sign has this code
    qsizetype firstMark = 0; // counted from the first mark read, as Decoder::markCount()
    qsizetype markCount = 0;
    bool wordBefore = false;
};

// What a code no sign has reads as: not a sign itself, so it never scores as
// a right character.
inline constexpr char16_t kUnknownSign = u'*';

// Reads Morse text from key-down/key-up times without being told the speed.
//
// The first marks are sorted into short and long ones to find the dot; from
// then on the typical length of each kind of mark and space is followed as
// the sender speeds up or slows down, so hand keying that wanders reads as
// well as machine keying. Until kSettleMarks marks have come in, everything
// is read again with each new mark, so the start of a message may still
// change while the speed is being found; after that it only grows.
//
// A code is decided once the next mark starts (or the silence is long enough
// for idleUntil(), or finish()). Cost per mark is constant.
class Decoder {
public:
    static constexpr int kSettleMarks = 16;

    // A speed hint only breaks ties the marks cannot: every mark the same
    // length and no spaces to compare them with.
    explicit Decoder(double wpmHint = 0);

    // Marks must come in time order; one that starts before the previous
    // ended is taken as starting at that end.
    void add(Mark mark);
    // Closes the code being keyed when the key has been up long enough for a
    // character space by nowMs; notes a word space when long enough for that.
    void idleUntil(double nowMs);
    // Closes the code being keyed: the message is over.
    void finish();
    void clear();

    // A stream read for hours need not keep what has been read: forgets the
    // closed characters before the `characters`th (counted from the first)
    // and their marks. Until this is called everything is kept, as the
    // diagnostics of an exercise need it.
    void forgetBefore(qsizetype characters);

    QString text() const; // closed characters kept, words split by one space
    const QString &pendingCode() const { return m_code; }
    bool wordSpacePending() const { return m_wordPending; }
    // What is kept: marks() starts at mark number markOffset(), characters()
    // at characterOffset(); both 0 until forgetBefore().
    const std::vector<ReadMark> &marks() const { return m_read; }
    const std::vector<ReadCharacter> &characters() const { return m_characters; }
    qsizetype markOffset() const { return m_markOffset; }
    qsizetype characterOffset() const { return m_characterOffset; }
    qsizetype markCount() const { return m_markOffset + qsizetype(m_read.size()); }
    qsizetype characterCount() const { return m_characterOffset + qsizetype(m_characters.size()); }
    // The current estimate of a dot's length.
    double dotMs() const;
    double dashMs() const;
    // ...and of a space inside a character's. Where marks are measured
    // through a filter that shortens them (sound), the mean of the two is
    // the sender's unit.
    double elementGapMs() const;

private:
    // Logarithms of the typical lengths of dots, dashes and the three
    // spaces, so that a change of speed moves them all by the same amount.
    enum Kind { DotKind, DashKind, ElementGapKind, CharacterGapKind, WordGapKind, KindCount };
    using Estimates = std::array<double, KindCount>;

    void restart();
    void take(const Mark &mark);
    void closeCharacter();
    Space classify(double space) const;
    void learn(Kind kind, double length);
    static Estimates firstEstimates(const Marks &marks, double hint);
    static void placeSpaces(const Marks &marks, Estimates &est);

    double m_hint = 0;
    Marks m_marks;
    Estimates m_est;
    std::vector<ReadMark> m_read;
    std::vector<ReadCharacter> m_characters;
    qsizetype m_markOffset = 0, m_characterOffset = 0;
    QString m_code;
    qsizetype m_codeFirstMark = 0;
    bool m_codeAfterWord = false;
    bool m_wordPending = false;
};

} // namespace vantrel::sending
