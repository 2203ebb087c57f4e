/*
 * Writes a JSON value into a message whole up to 40 characters, shortening longer ones by their
 * type.
 */
#include "content/level/LevelProblem.h"

#include <nlohmann/json.hpp>

std::string LevelProblem::Got(const nlohmann::json& value) {
    std::string text = value.dump();
    if (text.size() <= 40) return text;
    if (value.is_object()) return "an object";
    if (value.is_array()) return "a list of " + std::to_string(value.size());
    return text.substr(0, 37) + "...";
}
