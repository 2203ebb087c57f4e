/*
 * Each handler makes one Analytics call and keeps no state of its own.
 */
#include "flow/BrannockScript.h"

#include "host/services/Analytics.h"

void BrannockScript::GameStart() { Analytics::GameStarted(); }

void BrannockScript::OnGameLose() { Analytics::GameEnded(0.0); }

void BrannockScript::OnGameWin() { Analytics::GameEnded(1.0); }
