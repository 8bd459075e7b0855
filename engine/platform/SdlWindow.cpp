/*
 * Opens an SDL window with its GL context and turns SDL's event queue into pointer, key and pause
 * state. Create builds the object step by step and relies on the destructor to undo a partial
 * build. Poll drains the queue once per frame, updates the state kept between frames and hands the
 * result to Input. Pixel and point sizes are cached together, and the pointer mapping depends on
 * both, so code that changes the window's size refreshes them through UpdateSize.
 */
#include "engine/platform/SdlWindow.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowSettings& settings, Log& log) {
    // On failure no SdlWindow exists yet, so the destructor does not run and shut down subsystems
    // that were not started.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log.Info(std::string("no display: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow(log));
    // These attributes must be set before the window is created, as SDL uses them to choose its
    // pixel format.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, settings.multisamples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES,
                        settings.multisamples > 1 ? settings.multisamples : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (w->window_ == nullptr) {
        // Some displays offer no multisampled visual: try again without.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        w->window_ =
            SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             settings.width, settings.height, flags);
    }
    if (w->window_ == nullptr) {
        log.Error(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    // From here a failed step just returns: `w` goes out of scope and its destructor closes the
    // window and leaves the subsystems.
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_ == nullptr) {
        log.Error(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // An interval of -1 asks for adaptive sync, which swaps late frames at once. Drivers without
    // it return an error, and plain sync is used instead.
    if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    } else if (!settings.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    w->UpdateSize();
    return w;
}

SdlWindow::~SdlWindow() {
    // The context goes before the window it was made for, and SDL's subsystems last. Either
    // pointer may be null when Create gave up early.
    if (context_ != nullptr)
        SDL_GL_DeleteContext(context_);
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The drawable size is in pixels and the window size in points; on a high-DPI display they differ.
void SdlWindow::UpdateSize() {
    SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
    SDL_GetWindowSize(window_, &pointWidth_, &pointHeight_);
}

// With 540x1170 points over 1080x2340 pixels, the point (100, 200) becomes (200, 2340 - 400) =
// (200, 1940). A point size of zero gives a scale of 1 instead of a division by zero.
Vec2 SdlWindow::ToPixels(float x, float y) const {
    // Points to frame-buffer pixels, and Y up from the bottom edge as the game reads it.
    const float sx =
        pointWidth_ > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(pointWidth_) : 1.0f;
    const float sy = pointHeight_ > 0
                         ? static_cast<float>(pixelHeight_) / static_cast<float>(pointHeight_)
                         : 1.0f;
    return Vec2(x * sx, static_cast<float>(pixelHeight_) - y * sy);
}

void SdlWindow::Poll(Input& input, WindowEvents& events) {
    events = {};
    // Remembered before the queue is drained, so that the end of the poll can tell a change of
    // pause state from a lasting one.
    const bool wasPaused = Paused();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                events.quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // One resize can send both events. Handling both only reads the sizes again
                    // and sets the same flag.
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateSize();
                        events.resized = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Focus and visibility are tracked apart, and Paused() needs both to be
                        // good: a window restored without focus stays paused.
                        focused_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused_ = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        minimised_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimised_ = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEMOTION:
                // SDL also sends touches as mouse events under this id. They are skipped because
                // the finger events below already handle them.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    pointer_ =
                        ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    pointer_ =
                        ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    held_ = e.type == SDL_MOUSEBUTTONDOWN;
                }
                break;
            case SDL_FINGERDOWN:
                // Only one finger drives the pointer, and -1 means none. Further fingers are
                // ignored until the tracked one lifts.
                if (finger_ < 0) {
                    finger_ = static_cast<long long>(e.tfinger.fingerId);
                    // Finger positions run from 0 to 1 with Y down, so they scale straight to
                    // pixels: y = 0.25 on a height of 2340 gives 0.75 * 2340 = 1755.
                    pointer_ = Vec2(e.tfinger.x * static_cast<float>(pixelWidth_),
                                    (1.0f - e.tfinger.y) * static_cast<float>(pixelHeight_));
                    held_ = true;
                }
                break;
            case SDL_FINGERMOTION:
                if (static_cast<long long>(e.tfinger.fingerId) == finger_) {
                    pointer_ = Vec2(e.tfinger.x * static_cast<float>(pixelWidth_),
                                    (1.0f - e.tfinger.y) * static_cast<float>(pixelHeight_));
                }
                break;
            case SDL_FINGERUP:
                if (static_cast<long long>(e.tfinger.fingerId) == finger_) {
                    finger_ = -1;
                    held_ = false;
                }
                break;
            case SDL_KEYDOWN:
                // Auto-repeat is dropped, so holding F11 or F3 switches once and a held key is fed
                // as one press.
                if (e.key.repeat != 0)
                    break;
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK:
                        input.FeedKeyDown(Key::Escape);
                        break;
                    case SDLK_SPACE:
                        input.FeedKeyDown(Key::Space);
                        break;
                    case SDLK_RETURN:
                        input.FeedKeyDown(Key::Enter);
                        break;
                    case SDLK_LEFT:
                        input.FeedKeyDown(Key::Left);
                        break;
                    case SDLK_RIGHT:
                        input.FeedKeyDown(Key::Right);
                        break;
                    case SDLK_F11:
                        SetFullscreen(!fullscreen_);
                        break;
                    case SDLK_F3:
                        events.toggleOverlay = true;
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    // A pointer held while the window went away is let go, as a finger lifted.
    if (Paused())
        held_ = false;
    input.FeedPointer(pointer_, held_);
    // Both flags compare the state before and after the whole poll, so focus lost and regained
    // within one poll reports neither.
    events.paused = !wasPaused && Paused();
    events.resumed = wasPaused && !Paused();
}

void SdlWindow::WaitEvent(int ms) {
    // With a null event SDL leaves what arrived in the queue, where the next Poll finds it.
    SDL_WaitEventTimeout(nullptr, ms);
}

void SdlWindow::Present() {
    SDL_GL_SwapWindow(window_);
}

void SdlWindow::SetFullscreen(bool on) {
    // The desktop mode covers the screen without changing its resolution. The flag follows only a
    // successful switch, so the F11 toggle stays in step with the window.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen_ = on;
        UpdateSize();
    }
}

void SdlWindow::Resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    // Sizes are read back at once rather than at the next size event, which Poll still handles.
    UpdateSize();
}

}  // namespace engine
