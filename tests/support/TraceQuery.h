// Questions a level's checker asks of a simulator trace: the events of a
// kind (with a field equal to a value, from a time on), the plays of sound
// files, the one event of a kind, and the screen names sent to the analytics
// service.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TraceText.h"

namespace tracetext {

// A trace line with the first argument of a host call at hand.
struct HostLine : Line {
    std::string arg() const {
        const std::string k = "\"args\":[\"";
        size_t p = text.find(k);
        if (p == std::string::npos) return "";
        p += k.size();
        return text.substr(p, text.find('"', p) - p);
    }
};

class TraceQuery {
public:
    TraceQuery() = default;
    explicit TraceQuery(const std::vector<std::string>& trace) { load(trace); }
    void load(const std::vector<std::string>& trace) {
        lines.clear();
        for (const std::string& l : trace) lines.push_back({l});
    }

    // Events of kind `ev` from time `from` on, with `key` equal to `value`
    // when a key is given.
    std::vector<HostLine> of(const std::string& ev, const std::string& key = "", const std::string& value = "",
                             double from = 0) const {
        std::vector<HostLine> out;
        for (const HostLine& l : lines)
            if (l.t() >= from && l["ev"] == ev && (key.empty() || l[key] == value)) out.push_back(l);
        return out;
    }
    // Plays of a sound file, and of any of several, from time `from` on.
    std::vector<HostLine> plays(const std::string& file, double from = 0) const {
        return of("sound", "file", file, from);
    }
    std::vector<HostLine> playsOf(const std::vector<std::string>& files, double from = 0) const {
        std::vector<HostLine> out;
        for (const HostLine& l : of("sound", "op", "play", from))
            if (std::find(files.begin(), files.end(), l["file"]) != files.end()) out.push_back(l);
        return out;
    }
    // The one event of a kind (fails when there is not exactly one).
    HostLine one(const std::string& ev, const std::string& key, const std::string& value, double from = 0) const {
        auto all = of(ev, key, value, from);
        EXPECT_EQ(all.size(), 1u) << ev << " " << value;
        return all.empty() ? HostLine{} : all[0];
    }
    // The screen name sent to the analytics service: the one call with it.
    HostLine screen(const std::string& name) const {
        std::vector<HostLine> out = screenCalls(name);
        EXPECT_EQ(out.size(), 1u) << name;
        return out.empty() ? HostLine{} : out[0];
    }
    // Every call that sent the screen name `name`.
    std::vector<HostLine> screenCalls(const std::string& name) const {
        std::vector<HostLine> out;
        for (const HostLine& l : of("host", "method", "sendScreen"))
            if (l.arg() == name) out.push_back(l);
        return out;
    }
    // The screen names sent from time `from` on, in order.
    std::vector<std::string> screens(double from = 0) const {
        std::vector<std::string> out;
        for (const HostLine& l : of("host", "method", "sendScreen", from)) out.push_back(l.arg());
        return out;
    }

    std::vector<HostLine> lines;
};

}  // namespace tracetext
