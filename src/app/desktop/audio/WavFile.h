#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

// 16-bit mono PCM WAV files: what a scripted run's sound is written to, and read back by tests.
class WavFile {
public:
    // Samples in -1..1 (held there); false, with the reason in `error`, when it cannot write.
    static bool Write(const std::filesystem::path& file, int rate, std::span<const float> samples,
                      std::string& error);
    // The samples as -32768..32767; empty, with the reason in `error`, when it is not such a
    // file.
    static std::vector<short> Read(const std::filesystem::path& file, int& rate,
                                   std::string& error);
};
