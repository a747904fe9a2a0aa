// The native entry points the host calls into (getMountFilePath, ScaleMyView,
// ...), by name. The game registers them at start-up; the JNI exports of the
// host project and the simulator's "host METHOD ARG" command call them.
//
// The host may call from its own threads. An entry registered for the main
// thread (the default) is queued and runs at the start of the next frame
// (through Director::runOnMainThread), so it may touch the game's state. An
// entry registered for the caller's thread runs at once on whatever thread
// calls: only for work that is thread-safe (the search paths and the
// settings store). Queries return a text at once on the caller's thread.
#pragma once

#include <functional>
#include <string>

namespace plat {

enum class EntryThread { Main, Caller };

class HostEntryPoints {
public:
    using Entry = std::function<void(const std::string& arg)>;
    using Query = std::function<std::string(const std::string& arg)>;
    using Poster = std::function<void(std::function<void()>)>;

    // Replaces any earlier entry of that name.
    static void registerEntry(const std::string& name, Entry fn, EntryThread thread = EntryThread::Main);
    static void registerQuery(const std::string& name, Query fn);
    static void unregister(const std::string& name);
    static bool has(const std::string& name);

    // Runs (or queues) the entry; false, with a log line, when nothing of that
    // name is registered.
    static bool call(const std::string& name, const std::string& arg = std::string());
    // The query's answer; "" with a log line when nothing is registered.
    static std::string query(const std::string& name, const std::string& arg = std::string());

    // How main-thread work is handed over: Director::runOnMainThread unless a
    // poster is installed (tests); null restores the director.
    static void setMainThreadPoster(Poster poster);
};

}  // namespace plat
