#pragma once
#include <string>

// Display constants: set once while the game starts, read everywhere afterwards.
class Constants {
  public:
    static constexpr unsigned WIDTH = 768;
    static constexpr unsigned HEIGHT = 1024;
    static constexpr int ASSET_SCALE = 1;
    static constexpr unsigned SCREEN_TOP_Y_OFFSET = 0;
    static inline const std::string NAME = "Brimvex";
    static inline const std::string VERSION = "1.0.7";

    // Per thread: a thread that checks a record plays at the record's rate whatever the others play at.
    static inline thread_local unsigned FPS = 60;
    static inline thread_local double FRAME_TIME = 1.0 / 60;
    static inline bool HD = false;
    static inline unsigned SCREEN_X_OFFSET = 0;
    static inline unsigned SCREEN_Y_OFFSET = 0;
    static inline double SCREEN_SCALE_X = 1;
    // The application's store identifier; a setting, filled from settings.json at start.
    static inline std::string ID = "com.brimvex.game";

    // Seconds that `frames` frames last at 30 frames per second.
    static double getFrameTime(double frames) {
        return FPS == 30 ? frames * FRAME_TIME : frames * FRAME_TIME * 2;
    }

    // Sets FPS and FRAME_TIME together: 30 on old devices, else 60.
    static void setFrameRate(unsigned fps);
};
