#pragma once
// The game on the screen against a real brimvex-server: a process of the suite's own (SQLite, a free port),
// started before the game boots so the game's first launch signs in to it.
#include "e2e/ScreenGame.h"

#include "app/LaunchOptions.h"
#include "platform/services/OnlineGameServices.h"
#include "support/ServerProcess.h"
#include "utils/GameServicesHandler.h"

#include <chrono>
#include <functional>
#include <thread>

class OnlineScreenGame : public ScreenGame {
  public:
    static void SetUpTestSuite() {
        server = new ServerProcess();
        serverStarted = server->start();
        LaunchOptions options = Main::launchOptions();
        options.server = server->url();
        Main::setLaunchOptions(options);
        ScreenGame::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        ScreenGame::TearDownTestSuite();
        delete server;
        server = nullptr;
    }

  protected:
    static pf::OnlineGameServices* online() {
        return dynamic_cast<pf::OnlineGameServices*>(GameServicesHandler::getInstance().services());
    }
    // Frames as the game plays them, in real time as well, until `done` (the network is not on the
    // game's virtual clock).
    static bool playUntil(const std::function<bool()>& done, double seconds = 30) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    static inline ServerProcess* server = nullptr;
    static inline bool serverStarted = false;
};
