// Skeleton files: any text gives a skeleton or none with an error line; a
// skeleton that loads can be posed by every animation at any time.
#include <cstdint>
#include <string>

#include "engine/log/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace kivvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    LogCapture log;
    auto skeleton = SkeletonData::FromJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!skeleton) {
        FUZZ_CHECK(log.Count(LogLevel::Error, "fuzz") > 0, "no skeleton says why");
        return 0;
    }
    Skeleton pose(skeleton);
    for (const Animation& animation : skeleton->animations())
        for (float t : {0.0f, animation.duration * 0.5f, animation.duration, animation.duration + 1.0f}) {
            pose.SetToSetupPose();
            animation.Apply(pose, t);
            pose.UpdateWorldTransform();
        }
    return 0;
}
