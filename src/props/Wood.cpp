#include "props/Wood.h"

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/scene/Time.h"

void Wood::Start() {
    startScale_ = transform().localScale;
    Product::Start();
}

void Wood::Update() {
    // A regeneration time of 0 leaves nothing to grow over: the end sets the scale.
    if (charged() || _productRegenerationTime <= 0) return;
    transform().localScale += startScale_ / _productRegenerationTime * Time::deltaTime();
}

void Wood::RegenerationStart() {
    transform().localScale = Vector3{0, 0, 0};
    if (onDropSpawn)
        scene().Instantiate(onDropSpawn, transform().position(), transform().rotation());
}

void Wood::RegenerationEnd() { transform().localScale = startScale_; }
