#pragma once

// What depots, bags and the ledger hold.
enum class ResourceType : int { Meat = 0, Gold = 1 };

// The resource's name as the scene uses it in pool names ("Animated" + name).
constexpr const char* ResourceTypeName(ResourceType type) {
    switch (type) {
        case ResourceType::Meat:
            return "Meat";
        case ResourceType::Gold:
            return "Gold";
    }
    return "?";
}
