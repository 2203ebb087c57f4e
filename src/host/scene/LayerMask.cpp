/*
 * Keeps one process-wide table of layer names, indexed by layer number and built on first use, and
 * converts between names, numbers and single-bit masks.
 */
#include "host/scene/LayerMask.h"

#include <array>

namespace {
std::array<std::string, LayerMask::kLayers>& Names() {
    static std::array<std::string, LayerMask::kLayers> names = [] {
        std::array<std::string, LayerMask::kLayers> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match layer 3 in
    // the default table.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayers; ++i)
        if (Names()[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayers) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer >= kLayers) return;
    Names()[static_cast<std::size_t>(layer)] = name;
}

std::uint32_t LayerMask::GetMask(const std::string& name) {
    const int l = NameToLayer(name);
    // "Water" is layer 4, giving mask 16; an unknown name gives 0.
    return l < 0 ? 0u : Bit(l);
}
