// Finds scene objects by the names scripts use, and where a tap on one lands.
// A name matches an object whose own name is the name, or a path of names
// from an ancestor down to the object ("ParentFrame/3/OnDelete" matches the
// object "OnDelete" under "ParentFrame/3", and also an object named
// "ParentFrame/3/OnDelete" itself).
//
// A tap reaches an object when, at the object's centre on the screen:
//  - a user-interface object (under a canvas): the top hit of the pointer
//    event system is the object or one of its children;
//  - a world object with 2D colliders: the nearest collider along the ray of
//    the camera that shows it belongs to the object or its children;
//  - any other world object (a picture the camera shows): no user-interface
//    graphic lies on top there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace kivvo {

class SceneObject;

struct TapTarget {
    SceneObject* object = nullptr;
    Vec2 screen;  // the object's centre, output pixels from the bottom-left
};

namespace ObjectLookup {

bool MatchesName(const SceneObject* object, std::string_view name);
// Every object of that name in the active and the persistent scene, in
// hierarchy order; inactive ones (and those under inactive parents) only when asked.
std::vector<SceneObject*> FindAll(std::string_view name, bool includeInactive = false);

// The topmost active object of that name that a real tap at its centre would
// reach. False with `error` saying why there is none (no such object, only
// inactive ones, or each one covered — naming what covers it).
bool FindTapTarget(std::string_view name, TapTarget& out, std::string& error);

// Whether a real tap at this object's centre would reach it; `out` gets its
// centre, `why` the reason when not.
bool Reaches(SceneObject* object, TapTarget& out, std::string& why);

// What a script reads of an object: its text for a text object, otherwise
// "active, interactable", "active, not interactable" or "inactive". Prefers
// the object FindTapTarget picks, then any active one, then an inactive one.
// False with `error` when there is no object of that name at all.
bool Describe(std::string_view name, std::string& out, std::string& error);

}  // namespace ObjectLookup
}  // namespace kivvo
