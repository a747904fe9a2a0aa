/*
 * Switches slots through one routine, setSlotAlpha, which finds a slot by its exact name; the
 * substring variants first copy the slot names out of the skeleton data and then send each match
 * through it. A null skeleton or an unknown slot name is passed over silently, so one fixed list
 * of names can be run over skeletons that have just some of them. The duration lookup reads the
 * same skeleton data.
 */
#include "SlotHelpers.h"

#include <vector>

using namespace plat;

namespace {

// Slot names in setup order.
std::vector<std::string> slotNames(SkeletonAnimation* skeleton) {
    std::vector<std::string> names;
    // Without a skeleton or its data the list is empty, so the callers' loops do nothing.
    if (!skeleton || !skeleton->getSkeletonData()) return names;
    for (const auto& slotData : skeleton->getSkeletonData()->getSlots()) names.push_back(slotData->getName());
    return names;
}

void setSlotAlpha(SkeletonAnimation* skeleton, const std::string& name, float alpha) {
    if (!skeleton) return;
    if (Slot* slot = skeleton->findSlot(name)) slot->getColor().a = alpha;
}

}  // namespace

void HideSlot(SkeletonAnimation* skeleton, const std::string& name) { setSlotAlpha(skeleton, name, 0.0f); }

void ShowSlot(SkeletonAnimation* skeleton, const std::string& name) { setSlotAlpha(skeleton, name, 1.0f); }

// The match is case-sensitive and may sit anywhere in the name; an empty `part` is found in every
// name and so hides all slots.
void HideSlotSubStr(SkeletonAnimation* skeleton, const std::string& part) {
    for (const std::string& name : slotNames(skeleton))
        if (name.find(part) != std::string::npos) setSlotAlpha(skeleton, name, 0.0f);
}

void ShowSlotSubStr(SkeletonAnimation* skeleton, const std::string& part) {
    const std::vector<std::string> names = slotNames(skeleton);
    // The logged index counts all slots in setup order, not just the matches.
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].find(part) == std::string::npos) continue;
        setSlotAlpha(skeleton, names[i], 1.0f);
        plat::log("show %d", static_cast<int>(i));
    }
}

void HideUnusedSlot(SkeletonAnimation* skeleton) {
    for (const char* part : {"Baby_Images", "Juice", "on tummy img", "Straw"}) HideSlotSubStr(skeleton, part);
    // These need the whole name: "Glass_1" leaves a slot called "Glass_10" as it is.
    for (const char* name : {"Glass_1", "Baby_Images/Drop_1", "Baby_Images/Drop_2", "Baby_Images/Drop_3", "Glass_2",
                             "Drop_Mom_1", "Drop_Mom_2", "Drop_Mom_3", "Drop_Mom_4", "uppart", "back-part", "cap"})
        HideSlot(skeleton, name);
}

float GetAnimationDuration(SkeletonAnimation* skeleton, const std::string& name) {
    if (!skeleton || !skeleton->getSkeletonData()) return 0.0f;
    for (const auto& animation : skeleton->getSkeletonData()->getAnimations())
        if (animation->getName() == name) return animation->getDuration();
    return 0.0f;
}

void PrintAllSlots(SkeletonAnimation* skeleton) {
    for (const std::string& name : slotNames(skeleton)) plat::log("%s", name.c_str());
}

void Eye_Rotation_Began(SkeletonAnimation*, const std::string&, const std::string&, const std::string&) {}
void Eye_Rotation_Move(SkeletonAnimation*, const Vec2&, const std::string&, const std::string&, const std::string&,
                       const std::string&, const std::string&) {}
void Eye_Rotation_End(SkeletonAnimation*, const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&) {}
