#pragma once

#include "host/math/Math.h"
#include "host/scene/Template.h"
#include "props/Product.h"

// A tree prop: when emptied it vanishes (dropping a copy of onDropSpawn where it stood) and
// grows back linearly to its first-frame scale over the regeneration time.
class Wood : public Product {
public:
    Template onDropSpawn;  // none when empty; the copy has no parent

    // Its local scale on the first frame.
    Vector3 startScale() const { return startScale_; }

    // Scale 0, and the drop.
    void RegenerationStart() override;
    // Back to the first-frame scale exactly.
    void RegenerationEnd() override;

protected:
    void Start() override;
    void Update() override;

private:
    Vector3 startScale_{1, 1, 1};
};
