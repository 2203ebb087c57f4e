/*
 * Works out how many pixels one canvas unit takes, from the screen size and the reference
 * resolution. Bad settings are replaced before the calculation, and the result is kept until an
 * input changes.
 */
#include "host/ui/CanvasScaler.h"

#include <cmath>
#include <cstring>
#include <string>

#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/Screen.h"

float CanvasScaler::scaleFactor() const {
    const Vector2 ref = referenceResolution;
    // Written as a negation so that NaN is rejected too.
    if (!(ref.x > 0 && ref.y > 0)) {
        if (ref != reportedResolution_)
            Log::Error("CanvasScaler '" + name() + "': reference resolution " +
                       std::to_string(ref.x) + " x " + std::to_string(ref.y) +
                       " must be positive; scale factor 1 used");
        reportedResolution_ = ref;
        return 1;
    }
    float match = matchWidthOrHeight;
    if (!(match >= 0 && match <= 1)) {
        // NaN differs even from itself, so without the isnan pair a NaN match would be logged on
        // every call.
        if (match != reportedMatch_ && !(std::isnan(match) && std::isnan(reportedMatch_)))
            Log::Error("CanvasScaler '" + name() + "': match " + std::to_string(match) +
                       " must lie in [0, 1]; clamped");
        reportedMatch_ = match;
        match = std::isnan(match) ? 0 : Math::Clamp01(match);
    }
    // Asked for by every widget query through the canvas' refresh: the logarithms are
    // worked out again only when an input changed.
    const int width = Screen::width(), height = Screen::height();
    const Inputs now{ref, match, width, height};
    if (std::memcmp(&now, &last_, sizeof(Inputs)) != 0) {
        const float w = std::log2(static_cast<float>(width) / ref.x);
        const float h = std::log2(static_cast<float>(height) / ref.y);
        last_ = now;
        // For a 1600 x 600 screen, reference 800 x 600 and match 0.5: w = 1, h = 0, so the factor
        // is 2^0.5, about 1.41.
        factor_ = std::exp2(w + (h - w) * match);
    }
    return factor_;
}
