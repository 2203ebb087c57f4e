#pragma once

#include <cstdint>
#include <string>

// 32 object layers; a mask has one bit per layer.
class LayerMask {
public:
    static constexpr int kLayers = 32;
    static constexpr std::uint32_t Everything = 0xFFFFFFFFu;

    // -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    // Names a layer (the scene's configuration); an empty name clears it.
    static void SetLayerName(int layer, const std::string& name);
    static std::uint32_t GetMask(const std::string& name);
    static constexpr std::uint32_t Bit(int layer) { return 1u << static_cast<unsigned>(layer); }
};
