// Every SDL drawing call of the engine goes through here, for two reasons.
// 1. A frame can first be walked as a record: the calls note what they would
//    draw (a hash of their arguments and of their textures' content, and the
//    screen rectangle they cover) instead of drawing. Two records tell whether
//    the frame would look like the one on screen, and if not, where it differs.
// 2. The screen can be a texture of our own, kept from frame to frame, and the
//    calls can be held to a damaged rectangle of it: only what changed is drawn
//    again. The target, viewport and clip the callers set are logical; what
//    SDL gets is theirs within that rectangle.
// Main thread only; the record is not nested.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace kivvo::RenderCalls {

// One call of a recorded frame. `box` is the screen rectangle a drawing call
// may touch (empty for calls that only set state); `onScreen` is false while
// a camera draws into a texture of its own.
struct Call {
    uint32_t tag = 0;
    uint64_t hash = 0;
    SDL_Rect box{0, 0, 0, 0};
    bool onScreen = true;
};

struct FrameRecord {
    std::vector<Call> calls;
    uint64_t hash = 0;
    int width = 0, height = 0;
};

// Between Begin and End the calls below draw nothing and only fill the record.
void BeginRecord(int screenWidth, int screenHeight);
void EndRecord(FrameRecord& out);
bool IsRecording();

// The rectangles (screen pixels, y down, at most a few) where `now` can differ
// from `before`: none when the two frames are the same, the whole screen when
// a change cannot be placed (a camera's own texture drawn otherwise, a new size).
std::vector<SDL_Rect> Damage(const FrameRecord& before, const FrameRecord& now);

// Draws meant for the screen go to `texture` instead (null: the renderer's own
// output), held to `damage` (null: all of it).
void SetScreen(SDL_Texture* texture, const SDL_Rect* damage);

// Every write of a texture's pixels (an upload, a new texture) changes its
// generation, which the record hashes with each call that draws it: the
// pointer alone says nothing of the content.
void NoteTextureWrite(SDL_Texture* texture);
void ForgetTexture(SDL_Texture* texture);

int Geometry(SDL_Renderer* r, SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
             int indexCount);
int CopyF(SDL_Renderer* r, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst);
int CopyExF(SDL_Renderer* r, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst, double angle,
            const SDL_FPoint* center, SDL_RendererFlip flip);
int FillRect(SDL_Renderer* r, const SDL_Rect* rect);
int FillRectF(SDL_Renderer* r, const SDL_FRect* rect);
int DrawLineF(SDL_Renderer* r, float x1, float y1, float x2, float y2);
// Clears the whole target; on a damaged screen, only the damaged rectangle.
int Clear(SDL_Renderer* r);
int SetDrawColor(SDL_Renderer* r, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
int SetDrawBlendMode(SDL_Renderer* r, SDL_BlendMode mode);
int SetTextureColorMod(SDL_Texture* texture, uint8_t red, uint8_t green, uint8_t blue);
int SetTextureAlphaMod(SDL_Texture* texture, uint8_t alpha);
int SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode);
// Clip and viewport as SDL has them: the clip is relative to the viewport.
int SetClipRect(SDL_Renderer* r, const SDL_Rect* rect);
int SetViewport(SDL_Renderer* r, const SDL_Rect* rect);
// Also resets the viewport and the clip, as every caller sets them afresh.
int SetTarget(SDL_Renderer* r, SDL_Texture* texture);

}  // namespace kivvo::RenderCalls
