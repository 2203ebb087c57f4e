#pragma once

// Which navigation mesh an agent moves on: walkers on the islands' ground, ships on the sea.
enum class NavAgentKind { Walker = 0, Ship = 1 };

inline constexpr int kNavAgentKindCount = 2;

// "walker" or "ship", for messages.
inline const char* NavAgentKindName(NavAgentKind kind) {
    return kind == NavAgentKind::Ship ? "ship" : "walker";
}
