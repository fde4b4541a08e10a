// A development aid: key S saves the screen as "S<count>.png" into the
// screenshot folder, the count kept in the preferences ("ScreenshotCount").
// Only on when asked for: with --screenshots DIR (that folder), or with the
// developer setting "developer.screenshotKey" (into <data>/screenshots); in
// the shipped game the key does nothing.
#pragma once

#include <filesystem>

#include "engine/object/Component.h"
#include "engine/object/Scene.h"

namespace kivvo {

class ScreenshotTaker : public Component, public Singleton<ScreenshotTaker> {
public:
    static ScreenshotTaker* CreateDefault();
    // Folder for the pictures (the command line's); empty: none given.
    static void SetFolder(const std::filesystem::path& folder);
    // Where the key saves: the folder given, else <data>/screenshots when the
    // developer setting is on; empty when the key is off.
    static std::filesystem::path Folder();

    int Count() const { return m_Count; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    int m_Count = 1;
};

}  // namespace kivvo
