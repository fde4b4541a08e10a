// Process-wide services.
#include "app/Services.h"

#include "core/FadeInFadeOut.h"
#include "drawing/coloring/ColoringImageSelectionPopup.h"
#include "core/Loading.h"
#include "core/PageIndexFile.h"
#include "core/SceneLoadManager.h"
#include "core/SoundManager.h"
#include "drawing/free/NormalDrawingSelection.h"
#include "drawing/neon/NeonDrawingSelection.h"
#include "gallery/AppShareManager.h"
#include "gallery/ScreenshotTaker.h"
#include "parent/CommonMessageBoxManager.h"
#include "parent/ParentalGateManager.h"
#include "parent/RateUsManager.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsManager.h"
#include "services/KidsAdNetworkAdvertisement.h"
#include "services/NetworkManager.h"

namespace kivvo {

// Prepares what outlives a single scene: one function puts the page indexes in order on disk, the
// other creates the services. StartGame runs the index pass first, once the data folder is set and
// leftover temporary files are swept, and creates the services just before loading the first
// scene.
void CreateProcessServices() {
    // The HasInstance test leaves a service that already exists untouched, so a repeated call does
    // not reach its CreateDefault.
    if (!SoundManager::HasInstance()) SoundManager::CreateDefault();
    if (!AnalyticsManager::HasInstance()) AnalyticsManager::CreateDefault();
    if (!NetworkManager::HasInstance()) NetworkManager::CreateDefault();
    if (!AdvertisementManager::HasInstance()) AdvertisementManager::CreateDefault();
    if (!KidsAdNetworkAdvertisement::HasInstance()) KidsAdNetworkAdvertisement::CreateDefault();
    SceneLoadManager::CreateDefault();
    FadeInFadeOut::CreateDefault();
    Loading::CreateDefault();
    ParentalGateManager::CreateDefault();
    CommonMessageBoxManager::CreateDefault();
    if (!AppShareManager::HasInstance()) AppShareManager::CreateDefault();
    if (!RateUsManager::HasInstance()) RateUsManager::CreateDefault();
    if (!ScreenshotTaker::HasInstance()) ScreenshotTaker::CreateDefault();
    // BuildMainMenuScene makes this same call, so it runs again whenever the home room is built.
    NormalDrawingSelection::CreateDefault();
    NeonDrawingSelection::CreateDefault();
    // The home screen's colouring board opens it.
    ColoringImageSelectionPopup::CreateDefault();
}

void ReconcilePageIndexes() {
    // The list holds pointers because an initializer list cannot hold references; a temporary
    // PageIndexFile does the work for each kind, blank pages before neon.
    for (const PageIndexKind* kind : {&PageIndexFile::BlankPages(), &PageIndexFile::NeonPages()})
        PageIndexFile(*kind).Reconcile();
}

}  // namespace kivvo
