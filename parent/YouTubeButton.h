// A button that opens the video channel behind the parental gate.
#pragma once

#include <string>

#include "engine/object/Component.h"

namespace kivvo {

class YouTubeButton : public Component {
public:
    // --- scene set-up --- (the link: setting "links.youTubeUrl")
    std::string m_YouTubeURL;

    void OnClick();
    void OnNumberClick(int number);

    static std::string DefaultURL();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_NumberListener = 0;
};

}  // namespace kivvo
