/*
 * Shows frames in an SDL window and feeds SDL's input to the view and the application. `open` has
 * to succeed before `present` can draw. `pumpEvents` drains SDL's queue through `handle`, which
 * queues touches and keys with the view or moves the application between background and
 * foreground. The inject functions only push SDL events, so scripted input takes effect at the
 * next pump. `_width` and `_height` link the two sides: size events update them, and finger
 * positions are scaled by them in both directions.
 */
#include "desktop/DesktopWindow.h"

#include <SDL.h>

#include <vector>

#include "base/Log.h"
#include "base/Trace.h"
#include "base/Types.h"
#include "core/Application.h"
#include "core/EventListener.h"
#include "core/GLView.h"
#include "draw/Image.h"
#include "draw/Renderer.h"

namespace plat {

namespace {
// Finger ids of scripted touches (an SDL touch device of our own).
constexpr SDL_TouchID kScriptTouch = 0x4D57;

// Input is traced as the simulator traces it: design units, origin lower left.
void traceTouch(GLView* view, const char* kind, int id, float x, float y) {
    // Only the trace gets the converted point; the callers queue the unconverted window position
    // with the view.
    Vec2 d = view->viewToDesign(Vec2(x, y));
    Trace::get().event("input").str("kind", kind).num("x", double(d.x)).num("y", double(d.y)).integer("id", id);
}
void traceInput(const char* kind) { Trace::get().event("input").str("kind", kind); }
}

DesktopWindow::~DesktopWindow() { close(); }

bool DesktopWindow::open(const std::string& title, int width, int height) {
    // Video is started only if nobody has done so yet, and `_startedVideo` records it so that
    // `close` shuts down just what was started here.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log("desktop: no display (%s)", SDL_GetError());
            return false;
        }
        _startedVideo = true;
    }
    // Touches arrive as touches only; the mouse stays the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL reads this hint when a texture is created, so it has to be set before `present` makes
    // one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!_window) {
        log("desktop: cannot open a window (%s)", SDL_GetError());
        // Logged before closing, because the SDL calls in `close` could replace the error text.
        // `close` also stops video again if it was started above.
        close();
        return false;
    }
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        log("desktop: cannot draw into the window (%s)", SDL_GetError());
        close();
        return false;
    }
    // The window system may grant another size than the one asked for, so the real size is read
    // back.
    SDL_GetWindowSize(_window, &_width, &_height);
    return true;
}

