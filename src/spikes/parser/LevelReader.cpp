#include "spikes/parser/LevelReader.h"

#include "spikes/mode/SpikeHandler.h"
#include "spikes/mode/classic/FigureFactory.h"
#include "spikes/parser/ConfigValue.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Sides of the built-in outlines 0 (heart) to 9 (hexagon), as the figures define them.
constexpr std::array<unsigned, LevelReader::MAX_CUSTOM_FORM + 1> CUSTOM_FORM_SIDES = {10, 16, 12, 10, 12,
                                                                                      8,  16, 12, 6,  6};
// A star's outline alternates outer points and inner corners, two of each per point.
constexpr unsigned STAR_SIDES_PER_POINT = 4;

using Fault = LevelReader::Fault;

// Names the level in a message even when its own id is what went wrong.
struct Where {
    const pugi::xml_node& level;
    std::string describe(const pugi::xml_node& node) const {
        std::string text = "level ";
        text += level.attribute("id").value();
        if (node != level) text += std::string(", <") + node.name() + ">";
        return text;
    }
};

[[noreturn]] void fail(const Where& where, const pugi::xml_node& node, const std::string& fault) {
    throw Fault{node.offset_debug(), where.describe(node) + ": " + fault};
}

const char* text(const pugi::xml_node& node, const char* name) {
    return node.attribute(name).value();
}
unsigned readUnsigned(const pugi::xml_node& node, const char* name) {
    return ConfigValue::readUnsigned(text(node, name));
}
int readInteger(const pugi::xml_node& node, const char* name) {
    return ConfigValue::readInteger(text(node, name));
}
bool readBoolean(const pugi::xml_node& node, const char* name) {
    return ConfigValue::readBoolean(text(node, name));
}

std::string quoted(const char* name) {
    return std::string("'") + name + "'";
}

// A real the game computes with: not-a-number or an infinity would reach the ball and spike arithmetic.
double readFiniteReal(const Where& where, const pugi::xml_node& node, const char* name) {
    const double value = ConfigValue::readReal(text(node, name));
    if (!std::isfinite(value)) {
        fail(where, node, quoted(name) + " is not a number: \"" + text(node, name) + "\"");
    }
    return value;
}

std::vector<unsigned> readPair(const Where& where, const pugi::xml_node& node, const char* name) {
    const std::optional<std::vector<unsigned>> pair = ConfigValue::readUnsignedList(text(node, name));
    if (!pair || pair->size() < 2) {
        fail(where, node,
             quoted(name) + " needs two numbers separated by a comma, got \"" + text(node, name) + "\"");
    }
    return {(*pair)[0], (*pair)[1]};
}

std::vector<unsigned> readIds(const Where& where, const pugi::xml_node& node, const char* name) {
    std::optional<std::vector<unsigned>> ids = ConfigValue::readUnsignedList(text(node, name));
    if (!ids) fail(where, node, quoted(name) + " is missing or empty");
    return std::move(*ids);
}

std::vector<double> readFiniteReals(const Where& where, const pugi::xml_node& node, const char* name) {
    std::optional<std::vector<double>> values = ConfigValue::readRealList(text(node, name));
    if (!values) fail(where, node, quoted(name) + " is missing or empty");
    for (double value : *values) {
        if (!std::isfinite(value)) {
            fail(where, node,
                 quoted(name) + " holds something that is not a number: \"" + text(node, name) + "\"");
        }
    }
    return std::move(*values);
}

void checkBonusType(const Where& where, const pugi::xml_node& node, unsigned type) {
    if (type > LevelReader::MAX_BONUS_TYPE) {
        fail(where, node, "unknown bonus kind " + std::to_string(type) + " (kinds are 0 to 11)");
    }
}

