// The data folder of the browser build: a folder of Emscripten's file system
// kept in IndexedDB (IDBFS). Files are written and renamed inside the file
// system as on the desktop; a completed atomic write asks for a copy to
// IndexedDB, which the main thread starts at the next frame (one at a time;
// a request made while one runs starts another when it ends).
#pragma once

namespace kivvo::BrowserStorage {

// Any thread: the folder changed and should reach IndexedDB.
void RequestSync();
// Main thread, once a frame: starts a copy when one was asked for.
void SyncIfRequested();
// No copy is running or asked for: what was written is in IndexedDB.
bool Idle();

}  // namespace kivvo::BrowserStorage
