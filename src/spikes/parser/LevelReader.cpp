/*
 * Turns one level element of the configuration into a LevelTemplate, or throws a Fault carrying
 * the offending node's byte offset and a message, from which ConfigParser makes its file and line
 * report. The level's own attributes are read first, because type and form give the side count
 * that limits the spikes, and the random flag decides which child elements count. The small
 * readers convert attribute text through ConfigValue and judge the number before narrowing it to
 * an integer. One lazily built figure is passed down to the hit scripts, so they are checked
 * against the same outline. The first fault ends the reading, so a partly filled template never
 * comes out.
 */
#include "spikes/parser/LevelReader.h"

#include "spikes/mode/SpikeHandler.h"
#include "spikes/mode/classic/FigureFactory.h"
#include "spikes/parser/ConfigValue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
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
    // Held by reference, so a Where must not outlive the node it was made from; read() makes one
    // on its stack and passes it down to the helpers.
    const pugi::xml_node& level;
    std::string describe(const pugi::xml_node& node) const {
        std::string text = "level ";
        text += level.attribute("id").value();
        // The element is named only when it is a child: a fault in a ball of level 7 reads "level
        // 7, <ball>", one in the level's own attributes just "level 7".
        if (node != level) text += std::string(", <") + node.name() + ">";
        return text;
    }
};

// Leaves by exception, so callers may rely on the judged condition holding in the code after the
// call. The offset is that of the element, not of the attribute, so the reported line is the one
// where the element begins.
[[noreturn]] void fail(const Where& where, const pugi::xml_node& node, const std::string& fault) {
    throw Fault{node.offset_debug(), where.describe(node) + ": " + fault};
}

// pugixml gives an empty string, not null, for an attribute that is absent. Absent and empty
// therefore look the same to the readers here, and both convert to the number 0.
const char* text(const pugi::xml_node& node, const char* name) {
    return node.attribute(name).value();
}
bool readBoolean(const pugi::xml_node& node, const char* name) {
    return ConfigValue::readBoolean(text(node, name));
}

std::string quoted(const char* name) {
    return std::string("'") + name + "'";
}

// An attribute's whole number; an absent, empty or non-numeric one reads as 0 (the caller judges it).
double wholeOf(const pugi::xml_node& node, const char* name) {
    const double read = ConfigValue::readReal(text(node, name));
    // An infinity passes through trunc unchanged, and "-0.5" becomes 0. Callers must compare the
    // result with their range before casting it, since casting a double that does not fit the
    // integer type is undefined.
    return std::isnan(read) ? 0 : std::trunc(read);
}

// A whole number within [least, most]. It is judged before any wrapping to 32 bits, so "4000000000" or
// "-1" is refused as written rather than taken as some other number; an absent or empty attribute reads
// as 0. Text that is no number at all ("nan", "many") is refused, as it is for every real of the file:
// read as 0 it would pass unseen.
double readWhole(const Where& where, const pugi::xml_node& node, const char* name, double least,
                 double most) {
    const double read = ConfigValue::readReal(text(node, name));
    // This has to come before the range test: comparisons with NaN are false, so it would pass
    // both bounds and reach the integer cast.
    if (std::isnan(read)) fail(where, node, quoted(name) + " is not a number: \"" + text(node, name) + "\"");
    // The fraction goes before the bounds are applied. With a least of 1, "1.7" is taken as 1 and
    // "0.9" is refused as 0. Infinities stay infinite and fail the range test.
    const double whole = std::trunc(read);
    if (whole < least || whole > most) {
        fail(where, node,
             quoted(name) + " must be " + std::to_string(static_cast<long long>(least)) + " to " +
                 std::to_string(static_cast<long long>(most)) + ", got \"" + text(node, name) + "\"");
    }
    return whole;
}
unsigned readUnsigned(const Where& where, const pugi::xml_node& node, const char* name, unsigned most) {
    // The cast is well defined because readWhole has already confined the value to 0 up to most.
    return static_cast<unsigned>(readWhole(where, node, name, 0, most));
}
int readInteger(const Where& where, const pugi::xml_node& node, const char* name, int least, int most) {
    return static_cast<int>(readWhole(where, node, name, least, most));
}

std::string number(double value) {
    std::ostringstream text;
    // Stream output drops trailing zeros, so a limit of 2.5 is shown as "2.5", where
    // std::to_string would give "2.500000".
    text << value;
    return text.str();
}

