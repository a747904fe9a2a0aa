// Intrusive reference counting. Objects start with one reference; `autorelease`
// hands that reference to the pool, which releases it when the frame ends.
// Factories (`create`) return autoreleased objects; parents retain children.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace plat {

class Ref {
public:
    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return _refCount; }

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

public:
    virtual ~Ref();

private:
    unsigned _refCount = 1;
};

// The pool drained once at the end of every frame (and by tests when they
// need it). Objects autoreleased while draining go into the next drain.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void addObject(Ref* r);
    void clear();
    bool contains(const Ref* r) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
    std::vector<Ref*> _draining;  // kept between drains so a frame does not reallocate
};

// Owning smart pointer for Ref objects (retains on set, releases on reset).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : _p(o._p) { if (_p) _p->retain(); }
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() { if (_p) _p->release(); }
    RefPtr& operator=(T* p) { reset(p); return *this; }
    RefPtr& operator=(const RefPtr& o) { reset(o._p); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { if (_p) _p->release(); _p = o._p; o._p = nullptr; }
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        if (_p) _p->release();
        _p = p;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    operator T*() const { return _p; }

private:
    T* _p = nullptr;
};

}  // namespace plat
