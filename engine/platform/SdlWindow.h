#pragma once

#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

struct SDL_Window;

namespace engine {

struct WindowSettings {
    int width = 540;  ///< in screen points; the drawable may have more pixels (high DPI)
    int height = 1170;
    std::string title = "Tilebreak";
    bool vsync = true;
    bool resizable = true;
    /// Samples per pixel for smooth edges; 0 or 1 for none. Choosing a multisampled visual
    /// costs a software GL (a virtual display) a third of a second at start-up.
    int multisamples = 0;
};

/// What happened to the window since the last poll.
struct WindowEvents {
    bool quit = false;
    bool resized = false;
    bool paused = false;   ///< focus lost or minimised in this poll
    bool resumed = false;  ///< focus back and shown again in this poll
    bool toggleOverlay = false;
};

/// An SDL2 window with an OpenGL 3.3 core context. The mouse (or the first finger) is the
/// touch pointer, Escape is the back key, F11 switches full screen. Owns SDL's video and audio
/// subsystems while it lives.
class SdlWindow {
  public:
    /// nullptr (with the reason logged) when there is no display or no suitable GL.
    static std::unique_ptr<SdlWindow> Create(const WindowSettings& settings, Log& log);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Handles every pending event, feeds the pointer and keys to `input` for the next frame.
    void Poll(Input& input, WindowEvents& events);
    /// Waits for the next event at most `ms` (while paused, to use no CPU).
    void WaitEvent(int ms);
    void Present();

    /// The frame buffer in pixels.
    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    bool Paused() const { return !focused_ || minimised_; }
    void SetFullscreen(bool on);
    bool Fullscreen() const { return fullscreen_; }
    /// Sets the window's size in points (tests, the command line).
    void Resize(int width, int height);

    SDL_Window* Raw() const { return window_; }

  private:
    SdlWindow(Log& log) : log_(log) {}
    void UpdateSize();
    Vec2 ToPixels(float x, float y) const;

    Log& log_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    int pointWidth_ = 0, pointHeight_ = 0;
    bool focused_ = true;
    bool minimised_ = false;
    bool fullscreen_ = false;
    Vec2 pointer_{0.0f};
    bool held_ = false;
    long long finger_ = -1;
};

}  // namespace engine
