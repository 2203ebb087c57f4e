/*
 * Follows the parse with a stack of frames, one for each object or list still open. A value moves
 * its parent's `next` on, a key names the step to come, and a closing pops the frame. Pointers are
 * put together from that stack only when a problem or a parse error needs one.
 */
#include "content/level/ParseWatch.h"

std::string ParseWatch::Step(std::size_t depth, std::size_t index) const {
    const Frame& f = frames_[depth];
    return "/" + (f.array ? std::to_string(index) : LevelProblem::PointerStep(f.key));
}

std::string ParseWatch::PathOf(std::size_t depth) const {
    std::string path;
    // A frame's parent has moved on past it already: its element is the one before `next`.
    for (std::size_t d = 0; d < depth; ++d) path += Step(d, frames_[d].next - 1);
    return path;
}

std::string ParseWatch::Current() const {
    if (frames_.empty()) return "/";
    // The top frame counts a value only once it is taken, so its `next` is used as it stands:
    // while a list's first element is opened it gives /0.
    const std::size_t top = frames_.size() - 1;
    return PathOf(top) + Step(top, frames_[top].next);
}

bool ParseWatch::Value() {
    if (!frames_.empty()) ++frames_.back().next;
    return true;
}

bool ParseWatch::Open(bool array) {
    if (frames_.size() >= kMaxDepth) {
        problems_->push_back({*file_, Current(),
                              "expected objects and lists at most " + std::to_string(kMaxDepth) +
                                  " deep inside one another, got more (the file is not read "
                                  "further)"});
        stop_.stopped = stop_.tooDeep = true;
        return false;
    }
    // Counted before the push: afterwards back() would be the new frame, and the parent would not
    // move on.
    Value();
    Frame& f = frames_.emplace_back();
    f.array = array;
    return true;
}

bool ParseWatch::Close() {
    if (!frames_.empty()) frames_.pop_back();
    return true;
}

bool ParseWatch::key(string_t& key) {
    Frame& f = frames_.back();
    // Set before the check for a repeat, since Current() takes the last step of the problem's
    // pointer from it.
    f.key = key;
    if (!f.keys.insert(key).second)
        problems_->push_back({*file_, Current(),
                              "expected each field once, got it again (the later copy would "
                              "quietly replace the first)"});
    return true;
}

bool ParseWatch::parse_error(std::size_t position, const std::string&,
                             const nlohmann::detail::exception& error) {
    stop_.stopped = true;
    stop_.byte = position;
    stop_.reason = error.what();
    stop_.tooLarge = dynamic_cast<const nlohmann::detail::out_of_range*>(&error) != nullptr;
    stop_.pointer = Current();
    return false;
}
