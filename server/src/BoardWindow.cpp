/*
 * Turns a moment in Unix milliseconds into the text of its UTC day, its ISO week or its exact
 * time, and converts between a window and its word. The day arithmetic rests on dayOf, so the
 * formats agree on where a day begins.
 */
#include "BoardWindow.h"

#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono;

sys_days dayOf(std::int64_t unixMs) {
    // floor rounds towards the past even before 1970: -1 gives 1969-12-31, where a truncating cast
    // would give 1970-01-01.
    return floor<days>(sys_time<milliseconds>(milliseconds(unixMs)));
}

} // namespace

std::optional<BoardWindow::Kind> BoardWindow::parse(const std::string& name) {
    // An empty name means all time, while an unknown word gives nothing, so a caller can tell the
    // two apart.
    if (name.empty() || name == "all") return Kind::All;
    if (name == "week") return Kind::Week;
    if (name == "day") return Kind::Day;
    return std::nullopt;
}

const char* BoardWindow::name(Kind kind) {
    switch (kind) {
    case Kind::Week:
        return "week";
    case Kind::Day:
        return "day";
    case Kind::All:
        break;
    }
    return "all";
}

std::string BoardWindow::date(std::int64_t unixMs) {
    const year_month_day ymd(dayOf(unixMs));
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

std::string BoardWindow::period(Kind kind, std::int64_t unixMs) {
    if (kind == Kind::All) return "all";
    if (kind == Kind::Day) return date(unixMs);
    // ISO 8601 week: the week belongs to the year of its Thursday.
    const sys_days day = dayOf(unixMs);
    const weekday wd(day);
    const unsigned isoDay = wd.iso_encoding();
    // 2027-01-03 is a Sunday, isoDay 7, so its Thursday is 2026-12-31. That lies 364 days after
    // January 1, and 364 / 7 + 1 = 53 gives "2026-W53".
    const sys_days thursday = day + days(4 - static_cast<int>(isoDay));
    const year isoYear = year_month_day(thursday).year();
    const sys_days firstThursdayWeek = sys_days(isoYear / January / 1);
    const int week = static_cast<int>((thursday - firstThursdayWeek).count() / 7) + 1;
    char text[16];
    std::snprintf(text, sizeof text, "%04d-W%02d", static_cast<int>(isoYear), week);
    return text;
}

std::string BoardWindow::iso8601(std::int64_t unixMs) {
    const sys_days day = dayOf(unixMs);
    // As dayOf rounds down, this stays within 0 to 86399999. For 90061001 it is 3661001, written
    // 1970-01-02T01:01:01.001Z.
    const std::int64_t msOfDay = unixMs - duration_cast<milliseconds>(day.time_since_epoch()).count();
    const auto h = msOfDay / 3600000, m = msOfDay / 60000 % 60, s = msOfDay / 1000 % 60, ms = msOfDay % 1000;
    char text[40];
    std::snprintf(text, sizeof text, "%sT%02lld:%02lld:%02lld.%03lldZ", date(unixMs).c_str(),
                  static_cast<long long>(h), static_cast<long long>(m), static_cast<long long>(s),
                  static_cast<long long>(ms));
    return text;
}
