#include "presentation/BillBoard.h"

#include "host/render/Camera.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"

void BillBoard::Start() {
    if (Camera* cam = Camera::main())
        camTr = &cam->transform();
    else
        Log::Error("BillBoard on '" + gameObject().name +
                   "': the scene has no main camera to face; it only follows");
    if (!_parentTransform) _parentTransform = &transform();
}

void BillBoard::LateUpdate() {
    if (_bindTransform) _parentTransform->SetPosition(_bindTransform->position());
    if (!camTr) return;
    // Looking at the camera's mirror image through itself turns the face directly away
    // from the camera, which is how a flat display is seen squarely.
    const Vector3 own = transform().position();
    _parentTransform->LookAt(own - (camTr->position() - own), Math::up);
}

void BillBoard::DestroyObject() {
    Transform* target = _parentTransform ? _parentTransform : &transform();
    scene().Destroy(target->gameObject());
}
