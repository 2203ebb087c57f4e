#pragma once

// What depots, bags and the ledger hold.
enum class ResourceType : int { Meat = 0, Gold = 1 };
