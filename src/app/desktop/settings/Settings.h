#pragma once

#include <string>

// What the player sets on the settings panel, kept in the profile (never in the saved game's
// keys). Load reads and checks the stored values: one that cannot have been written by the
// game (a volume outside 0..1, a switch that is neither 0 nor 1, a window size outside the
// --width/--height range) is reported with a warning naming the key, and its default is used.
struct Settings {
    static constexpr const char* kEffectsVolumeKey = "settings.effectsVolume";
    static constexpr const char* kMusicKey = "settings.music";
    static constexpr const char* kHapticsKey = "settings.haptics";
    static constexpr const char* kColourBlindKey = "settings.colourBlindPalette";
    static constexpr const char* kWindowWidthKey = "settings.windowWidth";
    static constexpr const char* kWindowHeightKey = "settings.windowHeight";
    static constexpr int kMinWindow = 120, kMaxWindow = 8192;  // screen points
    static constexpr float kVolumeStep = 0.1f;

    float effectsVolume = 0.8f;  // 0 silent .. 1 full
    bool music = true;
    bool haptics = true;  // the haptics player's `use`, and the gamepad's rumble
    bool colourBlindPalette = false;
    int windowWidth = 0, windowHeight = 0;  // the last size the player left; 0: none yet

    static Settings Load();
    // Into the profile (not flushed: the profile is flushed with the save, at pause and quit).
    void Save() const;

    // Steps the volume by `steps` tenths, held within 0..1.
    void StepVolume(int steps);
    // "80%".
    std::string VolumeText() const;
};
