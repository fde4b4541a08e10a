// The popups the home screen opens, by name. Each popup registers its Show
// when its single instance is made (and unregisters when it goes), so the home
// screen's elements only name the popup they open. Asking for a popup that is
// not registered logs one info line and does nothing.
#pragma once

#include <functional>
#include <string_view>

namespace kivvo {
namespace PopupRegistry {

// The names the home screen's elements use.
inline constexpr std::string_view NORMAL_DRAWING_SELECTION = "NormalDrawingSelection";
inline constexpr std::string_view NEON_DRAWING_SELECTION = "NeonDrawingSelection";
inline constexpr std::string_view COLORING_IMAGE_SELECTION_POPUP = "ColoringImageSelectionPopup";

using ShowFunction = std::function<void()>;

// Registers or replaces `name`'s Show. `owner` identifies the registrant, so a
// popup that goes only removes its own entry.
void Register(std::string_view name, ShowFunction show, const void* owner = nullptr);
void Unregister(std::string_view name, const void* owner = nullptr);
bool IsRegistered(std::string_view name);
// Calls the popup's Show; false (with an info line) when there is none.
bool Show(std::string_view name);
// Empties the registry (tests).
void Clear();

}  // namespace PopupRegistry
}  // namespace kivvo
