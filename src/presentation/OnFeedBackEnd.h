#pragma once

#include <functional>

class Transform;

// Called when a flying icon lands: (the destination, its number, whether a label should
// rise by the icon's offset). May be empty.
using OnFeedBackEnd = std::function<void(Transform& _parent, int count, bool withOffset)>;
