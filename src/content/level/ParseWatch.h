#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/level/LevelProblem.h"

// A parser callback for nlohmann::json::parse (pass it with std::ref) that keeps the JSON
// pointer of where the parse is: it reports keys given twice in one object (JSON lets the
// later copy quietly replace the first), and says where a parse that stopped was. It keeps
// everything it parses. `file` and `problems` must outlive it.
class ParseWatch {
public:
    using Json = nlohmann::json;

    ParseWatch(const std::string& file, std::vector<LevelProblem>& problems)
        : file_(&file), problems_(&problems) {}

    bool operator()(int depth, Json::parse_event_t event, Json& parsed);

    // The pointer of the value being read now ("/islands/0/ground/radius"), "/" at the top.
    std::string Current() const;

private:
    struct Frame {
        bool array = false;
        std::size_t next = 0;  // a list's next element
        std::string path;
        std::vector<std::string> keys;  // an object's keys so far
        std::string key;                // the key whose value comes next
    };

    // The pointer of the value that starts now; moves a list on to its next element.
    std::string Child();

    const std::string* file_;
    std::vector<LevelProblem>* problems_;
    std::vector<Frame> frames_;
};