// The texture goes before its renderer, because destroying a renderer frees its textures too.
// Clearing the pointers and the flag makes a second call, such as the destructor's after an
// explicit close, do nothing.
void DesktopWindow::close() {
    if (_texture) SDL_DestroyTexture(_texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    _texture = nullptr;
    _renderer = nullptr;
    _window = nullptr;
    if (_startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    _startedVideo = false;
}

// Without `create` an unknown finger gives -1, which lets `handle` drop moves and releases that
// had no press. Ids start at 1 because 0 is the mouse.
int DesktopWindow::fingerId(int64_t sdlFinger, bool create) {
    auto it = _fingers.find(sdlFinger);
    if (it != _fingers.end()) return it->second;
    if (!create) return -1;
    // The smallest id from 1 up that no finger holds now.
    int id = 1;
    // The map is ordered by SDL key, not by id, so each clash restarts the scan. With ids 2, 1
    // held in map order, 1 clashes, then 2 clashes on the next pass, and the third pass settles on
    // 3.
    for (bool taken = true; taken; ) {
        taken = false;
        for (auto& [f, i] : _fingers)
            if (i == id) {
                taken = true;
                ++id;
                break;
            }
    }
    _fingers[sdlFinger] = id;
    return id;
}

// A quit request does not end the loop; events queued behind it are still handled.
bool DesktopWindow::pumpEvents(GLView* view, Application* app) {
    bool quit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, view, app, quit);
    return !quit;
}

void DesktopWindow::handle(const SDL_Event& e, GLView* view, Application* app, bool& quit) {
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quit = true; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    _width = e.window.data1;
                    _height = e.window.data2;
                    // A size of zero is stored but kept from the view.
                    if (view && _width > 0 && _height > 0) view->setFrameSize(float(_width), float(_height));
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Losing focus and being minimised can both be reported for one user action;
                    // the state check skips the second if the application is already in the
                    // background.
                    if (app && !app->isInBackground()) {
                        traceInput("background");
                        app->enterBackground();
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    if (app && app->isInBackground()) {
                        traceInput("foreground");
                        app->enterForeground();
                    }
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !view) break;
            _mouseDown = true;
            traceTouch(view, "down", 0, float(e.button.x), float(e.button.y));
            view->queueTouchBegin(0, float(e.button.x), float(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Motion without a held left button is hovering and makes no touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown || !view) break;
            traceTouch(view, "move", 0, float(e.motion.x), float(e.motion.y));
            view->queueTouchMove(0, float(e.motion.x), float(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only if its press was seen here, so the view gets no end without a
            // begin.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !_mouseDown || !view) break;
            _mouseDown = false;
            traceTouch(view, "up", 0, float(e.button.x), float(e.button.y));
            view->queueTouchEnd(0, float(e.button.x), float(e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!view) break;
            // Finger positions are fractions of the window.
            float x = e.tfinger.x * float(_width), y = e.tfinger.y * float(_height);
            // Finger numbers may repeat across touch devices, so the device goes into the key:
            // finger 2 gives 1000005 on device 1 and 2000008 on device 2.
            int64_t key = int64_t(e.tfinger.touchId) * 1000003 + int64_t(e.tfinger.fingerId);
            // A scripted finger keeps the script's touch id, as headless.
            bool scripted = e.tfinger.touchId == kScriptTouch;
            if (e.type == SDL_FINGERDOWN) {
                int id = scripted ? int(e.tfinger.fingerId) : fingerId(key, true);
                traceTouch(view, "down", id, x, y);
                view->queueTouchBegin(id, x, y);
            } else if (e.type == SDL_FINGERMOTION) {
                int id = scripted ? int(e.tfinger.fingerId) : fingerId(key, false);
                if (id <= 0) break;
                traceTouch(view, "move", id, x, y);
                view->queueTouchMove(id, x, y);
            } else {
                int id = scripted ? int(e.tfinger.fingerId) : fingerId(key, false);
                // The id is looked up first, because erasing the entry frees it for the next
                // finger. Scripted fingers are never entered in the map.
                _fingers.erase(key);
                if (id <= 0) break;
                traceTouch(view, "up", id, x, y);
                view->queueTouchEnd(id, x, y);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is ignored, so holding the key gives one press.
            if (!view || e.key.repeat) break;
            SDL_Keycode k = e.key.keysym.sym;
            if (k != SDLK_ESCAPE && k != SDLK_AC_BACK) break;
            if (e.type == SDL_KEYDOWN) {
                view->queueKeyPressed(EventKeyboard::KeyCode::KEY_BACK);
            } else {
                // Only the release is traced, so one full press of the key leaves one trace entry.
                traceInput("back");
                view->queueKeyReleased(EventKeyboard::KeyCode::KEY_BACK);
            }
            break;
        }
        default: break;
    }
}

bool DesktopWindow::present(const Renderer& r, const std::string& screenshot) {
    if (!_renderer) return false;
    int w = r.frameWidth(), h = r.frameHeight();
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    if (r.framePixels() && w > 0 && h > 0) {
        // The texture is kept between frames and rebuilt only when the frame size changes or none
        // exists.
        if (!_texture || w != _textureW || h != _textureH) {
            if (_texture) SDL_DestroyTexture(_texture);
            _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
            _textureW = w;
            _textureH = h;
            // Without blending the frame's alpha has no effect and its pixels simply replace the
            // black background.
            if (_texture) SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
        }
        if (_texture) {
            // The pitch is in bytes, four per pixel: a frame 960 wide has rows of 3840.
            SDL_UpdateTexture(_texture, nullptr, r.framePixels(), w * 4);
            SDL_RenderCopy(_renderer, _texture, nullptr, nullptr);  // exact fit: stretched to the window
        }
    }
    bool ok = true;
    if (!screenshot.empty()) {
        // Sized by the renderer's output, not by the frame, since the picture is read after
        // stretching.
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(_renderer, &ow, &oh);
        std::vector<unsigned char> rgba(size_t(ow) * size_t(oh) * 4);
        ok = ow > 0 && oh > 0 &&
             SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), ow * 4) == 0;
        if (ok) {
            // Alpha is every fourth byte from index 3; it is forced to opaque so that the saved
            // picture has no see-through pixels.
            for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
            Image* img = new Image();
            ok = img->initWithRawData(rgba.data(), rgba.size(), ow, oh, 8, false) && img->saveToFile(screenshot, true);
            img->release();
        }
        if (!ok) log("desktop: could not save the window to %s (%s)", screenshot.c_str(), SDL_GetError());
    }
    // Presenting comes last because the back buffer's content is undefined afterwards, and the
    // screenshot reads from it.
    SDL_RenderPresent(_renderer);
    return ok;
}

void DesktopWindow::injectTouch(int kind, int finger, float x, float y) {
    // Zeroing leaves the mouse's `which` at 0, which differs from SDL_TOUCH_MOUSEID, so `handle`
    // does not filter the event out.
    SDL_Event e{};
    Uint32 windowId = _window ? SDL_GetWindowID(_window) : 0;
    if (finger == 0) {
        if (kind == 1) {
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = windowId;
            e.motion.x = int(x);
            e.motion.y = int(y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.type = kind == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = windowId;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = kind == 0 ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = int(x);
            e.button.y = int(y);
        }
    } else {
        e.type = kind == 0 ? SDL_FINGERDOWN : kind == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
        e.tfinger.touchId = kScriptTouch;
        e.tfinger.fingerId = finger;
        // SDL finger positions are fractions, and `handle` multiplies them back: x 480 in a window
        // 960 wide becomes 0.5 and then 480 again.
        e.tfinger.x = _width > 0 ? x / float(_width) : 0;
        e.tfinger.y = _height > 0 ? y / float(_height) : 0;
        e.tfinger.pressure = 1;
        e.tfinger.windowID = windowId;
    }
    SDL_PushEvent(&e);
}

// The zeroed `repeat` field gets the event past the auto-repeat check in `handle`. Both key
// choices end up as the same back key there.
void DesktopWindow::injectKey(bool pressed, bool androidBack) {
    SDL_Event e{};
    e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = _window ? SDL_GetWindowID(_window) : 0;
    e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = androidBack ? SDLK_AC_BACK : SDLK_ESCAPE;
    e.key.keysym.scancode = androidBack ? SDL_SCANCODE_AC_BACK : SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
}

// Has no effect if the application is already in the requested state, because `handle` checks that
// first.
void DesktopWindow::injectFocus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = _window ? SDL_GetWindowID(_window) : 0;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

}  // namespace plat
