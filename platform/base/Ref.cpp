#include "base/Ref.h"

#include <algorithm>

#include "base/Log.h"

namespace plat {

Ref::~Ref() = default;

void Ref::retain() { ++_refCount; }

void Ref::release() {
    if (_refCount == 0) {
        logAssert("reference count should be greater than 0");
        return;
    }
    if (--_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* r) { _objects.push_back(r); }

void AutoreleasePool::clear() {
    // Objects autoreleased while these are released go into the next drain.
    if (!_draining.empty()) return;  // a release that drains again: the outer drain finishes
    _draining.swap(_objects);
    for (Ref* r : _draining) r->release();
    _draining.clear();
}

bool AutoreleasePool::contains(const Ref* r) const {
    return std::find(_objects.begin(), _objects.end(), r) != _objects.end();
}

}  // namespace plat
