#pragma once

#include "host/scene/Behaviour.h"

class Storage;
class Text;

// A small panel that shows a depot's stored amount. It sits on the panel it shows and hides.
class StorageMenu : public Behaviour {
public:
    Text* _text = nullptr;

    // Shows (true) or hides the panel and writes `caller`'s currValue into the label.
    void UpdateMenu(bool activate, Storage* caller);
};
