#pragma once
// Drives the real binary through `brimvex shot --layout`: a run from launch with scripted taps in screen
// pixels, and what its last frame shows (every visible text and button with its rectangle in pixels),
// read back from the JSON it writes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace shot {

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    double centerX() const { return x + w / 2; }
    double centerY() const { return y + h / 2; }
};

struct Item {
    std::string kind; // "text" or "button"
    std::string text;
    std::string name;
    Box box;
    // A text's letters as drawn, in pixels: the height of its capitals and the width of an upright stroke.
    double capHeight = 0, stroke = 0;
};

struct Layout {
    double width = 0, height = 0;
    std::vector<Item> items;
    std::string picture; // the PNG of the same frame (or, when none was drawn, the files' common stem)

    std::vector<const Item*> texts() const {
        std::vector<const Item*> out;
        for (const Item& i : items)
            if (i.kind == "text") out.push_back(&i);
        return out;
    }
    // The first button named `name`, or whose texts contain `text`.
    const Item* button(const std::string& nameOrText) const {
        for (const Item& i : items)
            if (i.kind == "button" && !nameOrText.empty() && i.name == nameOrText) return &i;
        for (const Item& i : items)
            if (i.kind == "button" && !nameOrText.empty() && i.text.find(nameOrText) != std::string::npos)
                return &i;
        return nullptr;
    }
    const Item* text(const std::string& contains) const {
        for (const Item& i : items)
            if (i.kind == "text" && i.text.find(contains) != std::string::npos) return &i;
        return nullptr;
    }
};

// A finger put down and lifted at a point, at a frame counted from launch.
struct Tap {
    unsigned long frame;
    double x, y;
};

inline std::string describe(const Item& i) {
    std::ostringstream s;
    s << i.kind << " \"" << (i.text.empty() ? i.name : i.text) << "\" at (" << i.box.x << ", " << i.box.y
      << ") " << i.box.w << "×" << i.box.h;
    if (i.kind == "text") s << ", capitals " << i.capHeight << " high, strokes " << i.stroke << " wide";
    return s.str();
}

// Runs `brimvex shot` on a screen of w × h pixels with the profile given, tapping as told, and reads the
// layout of the last frame; none when the run failed. The files are named from `stem`; the picture is
// drawn only when asked for (it is what takes longest on large screens).
inline std::optional<Layout> run(int w, int h, const std::filesystem::path& profile,
                                 const std::vector<Tap>& taps, unsigned long frames, const std::string& stem,
                                 const std::string& extra = {}, bool drawPicture = true) {
    const std::filesystem::path script = stem + ".script";
    const std::filesystem::path json = stem + ".json";
    const std::string picture = drawPicture ? stem + ".png" : stem;
    {
        std::ofstream out(script);
        for (const Tap& t : taps)
            out << t.frame << " down " << t.x << " " << t.y << "\n"
                << t.frame + 2 << " up " << t.x << " " << t.y << "\n";
    }
    std::filesystem::remove(json);
    const std::string cmd = std::string(BRIMVEX_BINARY) + " shot" + (drawPicture ? " --out " + picture : "") +
                            " --layout " + json.string() + " --script " + script.string() + " --profile " +
                            profile.string() + " --frames " + std::to_string(frames) + " --screen " +
                            std::to_string(w) + "x" + std::to_string(h) +
                            (extra.find("--lang") == std::string::npos ? " --lang en" : "") + " --seed 19 " +
                            extra + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    std::ifstream in(json);
    if (!in) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    Layout layout;
    layout.width = j.value("width", 0.0);
    layout.height = j.value("height", 0.0);
    layout.picture = picture;
    for (const auto& o : j["items"]) {
        Item i;
        i.kind = o.value("kind", "");
        i.text = o.value("text", "");
        i.name = o.value("name", "");
        i.box = {o.value("x", 0.0), o.value("y", 0.0), o.value("w", 0.0), o.value("h", 0.0)};
        i.capHeight = o.value("capHeight", 0.0);
        i.stroke = o.value("stroke", 0.0);
        layout.items.push_back(std::move(i));
    }
    return layout;
}

// Every text and button lies on the screen, and no two texts cover each other (beyond `slack` of the
// smaller one's height, the empty space line boxes keep above and below the letters). The hidden margins
// are whole points, so up to a point of the stage's visible part may fall off each edge.
inline void expectWholeAndApart(const Layout& l, double pixelsPerPoint, double slack = 0.2) {
    const double ROUNDING = std::max(1.0, pixelsPerPoint);
    for (const Item& i : l.items) {
        EXPECT_GE(i.box.x, -ROUNDING) << describe(i) << " in " << l.picture;
        EXPECT_GE(i.box.y, -ROUNDING) << describe(i) << " in " << l.picture;
        EXPECT_LE(i.box.right(), l.width + ROUNDING) << describe(i) << " in " << l.picture;
        EXPECT_LE(i.box.bottom(), l.height + ROUNDING) << describe(i) << " in " << l.picture;
    }
    const auto texts = l.texts();
    for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = a + 1; b < texts.size(); ++b) {
            const Box& p = texts[a]->box;
            const Box& q = texts[b]->box;
            const double across = std::min(p.right(), q.right()) - std::max(p.x, q.x);
            const double down = std::min(p.bottom(), q.bottom()) - std::max(p.y, q.y);
            const double allowed = ROUNDING + slack * std::min(p.h, q.h);
            EXPECT_FALSE(across > ROUNDING && down > allowed)
                << describe(*texts[a]) << " overlaps " << describe(*texts[b]) << " in " << l.picture;
        }
}

} // namespace shot
