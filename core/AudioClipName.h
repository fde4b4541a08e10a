// Clip names: each is looked up in the sound manager's clip tables.
#pragma once

#include <array>
#include <string_view>

namespace kivvo::AudioClipName {

// Background-music volume a screen sets when it starts its music.
inline constexpr float BG_VOLUME = 0.5f;

// Each value must equal a binding's "Name" in a clip table exactly, including case. The compiler
// cannot check this: a mismatch shows up only at lookup, as a logged error and a null clip.
// Renaming a clip therefore means changing the table and the string here together.
inline constexpr std::string_view HomeScreenBG = "HomeScreenBG";
inline constexpr std::string_view ArtGalleryBG = "ArtGalleryBG";
inline constexpr std::string_view NormalDrawingBG = "NormalDrawingBG";
inline constexpr std::string_view NeonDrawingBG = "NeonDrawingBG";
inline constexpr std::string_view ColoringBG = "ColoringBG";
inline constexpr std::string_view PaintingSFX = "PaintingSFX";
inline constexpr std::string_view ErasingSFX = "ErasingSFX";
inline constexpr std::string_view StampSFX = "StampSFX";
inline constexpr std::string_view UndoRedo = "UndoRedo";
inline constexpr std::string_view ClearCanvas = "ClearCanvas";
inline constexpr std::string_view DropTheBoard = "DropTheBoard";
inline constexpr std::string_view SavePicture = "SavePicture";
inline constexpr std::string_view OpenPopup = "OpenPopup";
// Short words such as Close, Back and Home rely on the enclosing namespace to keep them apart from
// other identifiers, so they are best used qualified.
inline constexpr std::string_view Close = "Close";
inline constexpr std::string_view ScrollUI = "ScrollUI";
inline constexpr std::string_view ColorScrollUI = "ColorScrollUI";
inline constexpr std::string_view ScrollArtGallery = "ScrollArtGallery";
inline constexpr std::string_view AnyButton = "AnyButton";
inline constexpr std::string_view Back = "Back";
inline constexpr std::string_view Home = "Home";
inline constexpr std::string_view ArtGalleryDoor = "ArtGalleryDoor";
inline constexpr std::string_view PaintCan = "PaintCan";
inline constexpr std::string_view EnterNumber = "EnterNumber";
inline constexpr std::string_view ParentsArea = "ParentsArea";
inline constexpr std::string_view GrownupsOnly = "GrownupsOnly";
inline constexpr std::string_view ChoosePaintOrColor = "ChoosePaintOrColor";
// A new name must also be added to the array below and its count raised. A 28th entry with the
// count still at 27 does not compile, but a count raised without an entry does, and leaves an
// empty name at the end.
inline constexpr std::string_view RateusCancel = "RateusCancel";

// Every name above, for asset checks.
inline constexpr std::array<std::string_view, 27> All = {
    HomeScreenBG, ArtGalleryBG, NormalDrawingBG, NeonDrawingBG, ColoringBG, PaintingSFX, ErasingSFX,
    StampSFX, UndoRedo, ClearCanvas, DropTheBoard, SavePicture, OpenPopup, Close, ScrollUI, ColorScrollUI,
    ScrollArtGallery, AnyButton, Back, Home, ArtGalleryDoor, PaintCan, EnterNumber, ParentsArea,
    GrownupsOnly, ChoosePaintOrColor, RateusCancel};

}  // namespace kivvo::AudioClipName
