/*
 * Writes a node and its subtree as indented JSON. dumpNodeTree answers a null node itself, then
 * hands one output string to the recursive dump, which appends the common fields, the fields of
 * the special node types and then the children. number and pair format the floating-point values.
 */
#include "TreeDump.h"

#include <cmath>
#include <cstdio>

#include "base/Trace.h"
#include "core/Node.h"
#include "draw/Sprite.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/Label.h"
#include "ui/ParticleSystem.h"

namespace sim {

namespace {

constexpr int kDumpedTracks = 4;

std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    if (v == 0) return "0";  // no "-0"
    char b[48];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

std::string pair(double a, double b) { return "[" + number(a) + "," + number(b) + "]"; }

// Writes no indent before the opening brace and no newline after the closing one, so the caller
// can place the object and add a comma. n must not be null.
void dump(const plat::Node* n, int depth, std::string& out) {
    std::string pad(static_cast<size_t>(depth) * 2, ' ');
    std::string in = pad + "  ";
    out += "{\n";
    out += in + "\"class\": " + plat::Trace::quote(n->getDescription()) + ",\n";
    out += in + "\"tag\": " + std::to_string(n->getTag()) + ",\n";
    if (!n->getName().empty()) out += in + "\"name\": " + plat::Trace::quote(n->getName()) + ",\n";
    out += in + "\"position\": " + pair(n->getPositionX(), n->getPositionY()) + ",\n";
    out += in + "\"anchor\": " + pair(n->getAnchorPoint().x, n->getAnchorPoint().y) + ",\n";
    out += in + "\"size\": " + pair(n->getContentSize().width, n->getContentSize().height) + ",\n";
    out += in + "\"scale\": " + pair(n->getScaleX(), n->getScaleY()) + ",\n";
    out += in + "\"rotation\": " + number(n->getRotation()) + ",\n";
    out += in + "\"opacity\": " + std::to_string(static_cast<int>(n->getOpacity())) + ",\n";
    out += in + "\"visible\": " + (n->isVisible() ? "true" : "false") + ",\n";
    out += in + "\"z\": " + std::to_string(n->getLocalZOrder()) + ",\n";
    // The type tests are independent of each other, so a node that passes several gets the fields
    // of each.
    if (auto* s = dynamic_cast<const plat::Sprite*>(n)) out += in + "\"texture\": " + plat::Trace::quote(s->getFileName()) + ",\n";
    // Skeletons: the file and the animation now on each of the first tracks
    // ("" for an empty track).
    if (auto* k = dynamic_cast<const plat::SkeletonAnimation*>(n)) {
        out += in + "\"skeleton\": " + plat::Trace::quote(k->getJsonFile()) + ",\n";
        // Only empty names at the end are dropped, so an entry's index stays its track number:
        // "run", "", "blink", "" becomes "run", "", "blink".
        std::vector<std::string> names;
        for (int track = 0; track < kDumpedTracks; ++track) {
            auto* e = k->getCurrent(track);
            names.push_back(e && e->getAnimation() ? e->getAnimation()->getName() : "");
        }
        while (!names.empty() && names.back().empty()) names.pop_back();
        out += in + "\"animations\": [";
        for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + plat::Trace::quote(names[i]);
        out += "],\n";
    }
    if (auto* l = dynamic_cast<const plat::Label*>(n)) out += in + "\"text\": " + plat::Trace::quote(l->getString()) + ",\n";
    if (auto* p = dynamic_cast<const plat::ParticleSystem*>(n))
        out += in + "\"particles\": " + plat::Trace::quote(p->getFileName()) + ",\n";
    const auto& children = n->getChildren();
    if (children.empty()) {
        out += in + "\"children\": []\n";
    } else {
        out += in + "\"children\": [\n";
        for (size_t i = 0; i < children.size(); ++i) {
            out += in + "  ";
            // Two levels deeper, one for the children key and one for the array element: under a
            // root at depth 0 the child gets 4 spaces, the same as the indent just written, so its
            // braces line up.
            dump(children[i], depth + 2, out);
            out += i + 1 < children.size() ? ",\n" : "\n";
        }
        out += in + "]\n";
    }
    out += pad + "}";
}

}  // namespace

std::string dumpNodeTree(const plat::Node* node) {
    if (!node) return "null\n";
    std::string out;
    dump(node, 0, out);
    out += "\n";
    return out;
}

}  // namespace sim
