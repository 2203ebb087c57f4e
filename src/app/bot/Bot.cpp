#include "app/bot/Bot.h"

#include "host/ui/EventSystem.h"

Bot::Bot(EventSystem& events) : events_(events) {}

void Bot::Attach(const GameSceneParts& parts) { parts_ = parts; }

void Bot::BeforeFrame(Scene&) {}
