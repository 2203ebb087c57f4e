#include "content/level/ParseWatch.h"

#include <algorithm>

bool ParseWatch::operator()(int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start: {
            Frame f;
            f.array = event == Json::parse_event_t::array_start;
            f.path = Child();
            frames_.push_back(std::move(f));
            break;
        }
        case Json::parse_event_t::key: {
            Frame& f = frames_.back();
            f.key = parsed.get<std::string>();
            if (std::find(f.keys.begin(), f.keys.end(), f.key) != f.keys.end())
                problems_->push_back({*file_, f.path + "/" + LevelProblem::PointerStep(f.key),
                                      "expected each field once, got it again (the later copy "
                                      "would quietly replace the first)"});
            else
                f.keys.push_back(f.key);
            break;
        }
        case Json::parse_event_t::value:
            Child();
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            if (!frames_.empty()) frames_.pop_back();
            break;
    }
    return true;
}

std::string ParseWatch::Child() {
    if (frames_.empty()) return "";
    Frame& f = frames_.back();
    return f.array ? f.path + "/" + std::to_string(f.next++)
                   : f.path + "/" + LevelProblem::PointerStep(f.key);
}

std::string ParseWatch::Current() const {
    if (frames_.empty()) return "/";
    const Frame& f = frames_.back();
    return f.array ? f.path + "/" + std::to_string(f.next)
                   : f.path + "/" + LevelProblem::PointerStep(f.key);
}