bool isNamed(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

LevelTemplate::Attributes readAttributes(const Where& where, const pugi::xml_node& level) {
    LevelTemplate::Attributes a;
    a.id = readUnsigned(level, "id");
    a.mode = readUnsigned(level, "mode");
    a.type = readUnsigned(level, "type");
    a.form = readUnsigned(level, "form");
    a.count = readUnsigned(level, "count");
    a.random = readBoolean(level, "random");
    a.lvlCost = readUnsigned(level, "lvlCost");
    a.themeCost = readUnsigned(level, "themeCost");
    a.ballCost = readUnsigned(level, "ballCost");
    const std::string form = std::to_string(a.form);
    if (a.type > LevelReader::TYPE_CUSTOM) {
        fail(where, level,
             "unknown figure type " + std::to_string(a.type) + " (0 polygon, 1 star, 2 custom outline)");
    }
    if (a.type == LevelReader::TYPE_POLYGON && a.form < LevelReader::MIN_FORM) {
        fail(where, level, "a polygon needs at least 3 sides, 'form' is " + form);
    }
    if (a.type == LevelReader::TYPE_STAR && a.form < LevelReader::MIN_FORM) {
        fail(where, level, "a star needs at least 3 points, 'form' is " + form);
    }
    if (a.type == LevelReader::TYPE_CUSTOM && a.form > LevelReader::MAX_CUSTOM_FORM) {
        fail(where, level, "there is no custom outline " + form + " (outlines are 0 to 9)");
    }
    return a;
}

BallTemplate readBall(const Where& where, const pugi::xml_node& ball) {
    return BallTemplate(readFiniteReal(where, ball, "size"), readFiniteReal(where, ball, "speed"),
                        readFiniteReal(where, ball, "speedMod"), readInteger(ball, "direction"),
                        readBoolean(ball, "random"));
}

RandomBonusesTemplate readRandomBonuses(const Where& where, const pugi::xml_node& node) {
    const std::vector<unsigned> score = readPair(where, node, "score");
    const std::vector<unsigned> ids = readIds(where, node, "ids");
    const std::vector<double> weights = readFiniteReals(where, node, "probabilities");
    const std::vector<unsigned> lifes = readIds(where, node, "lifes");
    if (weights.size() < ids.size() || lifes.size() < ids.size()) {
        fail(where, node,
             "'probabilities' and 'lifes' need one item for each of the " + std::to_string(ids.size()) +
                 " 'ids'");
    }
    const unsigned delay = readUnsigned(node, "delay");
    std::vector<RandomBonusTemplate> bonuses;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        checkBonusType(where, node, ids[i]);
        if (weights[i] < 0) fail(where, node, "a weight in 'probabilities' is below 0");
        bonuses.emplace_back(ids[i], lifes[i], delay, weights[i]);
    }
    return RandomBonusesTemplate(std::move(bonuses), readUnsigned(node, "max"), score[0], score[1]);
}

RandomSpikesTemplate readRandomSpikes(const Where& where, const pugi::xml_node& node) {
    const std::vector<unsigned> score = readPair(where, node, "score");
    const std::vector<unsigned> spikes = readPair(where, node, "spikes");
    if (spikes[0] > spikes[1]) fail(where, node, "'spikes' gives more as its least than as its most");
    return RandomSpikesTemplate(score[0], score[1], spikes[0], spikes[1],
                                readFiniteReals(where, node, "sizes"));
}

// The figure the level's spikes will stand on, built once per level and only if a script places spikes.
class LevelFigure {
  public:
    LevelFigure(unsigned type, unsigned form) : type_(type), form_(form) {}
    const Figure& get() {
        if (!figure_) figure_ = FigureFactory::create(type_, form_);
        return *figure_;
    }

  private:
    unsigned type_, form_;
    std::unique_ptr<Figure> figure_;
};

// A spike that starts past the end of its side would never be drawn or hit where the script meant it.
void checkSpikesFit(const Where& where, const std::vector<SpikeTemplate>& spikes,
                    const std::vector<pugi::xml_node>& nodes, LevelFigure& figure) {
    if (spikes.empty()) return;
    std::size_t at = 0;
    const std::string fault = SpikeHandler::validateTemplates(spikes, figure.get(), &at);
    if (!fault.empty()) fail(where, nodes[at], fault);
}

