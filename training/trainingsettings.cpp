// SPDX-License-Identifier: GPL-3.0-or-later
#include "trainingsettings.h"

#include "koch.h"
#include "timing.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vantrel::training {

namespace {

// The accepted material names, built on first use. They are stored in the settings file as text,
// so renaming one sends saved files back to "koch", and a new material must be listed here or
// clamp will reset it.
const QStringList &materials()
{
    static const QStringList m{QStringLiteral("koch"),  QStringLiteral("chars"),  QStringLiteral("groups"),
                               QStringLiteral("words"), QStringLiteral("qcodes"), QStringLiteral("calls"),
                               QStringLiteral("file")};
    return m;
}

// Every comparison with NaN is false, so std::clamp would hand it back unchanged. Infinities take
// the fallback too, not the nearest limit.
double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

} // namespace

// Brings the settings into range in place. The free texts and the switches are left as they are,
// since they have no range to check here.
void TrainingSettings::clamp()
{
    // The comparison is case-sensitive, so "Koch" also ends up as "koch" through the fallback.
    if (!materials().contains(material))
        material = QStringLiteral("koch");
    lesson = std::clamp(lesson, 1, lastKochLesson());
    groupLength = std::clamp(groupLength, 1, 20);
    minutes = std::clamp(minutes, 1, 60);
    groups = std::clamp(groups, 1, 500);
    // The character speed must be settled before the next line uses it as upper limit and
    // fallback. With 80 and 70 read and a maximum of 60, both become 60. std::clamp needs its
    // lower limit no higher than its upper one, so kMinEffectiveWpm must not exceed
    // kMinCharacterWpm.
    characterWpm = std::clamp(finiteOr(characterWpm, 20), morse::kMinCharacterWpm, morse::kMaxCharacterWpm);
    effectiveWpm = std::clamp(finiteOr(effectiveWpm, characterWpm), morse::kMinEffectiveWpm, characterWpm);
    frequencyHz = std::clamp(frequencyHz, kMinFrequencyHz, kMaxFrequencyHz);
    volume = std::clamp(finiteOr(volume, 0.7), 0.0, 1.0);
    startDelaySeconds = std::clamp(finiteOr(startDelaySeconds, 2), 0.0, 10.0);
    noiseSnrDb = std::clamp(finiteOr(noiseSnrDb, 10), -10.0, 40.0);
    groupPauseSeconds = std::clamp(finiteOr(groupPauseSeconds, 0), 0.0, kMaxGroupPauseSeconds);
}

void TrainingSettings::load(QSettings &s)
{
    // A default-constructed object supplies the value for each absent key, so a file lacking newer
    // settings still loads. A value that is present but not a number converts to 0 instead:
    // minutes set to "abc" becomes 0, and clamp then raises it to 1.
    const TrainingSettings d;
    s.beginGroup(QStringLiteral("training"));
    material = s.value(QStringLiteral("material"), d.material).toString();
    lesson = s.value(QStringLiteral("lesson"), d.lesson).toInt();
    customCharacters = s.value(QStringLiteral("customCharacters"), d.customCharacters).toString();
    groupLength = s.value(QStringLiteral("groupLength"), d.groupLength).toInt();
    textFile = s.value(QStringLiteral("textFile"), d.textFile).toString();
    lengthInGroups = s.value(QStringLiteral("lengthInGroups"), d.lengthInGroups).toBool();
    minutes = s.value(QStringLiteral("minutes"), d.minutes).toInt();
    groups = s.value(QStringLiteral("groups"), d.groups).toInt();
    headCopy = s.value(QStringLiteral("headCopy"), d.headCopy).toBool();
    groupPauseSeconds = s.value(QStringLiteral("groupPauseSeconds"), d.groupPauseSeconds).toDouble();
    characterWpm = s.value(QStringLiteral("characterWpm"), d.characterWpm).toDouble();
    effectiveWpm = s.value(QStringLiteral("effectiveWpm"), d.effectiveWpm).toDouble();
    frequencyHz = s.value(QStringLiteral("frequencyHz"), d.frequencyHz).toInt();
    volume = s.value(QStringLiteral("volume"), d.volume).toDouble();
    startDelaySeconds = s.value(QStringLiteral("startDelaySeconds"), d.startDelaySeconds).toDouble();
    noise = s.value(QStringLiteral("noise"), d.noise).toBool();
    noiseSnrDb = s.value(QStringLiteral("noiseSnrDb"), d.noiseSnrDb).toDouble();
    fading = s.value(QStringLiteral("fading"), d.fading).toBool();
    s.endGroup();
    // This comes last, when all values are read, because the limits depend on one another.
    clamp();
}

// Writes the values as they stand, without clamping; load does that on the way back. Keys and
// group must match those in load, or a setting silently returns to its default.
void TrainingSettings::save(QSettings &s) const
{
    s.beginGroup(QStringLiteral("training"));
    s.setValue(QStringLiteral("material"), material);
    s.setValue(QStringLiteral("lesson"), lesson);
    s.setValue(QStringLiteral("customCharacters"), customCharacters);
    s.setValue(QStringLiteral("groupLength"), groupLength);
    s.setValue(QStringLiteral("textFile"), textFile);
    s.setValue(QStringLiteral("lengthInGroups"), lengthInGroups);
    s.setValue(QStringLiteral("minutes"), minutes);
    s.setValue(QStringLiteral("groups"), groups);
    s.setValue(QStringLiteral("headCopy"), headCopy);
    s.setValue(QStringLiteral("groupPauseSeconds"), groupPauseSeconds);
    s.setValue(QStringLiteral("characterWpm"), characterWpm);
    s.setValue(QStringLiteral("effectiveWpm"), effectiveWpm);
    s.setValue(QStringLiteral("frequencyHz"), frequencyHz);
    s.setValue(QStringLiteral("volume"), volume);
    s.setValue(QStringLiteral("startDelaySeconds"), startDelaySeconds);
    s.setValue(QStringLiteral("noise"), noise);
    s.setValue(QStringLiteral("noiseSnrDb"), noiseSnrDb);
    s.setValue(QStringLiteral("fading"), fading);
    s.endGroup();
    // Writes to disk now and does not wait for the event loop or the destruction of the QSettings
    // object.
    s.sync();
}

// The parent deletes the returned object; with a null parent that falls to the caller. Asking for
// IniFormat gives a plain file on every platform, where the native format would use the registry
// on Windows.
QSettings *openTrainingSettings(QObject *parent)
{
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vantrel"),
                         QStringLiteral("Vantrel"), parent);
}

} // namespace vantrel::training