// A real the game computes with: not-a-number or an infinity would reach the ball and spike arithmetic.
double readFiniteReal(const Where& where, const pugi::xml_node& node, const char* name) {
    const double value = ConfigValue::readReal(text(node, name));
    // An absent or empty attribute is a finite 0 and passes here. Whether it may be left out
    // depends on the caller's range: readPositive refuses the 0, while readReal accepts it when
    // its least is 0, as for a ball's speedMod.
    if (!std::isfinite(value)) {
        fail(where, node, quoted(name) + " is not a number: \"" + text(node, name) + "\"");
    }
    return value;
}

double readPositive(const Where& where, const pugi::xml_node& node, const char* name, double most) {
    const double value = readFiniteReal(where, node, name);
    if (value <= 0 || value > most) {
        fail(where, node,
             quoted(name) + " must be above 0 and at most " + number(most) + ", got \"" + text(node, name) +
                 "\"");
    }
    return value;
}

double readReal(const Where& where, const pugi::xml_node& node, const char* name, double least, double most) {
    const double value = readFiniteReal(where, node, name);
    if (value < least || value > most) {
        fail(where, node,
             quoted(name) + " must be " + number(least) + " to " + number(most) + ", got \"" +
                 text(node, name) + "\"");
    }
    return value;
}

void checkLength(const Where& where, const pugi::xml_node& node, const char* name, std::size_t items) {
    // Called before the items are copied or judged one by one, so an overlong list is reported by
    // its length rather than by some fault inside it.
    if (items > LevelReader::MAX_LIST_ITEMS) {
        fail(where, node,
             quoted(name) + " holds " + std::to_string(items) + " items, at most " +
                 std::to_string(LevelReader::MAX_LIST_ITEMS) + " are taken");
    }
}

// The items of a list of whole numbers, each judged as readWhole() judges one, before any wrapping.
std::vector<unsigned> readWholes(const Where& where, const pugi::xml_node& node, const char* name,
                                 unsigned most) {
    // Read as reals although whole numbers are wanted: the unsigned list conversion wraps modulo
    // 2^32, which would turn an item such as -1 into 4294967295 before it could be judged.
    const std::optional<std::vector<double>> items = ConfigValue::readRealList(text(node, name));
    if (!items) fail(where, node, quoted(name) + " is missing or empty");
    checkLength(where, node, name, items->size());
    std::vector<unsigned> wholes;
    for (double item : *items) {
        if (std::isnan(item))
            fail(where, node,
                 quoted(name) + " holds an item that is not a number: \"" + text(node, name) + "\"");
        const double whole = std::trunc(item);
        if (whole < 0 || whole > most) {
            fail(where, node,
                 quoted(name) + " holds a number outside 0 to " + std::to_string(most) + ": \"" +
                     text(node, name) + "\"");
        }
        wholes.push_back(static_cast<unsigned>(whole));
    }
    return wholes;
}

std::vector<unsigned> readPair(const Where& where, const pugi::xml_node& node, const char* name,
                               unsigned most) {
    // This first conversion serves only to count the items; its wrapped values are not used. The
    // numbers returned come from readWholes, which judges them unwrapped.
    const std::optional<std::vector<unsigned>> pair = ConfigValue::readUnsignedList(text(node, name));
    if (!pair || pair->size() < 2) {
        fail(where, node,
             quoted(name) + " needs two numbers separated by a comma, got \"" + text(node, name) + "\"");
    }
    std::vector<unsigned> items = readWholes(where, node, name, most);
    // Items past the second are dropped, but only after readWholes has judged them: "5,10,99"
    // gives 5 and 10, while a third item over the limit still refuses the level.
    items.resize(2);
    return items;
}

// A score range: the upper bound 0 means none, any other is not below the lower one.
std::vector<unsigned> readScoreRange(const Where& where, const pugi::xml_node& node) {
    std::vector<unsigned> score = readPair(where, node, "score", LevelReader::MAX_SCORE);
    // "10,0" is open-ended from score 10, "10,10" covers a single score, and "10,5" is refused.
    if (score[1] != 0 && score[1] < score[0]) {
        fail(where, node, "'score' ends before it starts: \"" + std::string(text(node, "score")) + "\"");
    }
    return score;
}

std::vector<unsigned> readIds(const Where& where, const pugi::xml_node& node, const char* name) {
    return readWholes(where, node, name, LevelReader::MAX_ID);
}

std::vector<double> readFiniteReals(const Where& where, const pugi::xml_node& node, const char* name) {
    std::optional<std::vector<double>> values = ConfigValue::readRealList(text(node, name));
    if (!values) fail(where, node, quoted(name) + " is missing or empty");
    checkLength(where, node, name, values->size());
    for (double value : *values) {
        if (!std::isfinite(value)) {
            fail(where, node,
                 quoted(name) + " holds something that is not a number: \"" + text(node, name) + "\"");
        }
    }
    // Returning *values alone would copy the vector, since an object inside an optional is not
    // moved from implicitly.
    return std::move(*values);
}

