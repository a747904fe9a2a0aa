/*
 * Changes the target's z-order once, at the start of the action, leaving update empty.
 */
#include "CCZorderLocal.h"

#include <new>

using namespace plat;

CCZorderLocal* CCZorderLocal::create(const unsigned int& z) {
    CCZorderLocal* a = new (std::nothrow) CCZorderLocal();
    if (a && a->init(z)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

CCZorderLocal::~CCZorderLocal() = default;

bool CCZorderLocal::init(unsigned int z) {
    if (!initWithDuration(0)) return false;
    _z = z;
    return true;
}

void CCZorderLocal::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The cast brings back a negative order passed as unsigned: -1 is stored as 4294967295 and
    // becomes -1 again.
    if (target) target->setLocalZOrder(static_cast<int>(_z));
}

void CCZorderLocal::update(float) {}
