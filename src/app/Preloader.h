#pragma once
#include "app/ProgressBar.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <functional>
#include <memory>
#include <string>

namespace pf {
class Image;
class Stage;
} // namespace pf
class Main;
class ThemeSides;

// The loading screen: the start image, the game's title and a progress bar while the common assets load.
// At the end it reads the configuration, builds the string tables, registers the sounds, puts the main
// object beneath itself and goes away. A configuration or picture that cannot be read stops the game here
// with one message naming the file.
class Preloader : public pf::Sprite {
  public:
    static constexpr double BAR_X = 249; // (768 − 270) / 2
    static constexpr double BAR_Y = 510;
    static constexpr double TITLE_FONT_SIZE = 300;
    static constexpr double TITLE_WIDTH_SHARE = 0.66;
    static constexpr double TITLE_HEIGHT = 153.6; // 0.15 × 1024
    static constexpr double TITLE_CENTRE_SHARE = 0.33;
    static constexpr pf::Rgb TITLE_COLOR = 0xE7E6DA;

    // `quit(status)` ends the game when loading fails.
    Preloader(pf::Stage& stage, std::function<void(int)> quit);
    ~Preloader() override;

    // The title for a language: the localised name for the four languages that have one, else the name.
    static std::string titleFor(const std::string& languageCode);
    // The top of the title box: 0.33 × 1024 − 153.6 / 2, rounded.
    static double titleTop();
    double titleBoxWidth() const;

    ProgressBar* progressBar() const { return bar_.get(); }
    pf::TextField* title() const { return title_.get(); }
    Main* main() const { return main_.get(); }
    int exitStatus() const { return exitStatus_; }
    bool isFinished() const { return finished_; }

  private:
    void onProgress(double ratio);
    void complete();
    void fail(const std::string& message);

    pf::Stage& stage_;
    std::function<void(int)> quit_;
    std::unique_ptr<pf::Image> intro_;
    std::unique_ptr<ThemeSides> sides_;
    std::unique_ptr<pf::TextField> title_;
    std::unique_ptr<ProgressBar> bar_;
    std::unique_ptr<Main> main_;
    int exitStatus_ = 0;
    bool finished_ = false;
};
