/*
 * Carries the player's settings between memory and the profile. Load starts from the struct's
 * defaults and replaces each one whose stored value passes its check; the helpers above it report
 * those that fail. StepVolume changes only the value in memory, so a change reaches the profile
 * when Save is called.
 */
#include "app/desktop/settings/Settings.h"

#include <algorithm>
#include <cmath>

#include "host/services/Log.h"
#include "host/services/Profile.h"

namespace {

void Damaged(const char* key, const std::string& found, const std::string& used) {
    Log::Warning(std::string("Settings: the stored \"") + key + "\" is " + found +
                 ", which the game never writes (damaged profile); " + used + " is used");
}

// A missing key gives the fallback without a word, as on a first run; a stored 2 gives it with a
// warning.
bool Switch(const char* key, bool fallback) {
    if (!Profile::HasKey(key)) return fallback;
    const int v = Profile::GetInt(key, fallback ? 1 : 0);
    if (v == 0 || v == 1) return v == 1;
    Damaged(key, std::to_string(v), fallback ? "on" : "off");
    return fallback;
}

// 0 stands for no size, both for a missing key and for a value out of range.
int WindowSide(const char* key) {
    if (!Profile::HasKey(key)) return 0;
    const int v = Profile::GetInt(key, 0);
    if (v >= Settings::kMinWindow && v <= Settings::kMaxWindow) return v;
    Damaged(key, std::to_string(v), "the size that fits the screen");
    return 0;
}

}  // namespace

Settings Settings::Load() {
    Settings s;
    if (Profile::HasKey(kEffectsVolumeKey)) {
        const float v = Profile::GetFloat(kEffectsVolumeKey, s.effectsVolume);
        // s.effectsVolume still holds the default when the check fails, so the warning's
        // VolumeText names the value really used. NaN and infinities fail at isfinite.
        if (std::isfinite(v) && v >= 0 && v <= 1)
            s.effectsVolume = v;
        else
            Damaged(kEffectsVolumeKey, std::to_string(v), s.VolumeText());
    }
    s.music = Switch(kMusicKey, s.music);
    s.haptics = Switch(kHapticsKey, s.haptics);
    s.colourBlindPalette = Switch(kColourBlindKey, s.colourBlindPalette);
    s.windowWidth = WindowSide(kWindowWidthKey);
    s.windowHeight = WindowSide(kWindowHeightKey);
    // A size is used as a pair or not at all: a good width beside a missing height gives 0 for
    // both.
    if (s.windowWidth == 0 || s.windowHeight == 0) s.windowWidth = s.windowHeight = 0;
    return s;
}

void Settings::Save() const {
    Profile::SetFloat(kEffectsVolumeKey, effectsVolume);
    Profile::SetInt(kMusicKey, music ? 1 : 0);
    Profile::SetInt(kHapticsKey, haptics ? 1 : 0);
    Profile::SetInt(kColourBlindKey, colourBlindPalette ? 1 : 0);
    // Without a size the stored one stays untouched, and no 0 is written that WindowSide would
    // later report as damage.
    if (windowWidth > 0 && windowHeight > 0) {
        Profile::SetInt(kWindowWidthKey, windowWidth);
        Profile::SetInt(kWindowHeightKey, windowHeight);
    }
}

void Settings::StepVolume(int steps) {
    // Whole tenths, so that ten presses always reach the ends exactly.
    const float tenths = std::round(effectsVolume / kVolumeStep) + static_cast<float>(steps);
    // A loaded 0.83 counts as 8 tenths, so one step up gives 0.9; 0.8 with five steps up stops at
    // 10 tenths.
    effectsVolume = std::clamp(tenths, 0.0f, 10.0f) * kVolumeStep;
    // Makes the top exactly 1 whatever the float product gives, so Load's upper limit accepts it.
    if (effectsVolume > 0.999f) effectsVolume = 1;
}

std::string Settings::VolumeText() const {
    // Rounded, not cut off, so a product just under a whole percent does not show one too low.
    return std::to_string(static_cast<int>(std::lround(effectsVolume * 100))) + "%";
}
