#include "flow/NumberDisplay.h"

#include <string>

#include "economy/GlobalStorage.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/Text.h"

void NumberDisplay::Revisualize() {
    if (!_glStorage || !_text) return;
    const auto t = static_cast<std::size_t>(team), r = static_cast<std::size_t>(_type);
    const auto& rows = _glStorage->resourses;
    if (t >= rows.size() || r >= rows[t].size()) {
        // The ledger fills its rows on its first frame; a cell missing after that is a fault.
        Log::Warning("NumberDisplay '" + name() + "': the ledger has no cell for team " +
                     std::to_string(t) + ", resource " + std::to_string(r));
        return;
    }
    _text->text = std::to_string(rows[t][r]);
}