std::vector<double> readBoundedReals(const Where& where, const pugi::xml_node& node, const char* name,
                                     bool positive, double most) {
    std::vector<double> values = readFiniteReals(where, node, name);
    for (double value : values) {
        // With positive set, 0 itself is refused as well as anything below it; without it, 0 is
        // the lowest value taken.
        if (value < 0 || (positive && value == 0) || value > most) {
            fail(where, node,
                 quoted(name) + " holds a number outside " + (positive ? "above 0 to " : "0 to ") +
                     number(most) + ": \"" + text(node, name) + "\"");
        }
    }
    return values;
}

void checkBonusType(const Where& where, const pugi::xml_node& node, unsigned type) {
    if (type > LevelReader::MAX_BONUS_TYPE) {
        fail(where, node, "unknown bonus kind " + std::to_string(type) + " (kinds are 0 to 11)");
    }
}

// The profile keeps one unlock flag per id, so an id given twice would be bought once and owned twice.
void checkDistinct(const Where& where, const pugi::xml_node& node, const char* name,
                   std::vector<unsigned> ids) {
    // Sorting brings equal ids side by side, which adjacent_find needs: 3,1,3 becomes 1,3,3 and 3
    // is reported. The list is taken by value, so the caller's keeps the order of the file.
    std::sort(ids.begin(), ids.end());
    const auto twice = std::adjacent_find(ids.begin(), ids.end());
    if (twice != ids.end()) fail(where, node, quoted(name) + " names " + std::to_string(*twice) + " twice");
}

bool isNamed(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

LevelTemplate::Attributes readAttributes(const Where& where, const pugi::xml_node& level) {
    LevelTemplate::Attributes a;
    a.id = readUnsigned(where, level, "id", LevelReader::MAX_ID);
    a.mode = readUnsigned(where, level, "mode", LevelReader::MAX_MODE);
    const double type = wholeOf(level, "type");
    // Judged on the double, before the cast. Once this has passed, the type is one of the three
    // kinds, so one of the form checks below applies to it.
    if (type < 0 || type > LevelReader::TYPE_CUSTOM) {
        fail(where, level,
             "unknown figure type " + std::string(text(level, "type")) +
                 " (0 polygon, 1 star, 2 custom outline)");
    }
    a.type = static_cast<unsigned>(type);
    const double form = wholeOf(level, "form");
    const std::string written = text(level, "form");
    // What form means depends on the type: sides of a polygon, points of a star, or the number of
    // a built-in outline, where 0 is valid. Fractions are already gone, so "2.9" counts as 2 and
    // is refused here.
    if (a.type == LevelReader::TYPE_POLYGON && form < LevelReader::MIN_FORM) {
        fail(where, level, "a polygon needs at least 3 sides, 'form' is \"" + written + "\"");
    }
    if (a.type == LevelReader::TYPE_POLYGON && form > LevelReader::MAX_CORNERS) {
        fail(where, level, "a polygon has at most 64 sides, 'form' is \"" + written + "\"");
    }
    if (a.type == LevelReader::TYPE_STAR && form < LevelReader::MIN_FORM) {
        fail(where, level, "a star needs at least 3 points, 'form' is \"" + written + "\"");
    }
    // A star has four sides per point, so 16 points make 64 sides, the same ceiling as for a
    // polygon. WallContact walks a ball's contacts as the bits of a 64-bit mask, one bit per side,
    // so raising either limit means widening that mask too.
    if (a.type == LevelReader::TYPE_STAR && form > LevelReader::MAX_STAR_POINTS) {
        fail(where, level, "a star has at most 16 points, 'form' is \"" + written + "\"");
    }
    if (a.type == LevelReader::TYPE_CUSTOM && (form < 0 || form > LevelReader::MAX_CUSTOM_FORM)) {
        fail(where, level, "there is no custom outline " + written + " (outlines are 0 to 9)");
    }
    // The checks above have bounded form for each type, so this cast cannot overflow.
    a.form = static_cast<unsigned>(form);
    a.count = readUnsigned(where, level, "count", LevelReader::MAX_SCORE);
    a.random = readBoolean(level, "random");
    a.lvlCost = readUnsigned(where, level, "lvlCost", LevelReader::MAX_COST);
    a.themeCost = readUnsigned(where, level, "themeCost", LevelReader::MAX_COST);
    a.ballCost = readUnsigned(where, level, "ballCost", LevelReader::MAX_COST);
    return a;
}

BallTemplate readBall(const Where& where, const pugi::xml_node& ball) {
    // C++ leaves the order in which these arguments are evaluated open, so when several attributes
    // are faulty, which one is reported is not fixed. The direction is judged even for a ball
    // marked random.
    return BallTemplate(
        readPositive(where, ball, "size", LevelReader::MAX_BALL_SIZE),
        readPositive(where, ball, "speed", LevelReader::MAX_BALL_SPEED),
        readReal(where, ball, "speedMod", 0, LevelReader::MAX_SPEED_MOD),
        readInteger(where, ball, "direction", -LevelReader::MAX_DIRECTION, LevelReader::MAX_DIRECTION),
        readBoolean(ball, "random"));
}

RandomBonusesTemplate readRandomBonuses(const Where& where, const pugi::xml_node& node) {
    const std::vector<unsigned> score = readScoreRange(where, node);
    const std::vector<unsigned> ids = readIds(where, node, "ids");
    const std::vector<double> weights = readFiniteReals(where, node, "probabilities");
    const std::vector<unsigned> lifes = readWholes(where, node, "lifes", LevelReader::MAX_LIFE);
    // The three lists are parallel, matched by position. Longer ones are allowed and their surplus
    // is ignored: ids "2,5" with probabilities "1,3,9" use the weights 1 and 3.
    if (weights.size() < ids.size() || lifes.size() < ids.size()) {
        fail(where, node,
             "'probabilities' and 'lifes' need one item for each of the " + std::to_string(ids.size()) +
                 " 'ids'");
    }
    // One delay is read for the whole element and given to each of its bonuses.
    const unsigned delay = readUnsigned(where, node, "delay", LevelReader::MAX_DELAY);
    std::vector<RandomBonusTemplate> bonuses;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The ids list was read against the general id limit only, so each entry still has to be
        // checked as a bonus kind.
        checkBonusType(where, node, ids[i]);
        if (weights[i] < 0) fail(where, node, "a weight in 'probabilities' is below 0");
        if (weights[i] > LevelReader::MAX_WEIGHT)
            fail(where, node, "a weight in 'probabilities' is over 1000000");
        bonuses.emplace_back(ids[i], lifes[i], delay, weights[i]);
    }
    return RandomBonusesTemplate(std::move(bonuses),
                                 readUnsigned(where, node, "max", LevelReader::MAX_BONUSES_AT_ONCE), score[0],
                                 score[1]);
}