HitTemplate readHit(const Where& where, const pugi::xml_node& hit, unsigned sides, LevelFigure& figure) {
    std::vector<BonusTemplate> bonuses;
    std::vector<SpikeTemplate> spikes;
    std::vector<pugi::xml_node> spikeNodes;
    for (const pugi::xml_node& child : hit.children()) {
        if (child.type() != pugi::node_element) continue;
        if (isNamed(child, "bonus")) {
            const unsigned type = readUnsigned(child, "type");
            checkBonusType(where, child, type);
            bonuses.emplace_back(type, readInteger(child, "x"), readInteger(child, "y"),
                                 readUnsigned(child, "life"), readUnsigned(child, "delay"));
        } else if (isNamed(child, "spike")) {
            // The size is a whole number in the file's scripts: "1.7" stands for 1.
            const double size = readUnsigned(child, "size");
            const unsigned side = static_cast<unsigned>(readInteger(child, "side"));
            const int x = readInteger(child, "x");
            if (side >= sides) {
                fail(where, child,
                     "'side' " + std::string(text(child, "side")) + " is not a side of this figure (0 to " +
                         std::to_string(sides - 1) + ")");
            }
            if (x < 0) fail(where, child, "'x' must not be negative, got " + std::to_string(x));
            spikes.emplace_back(size, side, static_cast<unsigned>(x));
            spikeNodes.push_back(child);
        }
    }
    checkSpikesFit(where, spikes, spikeNodes, figure);
    return HitTemplate(readUnsigned(hit, "id"), std::move(bonuses), std::move(spikes));
}

} // namespace

unsigned LevelReader::getSideCount(unsigned type, unsigned form) {
    if (type == TYPE_STAR) return form * STAR_SIDES_PER_POINT;
    if (type == TYPE_CUSTOM) return form <= MAX_CUSTOM_FORM ? CUSTOM_FORM_SIDES[form] : 0;
    return form;
}

LevelTemplate LevelReader::read(const pugi::xml_node& level) {
    const Where where{level};
    const LevelTemplate::Attributes attributes = readAttributes(where, level);
    const unsigned sides = getSideCount(attributes.type, attributes.form);
    LevelFigure figure(attributes.type, attributes.form);
    std::vector<BallTemplate> balls;
    std::map<unsigned, HitTemplate> hits;
    bool hitsHere = false;
    std::vector<RandomBonusesTemplate> rBonuses;
    std::vector<RandomSpikesTemplate> rSpikes;
    std::optional<pugi::xml_node> stuff;
    for (const pugi::xml_node& child : level.children()) {
        if (child.type() != pugi::node_element) continue;
        if (isNamed(child, "ball")) {
            balls.push_back(readBall(where, child));
        } else if (isNamed(child, "stuff")) {
            if (stuff) fail(where, child, "a level has exactly one <stuff>, this is the second");
            stuff = child;
        } else if (attributes.random && isNamed(child, "randomBonuses")) {
            rBonuses.push_back(readRandomBonuses(where, child));
        } else if (attributes.random && isNamed(child, "randomSpikes")) {
            rSpikes.push_back(readRandomSpikes(where, child));
        } else if (!attributes.random && isNamed(child, "hit")) {
            HitTemplate hit = readHit(where, child, sides, figure);
            // A later script for the same score replaces the earlier one.
            hits.insert_or_assign(hit.getId(), std::move(hit));
            hitsHere = true;
        }
    }
    if (!stuff) fail(where, level, "has no <stuff> element naming its backgrounds and balls");
    std::vector<unsigned> themes = readIds(where, *stuff, "themes");
    std::vector<unsigned> ballSkins = readIds(where, *stuff, "ball");
    return LevelTemplate(attributes, std::move(balls), std::move(hits), hitsHere, std::move(rBonuses),
                         std::move(rSpikes), std::move(themes), std::move(ballSkins));
}
