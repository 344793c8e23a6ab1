/*
 * Lists the texts and enabled buttons of a display tree that can still be seen, with their boxes
 * in the target's coordinates, and writes such a list as JSON. The walk takes children in drawing
 * order, back to front, so a quad can only dim, trim or remove items gathered before it. The
 * items, their remaining strength and their source objects sit in three parallel vectors that must
 * keep the same length and order.
 */
#include "platform/ui/LayoutReport.h"

#include "platform/display/FontEngine.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/ui/Button.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

struct Walk {
    std::vector<LayoutReport::Item> items;
    // How much of each item still shows through what was drawn over it, 0..1, and what it is.
    std::vector<double> strength;
    // Only compared by address, with the ancestors of a quad being drawn.
    std::vector<const DisplayObject*> sources;

    static bool inside(const Rectangle& inner, const Rectangle& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
               inner.bottom() <= outer.bottom();
    }

    // The texts under a button, for naming it.
    static void gatherTexts(DisplayObject& o, std::string& out) {
        if (!o.visible() || o.alpha() < LayoutReport::MIN_ALPHA) return;
        if (auto* field = dynamic_cast<TextField*>(&o); field && !field->text().empty()) {
            // Texts are joined in tree order: "Play" and "2" give "Play | 2".
            if (!out.empty()) out += " | ";
            out += field->text();
        }
        if (auto* sprite = dynamic_cast<Sprite*>(&o))
            for (DisplayObject* child : sprite->children())
                gatherTexts(*child, out);
    }

    void add(LayoutReport::Item item, double alpha, const DisplayObject& source) {
        items.push_back(std::move(item));
        strength.push_back(alpha);
        sources.push_back(&source);
    }

    // An object counts as within itself.
    static bool isWithin(const DisplayObject* o, const DisplayObject* ancestor) {
        for (; o != nullptr; o = o->parent())
            if (o == ancestor) return true;
        return false;
    }

    // An opaque quad across one end of an item leaves only the rest of it to be seen.
    static void trim(Rectangle& r, const Rectangle& area) {
        // The area must span the item's full width to cut its top or bottom, or its full height to
        // cut a side. One that covers just a corner or a strip through the middle leaves the box
        // as it was.
        const bool across = area.x <= r.x && area.right() >= r.right();
        const bool along = area.y <= r.y && area.bottom() >= r.bottom();
        if (across && area.y <= r.y && area.bottom() > r.y && area.bottom() < r.bottom()) {
            // The height comes first because bottom() depends on y. An item from 10 to 30 under an
            // area ending at 18 becomes 12 high, starting at 18.
            r.height = r.bottom() - area.bottom();
            r.y = area.bottom();
        } else if (across && area.bottom() >= r.bottom() && area.y > r.y && area.y < r.bottom()) {
            r.height = area.y - r.y;
        } else if (along && area.x <= r.x && area.right() > r.x && area.right() < r.right()) {
            r.width = r.right() - area.right();
            r.x = area.right();
        } else if (along && area.right() >= r.right() && area.x > r.x && area.x < r.right()) {
            r.width = area.x - r.x;
        }
    }