RandomSpikesTemplate readRandomSpikes(const Where& where, const pugi::xml_node& node, unsigned sides) {
    const std::vector<unsigned> score = readScoreRange(where, node);
    // More spikes than the figure can hold would only be tried and put back, each one, at every hit.
    const std::vector<unsigned> spikes =
        readPair(where, node, "spikes", sides * LevelReader::MAX_SPIKES_PER_SIDE);
    // Unlike in a score range, a 0 in second place does not mean "no limit": "3,0" is refused,
    // while "0,0" is accepted.
    if (spikes[0] > spikes[1]) fail(where, node, "'spikes' gives more as its least than as its most");
    return RandomSpikesTemplate(score[0], score[1], spikes[0], spikes[1],
                                readBoundedReals(where, node, "sizes", true, LevelReader::MAX_SPIKE_SIZE));
}

// The figure the level's spikes will stand on, built once per level and only if a script places spikes.
class LevelFigure {
  public:
    LevelFigure(unsigned type, unsigned form) : type_(type), form_(form) {}
    const Figure& get() {
        // Built on the first call and kept, so all hit scripts of the level share it. The
        // reference returned is valid only as long as this object lives.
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
    // Returning here, before get() is called, is what spares a level without scripted spikes the
    // building of its figure.
    if (spikes.empty()) return;
    std::size_t at = 0;
    // validateTemplates returns an empty text when all is well. Otherwise it reports through at
    // the index of the spike at fault, which picks the matching entry of nodes; the two vectors
    // must therefore have the same length and order.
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
            const double type = wholeOf(child, "type");
            // Judged on the double rather than through checkBonusType, which takes an unsigned: a
            // negative type has to be caught before the cast.
            if (type < 0 || type > LevelReader::MAX_BONUS_TYPE) {
                fail(where, child,
                     "unknown bonus kind " + std::string(text(child, "type")) + " (kinds are 0 to 11)");
            }
            constexpr int offset = LevelReader::MAX_BONUS_OFFSET;
            bonuses.emplace_back(static_cast<unsigned>(type), readInteger(where, child, "x", -offset, offset),
                                 readInteger(where, child, "y", -offset, offset),
                                 readUnsigned(where, child, "life", LevelReader::MAX_LIFE),
                                 readUnsigned(where, child, "delay", LevelReader::MAX_DELAY));
        } else if (isNamed(child, "spike")) {
            // The size is a whole number in the file's scripts: "1.7" stands for 1.
            const double size = readWhole(where, child, "size", 1, LevelReader::MAX_SPIKE_SIZE);
            const double side = wholeOf(child, "side");
            // Sides are numbered from 0, so a figure of 12 sides takes 0 to 11. readAttributes has
            // ruled out figures without sides, so the sides - 1 in the message cannot wrap.
            if (side < 0 || side >= sides) {
                fail(where, child,
                     "'side' " + std::string(text(child, "side")) + " is not a side of this figure (0 to " +
                         std::to_string(sides - 1) + ")");
            }
            const int x = readInteger(where, child, "x", 0, LevelReader::MAX_SIDE_POSITION);
            spikes.emplace_back(size, static_cast<unsigned>(side), static_cast<unsigned>(x));
            // Pushed together with the spike so that both vectors stay in step; checkSpikesFit
            // uses the index of a spike to find its node.
            spikeNodes.push_back(child);
        }
    }
    // Runs after the loop because the spikes are checked as one set, and before the return, which
    // moves them away.
    checkSpikesFit(where, spikes, spikeNodes, figure);
    return HitTemplate(readUnsigned(where, hit, "id", LevelReader::MAX_SCORE), std::move(bonuses),
                       std::move(spikes));
}

