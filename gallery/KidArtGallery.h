// Builds the kid art gallery into the home scene: the wall to the right of
// the room, the two rows with their belts and scrollbars, the back, parents'
// and video buttons, and the full-screen viewer.
#pragma once

#include "mascot/InactiveDetection.h"

namespace kivvo {

class ArtGalleryManager;
class Camera;

class SceneObject;

struct KidArtGallerySetup {
    SceneObject* world = nullptr;             // the room's scaled world object
    Camera* camera = nullptr;                 // the scene's main camera
    InactiveDetection* inactivity = nullptr;  // the mascot's inactivity timer
    // The home screen's own corner of buttons: it slides out as the gallery's slide in.
    SceneObject* homeScreenCanvas = nullptr;
};

ArtGalleryManager* AddKidArtGallery(const KidArtGallerySetup& setup);

}  // namespace kivvo
