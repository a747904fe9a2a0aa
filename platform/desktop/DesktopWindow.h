// The desktop window: an SDL2 window showing the compositor's frame scaled to
// the window (exact fit), turning the mouse and touch screen into GL view
// touches (the mouse is finger 0, touch fingers 1, 2, ...), Escape and the
// Android back key into the back key, and focus loss and gain (or minimising
// and restoring) into the application's background and foreground.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace plat {

class GLView;
class Application;
class Renderer;

class DesktopWindow {
public:
    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens SDL's video, the window and a renderer (accelerated if there is
    // one, else software); false with a log line when there is no display.
    bool open(const std::string& title, int width, int height);
    void close();
    bool isOpen() const { return _window != nullptr; }
    int width() const { return _width; }
    int height() const { return _height; }

    // Handles every pending event; false once the window was asked to close.
    // The view's frame size follows the window size.
    bool pumpEvents(GLView* view, Application* app);

    // Shows the renderer's last frame; with `screenshot` set, also saves what
    // the window shows as a PNG there (false when that failed).
    bool present(const Renderer& renderer, const std::string& screenshot = std::string());

    // Scripted input: pushes the events a user would cause, so they take the
    // same way as real ones. Window pixels, origin top left; finger 0 is the
    // mouse, other fingers keep their number as touch id.
    void injectTouch(int kind, int finger, float x, float y);  // kind: 0 down, 1 move, 2 up
    void injectKey(bool pressed, bool androidBack);
    void injectFocus(bool gained);

private:
    void handle(const SDL_Event& e, GLView* view, Application* app, bool& quit);
    int fingerId(int64_t sdlFinger, bool create);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    int _textureW = 0, _textureH = 0;
    int _width = 0, _height = 0;
    bool _mouseDown = false;
    std::map<int64_t, int> _fingers;  // SDL finger -> touch id
    bool _startedVideo = false;
};

}  // namespace plat