// Every id of the list has its picture, or none is asked for.
void checkPictures(const Where& where, const pugi::xml_node& node, const char* name,
                   const std::vector<unsigned>& ids, const std::function<bool(unsigned)>& has) {
    // An empty function means that no picture check was asked for, as in a parser on which
    // setPictures was never called.
    if (!has) return;
    for (unsigned id : ids)
        if (!has(id))
            fail(where, node, quoted(name) + " names " + std::to_string(id) + ", which has no picture");
}

} // namespace

unsigned LevelReader::getSideCount(unsigned type, unsigned form) {
    // A star of 5 points has 20 sides. A type that is neither star nor custom counts as a polygon,
    // the same fallback FigureFactory uses, and an unknown custom outline gives 0.
    if (type == TYPE_STAR) return form * STAR_SIDES_PER_POINT;
    if (type == TYPE_CUSTOM) return form <= MAX_CUSTOM_FORM ? CUSTOM_FORM_SIDES[form] : 0;
    return form;
}

LevelTemplate LevelReader::read(const pugi::xml_node& level, const Pictures& pictures) {
    const Where where{level};
    const LevelTemplate::Attributes attributes = readAttributes(where, level);
    const unsigned sides = getSideCount(attributes.type, attributes.form);
    LevelFigure figure(attributes.type, attributes.form);
    std::vector<BallTemplate> balls;
    std::map<unsigned, HitTemplate> hits;
    bool hitsHere = false;
    std::vector<RandomBonusesTemplate> rBonuses;
    std::vector<RandomSpikesTemplate> rSpikes;
    // The element may stand anywhere among the children, so it is only remembered here and read
    // after the loop. The copy is a light handle into the document, not a copy of the element's
    // content.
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
            // In a random level the hit elements are skipped unread, and in a scripted one the
            // random elements are. Elements of other names are passed over without a fault.
            rSpikes.push_back(readRandomSpikes(where, child, sides));
        } else if (!attributes.random && isNamed(child, "hit")) {
            HitTemplate hit = readHit(where, child, sides, figure);
            // A later script for the same score replaces the earlier one.
            hits.insert_or_assign(hit.getId(), std::move(hit));
            // Set even if the script holds neither bonuses nor spikes.
            hitsHere = true;
        }
    }
    // Without this check the dereferences of stuff below would act on an empty optional.
    if (!stuff) fail(where, level, "has no <stuff> element naming its backgrounds and balls");
    std::vector<unsigned> themes = readIds(where, *stuff, "themes");
    std::vector<unsigned> ballSkins = readIds(where, *stuff, "ball");
    checkDistinct(where, *stuff, "themes", themes);
    checkDistinct(where, *stuff, "ball", ballSkins);
    checkPictures(where, *stuff, "themes", themes, pictures.theme);
    checkPictures(where, *stuff, "ball", ballSkins, pictures.ball);
    // The lists are moved only here, after the checks above have finished with them.
    return LevelTemplate(attributes, std::move(balls), std::move(hits), hitsHere, std::move(rBonuses),
                         std::move(rSpikes), std::move(themes), std::move(ballSkins));
}
