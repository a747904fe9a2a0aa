// The trace: one JSON object a line, in the order things happen, each with the
// virtual time `t` (seconds since launch, 3 decimals), the frame number `f` and
// the event kind `ev`. The store, the audio engine, the host bridge, the
// director, the log and file writes report here; tests read it back.
//
//   Trace::get().event("sound").str("op", "play").str("file", f).num("id", 7);
//
// The event is written when the temporary builder goes out of scope.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class Trace {
public:
    class Event {
    public:
        Event(Trace* t, const char* ev);
        Event(Event&& o) noexcept;
        ~Event();
        Event& str(const char* key, const std::string& value);
        Event& num(const char* key, double value);      // integers print without a fraction
        Event& real(const char* key, double value);     // always prints as a float ("1.0")
        Event& integer(const char* key, long long value);
        Event& boolean(const char* key, bool value);
        Event& strs(const char* key, const std::vector<std::string>& values);
        Event& raw(const char* key, const std::string& json);  // an already encoded value

    private:
        Trace* _trace;
        std::string _body;
    };

    static Trace& get();

    // Writes to `path` from now on (replacing any earlier file); "" writes nowhere.
    bool open(const std::string& path);
    void close();
    void flush();
    // Keeps every line in memory as well (tests).
    void setCapture(bool on);
    std::vector<std::string> captured() const;
    void clearCaptured();

    // Set by the director once per frame; `t` counts from the launch callback.
    void setClock(double t, uint64_t frame);
    double time() const;
    uint64_t frame() const;

    Event event(const char* ev) { return Event(this, ev); }

    static std::string quote(const std::string& s);  // JSON string literal

private:
    void write(const std::string& line);
    mutable std::mutex _mutex;
    FILE* _file = nullptr;
    bool _capture = false;
    std::vector<std::string> _lines;
    double _t = 0;
    uint64_t _frame = 0;
};

}  // namespace plat
