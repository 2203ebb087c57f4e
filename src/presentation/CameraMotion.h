#pragma once

// What the camera rig is doing: following the player (on foot or on a ship), or showing a
// battle after an island changed hands.
enum class CameraMotion { Normal = 0, Battle = 1 };
