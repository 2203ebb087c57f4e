#pragma once

// Frame time of the current scene. Seconds.
class Time {
public:
    static float deltaTime();
    static float time();
    static double timeAsDouble();
    static long long frameCount();

    // The frame rate the game asks for: the desktop build honours it, headless runs ignore it.
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();
};
