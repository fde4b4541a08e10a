// The build-version label: the first one shows "Build Version <version>" (or
// hides its text) and survives scene loads; later copies destroy themselves.
#pragma once

#include <string>

#include "engine/object/Scene.h"

namespace kivvo {

namespace ui {
class Text;
}

class ApplicationVersion : public Component, public Singleton<ApplicationVersion> {
public:
    // Scene set-up.
    Handle<ui::Text> m_VersionText;
    bool m_ShowVersion = true;

    static std::string VersionString();

protected:
    void Awake() override;
};

}  // namespace kivvo
