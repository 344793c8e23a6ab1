/*
 * Builds the text field, then switches font shrinking on and touches off.
 */
#include "platform/ui/Label.h"

namespace pf {

Label::Label(double width, double height, std::string text, TextFormat format)
    : TextField(width, height, std::move(text), std::move(format)) {
    setAutoScale(true);
    setTouchable(false);
}

} // namespace pf
