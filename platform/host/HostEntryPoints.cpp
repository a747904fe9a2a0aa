/*
 * Keeps a table of named callbacks behind one mutex and runs them on request. Registration fills
 * the table; call and query look a name up with find, release the lock, and then run the callback
 * on the calling thread or hand it to post. Handed-over work goes to the installed poster, or to
 * the director when there is none.
 */
#include "host/HostEntryPoints.h"

#include <map>
#include <memory>
#include <mutex>

#include "base/Log.h"
#include "core/Director.h"

namespace plat {

namespace {

// Holds either an entry or a query; call tells them apart by whether entry is empty.
struct Registered {
    HostEntryPoints::Entry entry;
    HostEntryPoints::Query query;
    EntryThread thread = EntryThread::Main;
};

// The mutex guards both the table and the poster.
struct State {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Registered>> entries;
    HostEntryPoints::Poster poster;
};

State& state() {
    static State* s = new State();  // lives as long as the process: host threads may call late
    return *s;
}

// Returns a share of the record, so the callback can run after the lock is released, even if
// another thread unregisters or replaces the name meanwhile.
std::shared_ptr<Registered> find(const std::string& name) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.entries.find(name);
    return it == s.entries.end() ? nullptr : it->second;
}

// The poster is copied under the lock but called outside it, because it may run the task at once
// and that task may register entries, which takes the same mutex.
void post(std::function<void()> task) {
    State& s = state();
    HostEntryPoints::Poster poster;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        poster = s.poster;
    }
    if (poster) {
        poster(std::move(task));
        return;
    }
    Director::getInstance()->runOnMainThread(std::move(task));
}

}  // namespace

void HostEntryPoints::registerEntry(const std::string& name, Entry fn, EntryThread thread) {
    auto r = std::make_shared<Registered>();
    r->entry = std::move(fn);
    r->thread = thread;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.entries[name] = r;
}

void HostEntryPoints::registerQuery(const std::string& name, Query fn) {
    auto r = std::make_shared<Registered>();
    r->query = std::move(fn);
    r->thread = EntryThread::Caller;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.entries[name] = r;
}

// Work already queued still runs, since its task holds its own share of the record.
void HostEntryPoints::unregister(const std::string& name) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.entries.erase(name);
}

bool HostEntryPoints::has(const std::string& name) { return find(name) != nullptr; }

// For a main-thread entry, true means the work was handed over, not that it has run.
bool HostEntryPoints::call(const std::string& name, const std::string& arg) {
    std::shared_ptr<Registered> r = find(name);
    if (!r || (!r->entry && !r->query)) {
        log("host entry point %s is not registered", name.c_str());
        return false;
    }
    if (!r->entry) {  // a query called for its effect only
        r->query(arg);
        return true;
    }
    if (r->thread == EntryThread::Caller) {
        r->entry(arg);
        return true;
    }
    // The argument is captured by value because the caller's string may be gone when the task
    // runs.
    post([r, arg] { r->entry(arg); });
    return true;
}

std::string HostEntryPoints::query(const std::string& name, const std::string& arg) {
    std::shared_ptr<Registered> r = find(name);
    if (!r || !r->query) {
        log("host query %s is not registered", name.c_str());
        return {};
    }
    return r->query(arg);
}

void HostEntryPoints::setMainThreadPoster(Poster poster) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.poster = std::move(poster);
}

}  // namespace plat
