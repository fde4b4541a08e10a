// A development aid: key S saves the screen as "S<count>.png" into the
// screenshot folder (the --screenshots folder of the command line, else
// <data>/screenshots), the count kept in the preferences ("ScreenshotCount").
#pragma once

#include <filesystem>

#include "engine/object/Component.h"
#include "engine/object/Scene.h"

namespace kivvo {

class ScreenshotTaker : public Component, public Singleton<ScreenshotTaker> {
public:
    static ScreenshotTaker* CreateDefault();
    // Folder for the pictures; empty: <data>/screenshots.
    static void SetFolder(const std::filesystem::path& folder);
    static std::filesystem::path Folder();

    int Count() const { return m_Count; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    int m_Count = 1;
};

}  // namespace kivvo
