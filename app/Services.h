// The process-wide services, created once before the first scene and kept
// for the whole run (they survive every scene load).
#pragma once

namespace kivvo {

// Creates the sound manager, the analytics manager, the connectivity check,
// the advert manager and its ad-network adapter, the scene loader, the screen fader, the loading
// indicator, the parental gate and the message box. Safe to call twice:
// existing instances are kept.
void CreateProcessServices();

// Brings each page index in line with the page files a killed or failed save
// may have left (PageIndexFile::Reconcile). Called at start, before any scene
// reads the indexes and while no save is writing.
void ReconcilePageIndexes();

}  // namespace kivvo
