// Skeleton-slot helpers: switch optional parts of a skeleton on and off by
// slot name (through the alpha of the slot's colour) and read animation
// lengths. They keep no state.
#pragma once

#include <string>

#include "plat.h"

void HideSlot(plat::SkeletonAnimation* skeleton, const std::string& name);
void ShowSlot(plat::SkeletonAnimation* skeleton, const std::string& name);
void HideSlotSubStr(plat::SkeletonAnimation* skeleton, const std::string& part);
void ShowSlotSubStr(plat::SkeletonAnimation* skeleton, const std::string& part);
// Hides the optional parts of the mother that no scene shows at the start.
void HideUnusedSlot(plat::SkeletonAnimation* skeleton);
// Duration of the first animation named exactly `name`; 0 when there is none.
float GetAnimationDuration(plat::SkeletonAnimation* skeleton, const std::string& name);
void PrintAllSlots(plat::SkeletonAnimation* skeleton);

// Eye-following hooks; they have no effect.
void Eye_Rotation_Began(plat::SkeletonAnimation* skeleton, const std::string& a, const std::string& b,
                        const std::string& c);
void Eye_Rotation_Move(plat::SkeletonAnimation* skeleton, const plat::Vec2& point, const std::string& a,
                       const std::string& b, const std::string& c, const std::string& d, const std::string& e);
void Eye_Rotation_End(plat::SkeletonAnimation* skeleton, const std::string& a, const std::string& b,
                      const std::string& c, const std::string& d, const std::string& e);
