/*
 * Writes and reads one fixed WAV layout: a 44-byte header, then 16-bit mono samples, low byte
 * first. Write builds the whole file in memory and then puts it on disk in one go. Read accepts
 * that same layout only, with every header field at its fixed offset, so a change to the header in
 * Write needs the matching change in Read.
 */
#include "app/desktop/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
// Needs at + 3 to be inside the string. The cast to unsigned char keeps bytes from 0x80 up from
// being sign-extended over the others.
std::uint32_t Get32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}
}  // namespace

bool WavFile::Write(const std::filesystem::path& file, int rate, std::span<const float> samples,
                    std::string& error) {
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 100 samples are 200 bytes, so 236 is
    // stored and the file is 244 long.
    Put32(out, 36 + bytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(rate));
    // Bytes per second, at two bytes a sample; the next two fields are the bytes per sample frame
    // and the bits per sample.
    Put32(out, static_cast<std::uint32_t>(rate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, bytes);
    for (float s : samples) {
        // Clamped before scaling, so that the result fits 16 bits: 1 becomes 32767 and -1 becomes
        // -32767.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f) {
        error = "cannot write the sound to " + file.string();
        return false;
    }
    return true;
}

std::vector<short> WavFile::Read(const std::filesystem::path& file, int& rate, std::string& error) {
    std::ifstream f(file, std::ios::binary);
    const std::string s{std::istreambuf_iterator<char>(f), {}};
    // The length comes first, so the offsets after it exist; a file that cannot be opened reads as
    // empty and fails here too. The word at 20 holds format 1 and channel count 1 together, and
    // the upper half of the word at 32 holds the bits per sample.
    if (s.size() < 44 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 8, "WAVEfmt ") != 0 ||
        s.compare(36, 4, "data") != 0 || Get32(s, 20) != 0x00010001u ||
        (Get32(s, 32) >> 16) != 16) {
        error = file.string() + " is not a 16-bit mono WAV file as the game writes them";
        return {};
    }
    rate = static_cast<int>(Get32(s, 24));
    // The smaller of the declared and the present length counts: a header promising 200 bytes with
    // 100 there gives 50 samples. An odd last byte is dropped.
    const std::size_t n = std::min<std::size_t>(Get32(s, 40), s.size() - 44) / 2;
    std::vector<short> out(n);
    std::memcpy(out.data(), s.data() + 44, n * 2);
    return out;
}
