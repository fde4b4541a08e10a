// Numbered screen captures on a key press.
#include "gallery/ScreenshotTaker.h"

#include <system_error>

#include "core/PreferenceKeys.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Config.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"

namespace kivvo {
namespace {
// When S goes down, Update asks Folder for a destination and, if it gets one, makes the directory,
// requests the capture and stores the advanced number. The folder sits in a function-local static
// shared by SetFolder and Folder, so it can be set before any component exists. Awake reads the
// number back from the preferences, so numbering carries on from one run to the next.
std::filesystem::path& FolderSetting() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

ScreenshotTaker* ScreenshotTaker::CreateDefault() {
    SceneObject* object = SceneObject::Create("ScreenshotTaker");
    auto* taker = object->AddComponent<ScreenshotTaker>();
    return Instance() == taker ? taker : nullptr;
}

void ScreenshotTaker::SetFolder(const std::filesystem::path& folder) { FolderSetting() = folder; }

std::filesystem::path ScreenshotTaker::Folder() {
    if (!FolderSetting().empty()) return FolderSetting();
    if (Config::GetBool("developer.screenshotKey", false)) return Paths::Data("screenshots");
    return {};
}

void ScreenshotTaker::Awake() {
    if (!ClaimInstance(this)) return;
    m_Count = Preferences::GetInt(std::string(PreferenceKeys::SCREENSHOT_COUNT), 1);
}

void ScreenshotTaker::OnDestroy() { ReleaseInstance(this); }

void ScreenshotTaker::Update() {
    if (!Input::GetKeyDown(SDLK_s)) return;
    std::filesystem::path folder = Folder();
    if (folder.empty()) return;
    std::error_code ec;
    // A directory that already exists is no error here, and the error_code form reports a failure
    // instead of throwing out of the frame update.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Errorf("Screenshot not taken: {} cannot be made: {}", folder.string(), ec.message());
        return;
    }
    std::filesystem::path file = folder / ("S" + std::to_string(m_Count) + ".png");
    Renderer::RequestScreenshot(file.string());
    Log::Infof("Screenshot saved to {}", file.string());
    // Reached only once the folder exists, so a failed press uses up no number: after S1.png and a
    // failure, the next file is S2.png.
    ++m_Count;
    Preferences::SetInt(std::string(PreferenceKeys::SCREENSHOT_COUNT), m_Count);
    Preferences::Save();
}

}  // namespace kivvo
