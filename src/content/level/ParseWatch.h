#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "content/level/LevelProblem.h"

// A first pass over a level file's text (a SAX handler for nlohmann::json::sax_parse) that
// builds nothing: it keeps the JSON pointer of where the parse is, reports keys given twice
// in one object (JSON lets the later copy quietly replace the first), stops at values nested
// deeper than kMaxDepth, and keeps where a parse that stopped was. Linear in the text: each
// open object or list keeps only its own step of the pointer (the whole pointer is made only
// for a problem), and an object's keys are a hash set. `file` and `problems` must outlive it.
class ParseWatch : public nlohmann::json_sax<nlohmann::json> {
public:
    using Json = nlohmann::json;

    // Objects and lists inside one another: a level needs 6, notes ("_" keys) may go deeper.
    static constexpr std::size_t kMaxDepth = 64;

    // Why the parse stopped short, when it did.
    struct Stop {
        bool stopped = false;
        bool tooDeep = false;   // the problem is in `problems` already
        bool tooLarge = false;  // a number beyond a double (1e999)
        std::size_t byte = 0;   // where nlohmann stopped (1-based)
        std::string reason;     // nlohmann's message
        std::string pointer;    // where the parse was
    };

    ParseWatch(const std::string& file, std::vector<LevelProblem>& problems)
        : file_(&file), problems_(&problems) {}

    const Stop& stop() const { return stop_; }

    // The pointer of the value being read now ("/islands/0/ground/radius"), "/" at the top.
    std::string Current() const;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& key) override;
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override;

private:
    struct Frame {
        bool array = false;
        std::size_t next = 0;                  // a list's next element
        std::string key;                       // the key whose value comes next
        std::unordered_set<std::string> keys;  // an object's keys so far
    };

    bool Value();
    bool Open(bool array);
    bool Close();
    // The pointer of frame `depth` itself (the steps of the frames above it).
    std::string PathOf(std::size_t depth) const;
    // Frame `depth`'s step to the value it reads now.
    std::string Step(std::size_t depth, std::size_t index) const;

    const std::string* file_;
    std::vector<LevelProblem>* problems_;
    std::vector<Frame> frames_;
    Stop stop_;
};
