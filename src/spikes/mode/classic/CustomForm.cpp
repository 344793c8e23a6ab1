/*
 * Builds one of ten fixed outlines from tables of raw points. The constructor settles the id,
 * which then serves as the index into FORMS; prepareVerticies() shifts, scales and, where the
 * entry asks for it, turns each raw point into vertices_, then ends with computeSegments(). The
 * same id also selects the results of getGameOverRotation() and getMaxGemR().
 */
#include "spikes/mode/classic/CustomForm.h"

#include "spikes/mode/GeomUtils.h"

#include <cstdio>
#include <numbers>
#include <span>

namespace {

constexpr double PI = std::numbers::pi;

// How raw points become the outline: x′ = (x − cx)·scale, y′ = (y − cy)·scale + dy, then a turn.
struct Transform {
    // The defaults leave a point as it is, which the empty {} entries in FORMS rely on. The turn
    // is in radians.
    double cx = 0, cy = 0, scale = 1, dy = 0, turn = 0;
};

constexpr pf::Point HEART_POINTS[] = {{299, -163},     {299, 23},      {2.6, 288.2},     {-301, 23},
                                      {-301, -163},    {-187, -278.2}, {-107.8, -278.2}, {2.6, -193},
                                      {105.8, -278.2}, {185, -278.2}};
constexpr pf::Point HEART2_POINTS[] = {{1.4, -190.6},   {99.8, -254.2},   {212.6, -254.2},  {296.6, -195.4},
                                       {302.6, -68.2},  {276.2, 24.2},    {219.8, 113},     {140.6, 192.2},
                                       {1.4, 288.2},    {-137.8, 192.2},  {-217, 113},      {-273.4, 24.2},
                                       {-299.8, -68.2}, {-293.8, -195.4}, {-209.8, -254.2}, {-97, -254.2}};
constexpr pf::Point CROSS_POINTS[] = {{251, 126},   {126, 126},  {126, 251},   {-126, 251},
                                      {-126, 126},  {-251, 126}, {-251, -126}, {-126, -126},
                                      {-126, -251}, {126, -251}, {126, -126},  {251, -126}};
constexpr pf::Point STAR_POINTS[] = {{123, 0},   {175, 58}, {246, 88}, {206, 160}, {199, 233},
                                     {123, 223}, {47, 233}, {40, 160}, {0, 88},    {71, 58}};
constexpr pf::Point CASUAL_CROSS_POINTS[] = {{84, 0},    {146, 0},   {178, 55},  {230, 84},
                                             {230, 146}, {178, 178}, {146, 230}, {84, 230},
                                             {55, 178},  {0, 146},   {0, 84},    {55, 55}};
constexpr pf::Point ROMBUS_POINTS[] = {{121.5, 0},   {174.75, 68.25}, {243, 121.5}, {174.75, 174.75},
                                       {121.5, 243}, {68.25, 174.75}, {0, 121.5},   {68.25, 68.25}};
constexpr pf::Point CROSS3_POINTS[] = {{53, 0},    {92, 14},   {130, 0},   {169, 14}, {183, 53}, {169, 92},
                                       {183, 130}, {169, 169}, {130, 183}, {92, 169}, {53, 183}, {14, 169},
                                       {0, 130},   {14, 92},   {0, 53},    {14, 14}};
constexpr pf::Point CROSS4_POINTS[] = {{49, 7},    {166, 0},  {159, 46}, {180, 49}, {187, 166}, {141, 160},
                                       {138, 180}, {20, 187}, {27, 142}, {7, 138},  {0, 21},    {45, 28}};
constexpr pf::Point TRIANGLE_POINTS[] = {{48, 0}, {71, 0}, {119, 84}, {109, 103}, {10, 103}, {0, 84}};
constexpr pf::Point HEX_POINTS[] = {{34, 0}, {93, 0}, {127, 59}, {99, 110}, {28, 110}, {0, 59}};

struct Form {
    std::span<const pf::Point> points;
    Transform transform;
};

// Indexed by id, so the order must follow the constants HEART to HEX. For STAR, the raw point
// (123, 0) becomes x = (123 − 123)·2.7 = 0 and y = (0 − 116.5)·2.7 − 36 = −350.55.
const Form FORMS[CustomForm::FORM_COUNT] = {
    {HEART_POINTS, {}},
    {HEART2_POINTS, {}},
    {CROSS_POINTS, {0, 0, 1.25, 0, PI / 4}},
    {STAR_POINTS, {123, 116.5, 2.7, -36, 0}},
    {CASUAL_CROSS_POINTS, {115, 115, 2.9, 0, 0}},
    {ROMBUS_POINTS, {121.5, 121.5, 2.9, 0, 0}},
    {CROSS3_POINTS, {91.5, 91.5, 3.2, 0, 0}},
    {CROSS4_POINTS, {93.5, 93.5, 3, 0, 0}},
    {TRIANGLE_POINTS, {59.5, 62.5, 5.4, 0, 0}},
    {HEX_POINTS, {63.5, 56.5, 5.4, 0, 0}},
};

} // namespace

CustomForm::CustomForm(unsigned id) : id_(id) {
    if (id_ >= FORM_COUNT) {
        std::fprintf(stderr, "CustomForm: no built-in outline %u, using HEART\n", id_);
        id_ = HEART;
    }
    // Must follow the id check, because prepareVerticies() indexes FORMS without a check of its
    // own.
    init();
}

void CustomForm::prepareVerticies() {
    const Form& form = FORMS[id_];
    const Transform& t = form.transform;
    // Emptied first, so that a repeated call rebuilds the outline instead of appending a second
    // one.
    vertices_.clear();
    for (const pf::Point& raw : form.points) {
        const double x = (raw.x - t.cx) * t.scale;
        const double y = (raw.y - t.cy) * t.scale + t.dy;
        // Only CROSS has a turn: its corner (126, 126) scales to (157.5, 157.5), and the eighth of
        // a turn puts it on an axis, about 222.7 from the centre.
        if (t.turn == 0) {
            vertices_.push_back({x, y});
        } else {
            pf::Point turned;
            vertices_.push_back(GeomUtils::rotateCoordinate(x, y, 0, 0, t.turn, turned));
        }
    }
    computeSegments();
}

// Five ids round the current rotation to quarter turns and HEX to sixths of a turn; both hearts,
// STAR and TRIANGLE return 0 whatever the current rotation is.
double CustomForm::getGameOverRotation() const {
    switch (id_) {
    case CROSS:
    case CASUAL_CROSS:
    case ROMBUS:
    case CROSS3:
    case CROSS4:
        return roundToStep(getRotation(), PI / 2);
    case HEX:
        return roundToStep(getRotation(), PI / 3);
    default:
        return 0;
    }
}

double CustomForm::getMaxGemR() const {
    return id_ == TRIANGLE ? TRIANGLE_GEM_MAX_R : DEFAULT_GEM_MAX_R;
}
