#pragma once

#include <cstdint>
#include <string>

// One game of a batch as its child process told it (or failed to).
struct BatchGame {
    int level = 0;    // from 1
    int variant = 0;  // of a sweep's variants (--vary), from 0; 0 when there is no sweep
    std::uint64_t seed = 0;
    // "won", "lost", "undecided" (the time limit came first) or "failed" (the child exited
    // non-zero, was killed, or printed no summary that parses: see `failure`); "" when it
    // never finished because the batch was stopped.
    std::string result;
    double gameSeconds = 0;
    int conquests = 0;
    double wallSeconds = 0;   // measured, for the record only
    std::string failure;      // why it failed; "" otherwise
    std::string tuning;       // the hash of the tuning it played, as its summary said; "" = none
    int blueIslandsLost = 0;  // conquests of a Blue island by another team
    int rivalConquests = 0;   // conquests of one computer team's island by another
    std::string botSkill;     // the bot's profile, as its summary said; "" = nobody (idle)

    bool failed() const { return result == "failed"; }
    bool finished() const { return !result.empty(); }
};
