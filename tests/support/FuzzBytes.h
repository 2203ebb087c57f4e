#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Reads a fuzzer's input as a stream of choices. Past the end every read gives zero, so any
// input, even an empty one, is a complete program of choices.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // 0 .. count-1; count must be positive.
    int Pick(int count) { return Byte() % count; }
    std::uint32_t Word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = (w << 8) | Byte();
        return w;
    }
    std::int32_t Int() { return static_cast<std::int32_t>(Word()); }
    // Any bit pattern: NaN, infinities and denormals included.
    float Float() {
        const std::uint32_t w = Word();
        float f;
        std::memcpy(&f, &w, sizeof f);
        return f;
    }
    // Up to `max` printable characters.
    std::string Text(int max) {
        std::string s(static_cast<std::size_t>(Pick(max + 1)), ' ');
        for (char& c : s) c = static_cast<char>(' ' + Byte() % 95);
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};