    // A quad drawn over whole items lets (1 − its opacity) of them show; what is left too faint goes.
    // A button's own skin is not drawn over the button.
    void cover(const DisplayObject& quad, const Rectangle& area, double alpha) {
        // Survivors are shifted down in place, in their old order; kept is the next free slot and
        // never passes i.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const bool ownSkin = isWithin(&quad, sources[i]);
            // Coverings multiply: a quad of opacity 0.4 leaves 0.6 of a full item, a second one
            // 0.36. An item already trimmed needs only its remaining box covered.
            if (!ownSkin && inside(items[i].bounds, area))
                strength[i] *= 1 - alpha;
            else if (!ownSkin && alpha >= 1 - 1e-9)
                trim(items[i].bounds, area);
            if (strength[i] < LayoutReport::MIN_ALPHA) continue;
            // Skips moving an item onto itself while nothing has been dropped yet.
            if (kept != i) {
                items[kept] = std::move(items[i]);
                strength[kept] = strength[i];
                sources[kept] = sources[i];
            }
            ++kept;
        }
        items.resize(kept);
        strength.resize(kept);
        sources.resize(kept);
    }

    // A text's item, with its letters as `m` draws them: heights scale as the matrix stretches up and down,
    // strokes as it stretches across.
    static LayoutReport::Item textItem(TextField& field, const Matrix& m) {
        LayoutReport::Item item{LayoutReport::Kind::Text, field.text(), field.name(),
                                m.applyToRect(field.textBounds())};
        // With no current font engine the item keeps its default letter measures.
        if (FontEngine* fonts = FontEngine::current()) {
            const FontEngine::Letters letters = fonts->letters(field.format().font, field.drawnFontSize());
            // The length of the matrix's image of the vertical unit, so turning a text leaves its
            // measure alone: c = -2, d = 0 still doubles the height.
            item.capHeight = letters.capHeight * std::hypot(m.c, m.d);
            item.stroke = letters.stroke * std::hypot(m.a, m.b);
        }
        return item;
    }

    void visit(DisplayObject& o, const Matrix& parent, double parentAlpha, bool parentTouchable) {
        if (!o.visible()) return;
        const double alpha = parentAlpha * o.alpha();
        // Opacity multiplies down the tree, so children can be no stronger than this and the whole
        // branch can be left out.
        if (alpha < LayoutReport::MIN_ALPHA) return;
        const Matrix m = parent * o.transformationMatrix();
        const bool touchable = parentTouchable && o.touchable();
        if (auto* field = dynamic_cast<TextField*>(&o)) {
            if (!field->text().empty()) add(textItem(*field, m), alpha, o);
            return;
        }
        if (auto* quad = dynamic_cast<Quad*>(&o)) {
            // A quad is never an item itself; it only acts on what was gathered so far.
            cover(o, m.applyToRect(quad->localBounds()), alpha);
            return;
        }
        if (auto* button = dynamic_cast<Button*>(&o); button && touchable && button->isEnabled()) {
            LayoutReport::Item item{
                LayoutReport::Kind::Button, {}, o.name(), m.applyToRect(button->hitBox())};
            gatherTexts(o, item.text);
            // Added before its children are visited, so its own skin meets it in the list and is
            // spared by cover. Its labels still become text items of their own.
            add(std::move(item), alpha, o);
        }
        if (auto* sprite = dynamic_cast<Sprite*>(&o))
            for (DisplayObject* child : sprite->children())
                visit(*child, m, alpha, touchable);
    }
};

} // namespace

std::vector<LayoutReport::Item> LayoutReport::collect(DisplayObject& root, const Matrix& toTarget) {
    Walk walk;
    // The root's own matrix is applied inside visit, so toTarget has to start from the space the
    // root is placed in. Opacity and touchability of anything above the root are not counted.
    walk.visit(root, toTarget, 1, true);
    // A member of a local is not moved on return by itself; without std::move the list would be
    // copied.
    return std::move(walk.items);
}

std::string LayoutReport::toJson(const std::vector<Item>& items, double width, double height) {
    // The ordered variant writes keys in the order they are set here.
    nlohmann::ordered_json j;
    j["width"] = width;
    j["height"] = height;
    j["items"] = nlohmann::ordered_json::array();
    for (const Item& i : items) {
        nlohmann::ordered_json o;
        o["kind"] = i.kind == Kind::Text ? "text" : "button";
        o["text"] = i.text;
        o["name"] = i.name;
        o["x"] = i.bounds.x;
        o["y"] = i.bounds.y;
        o["w"] = i.bounds.width;
        o["h"] = i.bounds.height;
        if (i.kind == Kind::Text) {
            o["capHeight"] = i.capHeight;
            o["stroke"] = i.stroke;
        }
        j["items"].push_back(std::move(o));
    }
    // Indents by one space and keeps UTF-8 letters unescaped; invalid bytes in a text become the
    // replacement character, where the default handler would throw.
    return j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace pf
