#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/backend/Backend.h"
#include "platform/backend/RunTrack.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"

namespace platform::backend {

namespace {
std::uint32_t keyCodeOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_BACKSPACE: return display::Keyboard::BACKSPACE;
    case SDLK_TAB: return display::Keyboard::TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return display::Keyboard::ENTER;
    case SDLK_ESCAPE: return display::Keyboard::ESCAPE;
    case SDLK_END: return display::Keyboard::END;
    case SDLK_HOME: return display::Keyboard::HOME;
    case SDLK_LEFT: return display::Keyboard::LEFT;
    case SDLK_RIGHT: return display::Keyboard::RIGHT;
    case SDLK_UP: return 38;
    case SDLK_DOWN: return 40;
    case SDLK_DELETE: return display::Keyboard::DELETE;
    default: break;
  }
  if (k >= 'a' && k <= 'z') return static_cast<std::uint32_t>(k - 'a' + 'A');
  if (k >= 32 && k < 127) return static_cast<std::uint32_t>(k);
  return 0;
}

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* hand = nullptr;
  int texW = 0, texH = 0;
  ~Window() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (arrow) SDL_FreeCursor(arrow);
    if (hand) SDL_FreeCursor(hand);
    SDL_Quit();
  }
};
}  // namespace

int runWindow(core::Runtime& runtime, display::Stage& stage, const RunOptions& options) {
  render::installTextMeasurer();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    core::log::error(std::string("backend: no window: ") + SDL_GetError());
    return 1;
  }
  Window w;
  int width = std::max(1, static_cast<int>(std::lround(stage.designWidth() * options.windowScale)));
  int height = std::max(1, static_cast<int>(std::lround(stage.designHeight() * options.windowScale)));
  w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE);
  if (!w.window) {
    core::log::error(std::string("backend: no window: ") + SDL_GetError());
    return 1;
  }
  w.renderer = SDL_CreateRenderer(w.window, -1, 0);
  if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (!w.renderer) {
    core::log::error(std::string("backend: no renderer: ") + SDL_GetError());
    return 1;
  }
  w.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  w.hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  SDL_StartTextInput();

  render::Renderer canvas(width, height);
  auto fit = [&] {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(w.renderer, &ow, &oh);
    if (ow <= 0 || oh <= 0) SDL_GetWindowSize(w.window, &ow, &oh);
    ow = std::max(ow, 1);
    oh = std::max(oh, 1);
    if (ow != w.texW || oh != w.texH) {
      if (w.texture) SDL_DestroyTexture(w.texture);
      w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ow, oh);
      w.texW = ow;
      w.texH = oh;
    }
    canvas.resize(ow, oh);
    stage.setScreenSize(ow, oh);
  };
  fit();
  // Window points to stage coordinates (the drawable may have more pixels than the window points).
  auto toStage = [&](double px, double py) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(w.window, &ww, &wh);
    return stage.screenToStage({px * w.texW / std::max(ww, 1), py * w.texH / std::max(wh, 1)});
  };
  std::map<SDL_FingerID, int> fingers;
  int nextFinger = 1;
  auto fingerId = [&](SDL_FingerID f, bool create) {
    auto it = fingers.find(f);
    if (it != fingers.end()) return it->second;
    if (!create) return 0;
    fingers[f] = nextFinger;
    return nextFinger++;
  };
  display::StageDisplayState shownState = display::StageDisplayState::Normal;
  bool handShown = false;
  RunTrack track(runtime, options, 0);

  while (!track.done()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) guarded("an input event", [&] {
      switch (e.type) {
        case SDL_QUIT: runtime.requestQuit(); break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) fit();
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
          // Touches come as finger events too; their copies as mouse events are skipped.
          if ((e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID) break;
          if (e.type == SDL_MOUSEMOTION) {
            auto p = toStage(e.motion.x, e.motion.y);
            stage.pointerMove(p.x, p.y);
          } else if (e.button.button == SDL_BUTTON_LEFT) {
            auto p = toStage(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) stage.pointerDown(p.x, p.y);
            else stage.pointerUp(p.x, p.y);
          }
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          int ww = 1, wh = 1;
          SDL_GetWindowSize(w.window, &ww, &wh);
          auto p = toStage(e.tfinger.x * ww, e.tfinger.y * wh);
          int id = fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
          if (id == 0) break;
          if (e.type == SDL_FINGERDOWN) stage.pointerDown(p.x, p.y, id);
          else if (e.type == SDL_FINGERMOTION) stage.pointerMove(p.x, p.y, id);
          else {
            stage.pointerUp(p.x, p.y, id);
            fingers.erase(e.tfinger.fingerId);
          }
          break;
        }
        case SDL_KEYDOWN:
          if (auto k = keyCodeOf(e.key.keysym.sym)) stage.keyDown(k);
          break;
        case SDL_KEYUP:
          if (auto k = keyCodeOf(e.key.keysym.sym)) stage.keyUp(k);
          break;
        case SDL_TEXTINPUT: stage.textInput(e.text.text); break;
        default: break;
      }
    });
    if (stage.displayState() != shownState) {
      shownState = stage.displayState();
      SDL_SetWindowFullscreen(w.window, shownState == display::StageDisplayState::Normal ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      fit();
    }
    bool ran = true;  // a frame that failed has run, up to its failure
    guarded("a frame", [&] { ran = runtime.tick(); });
    if (ran) {
      if (canvas.renderIfChanged(stage) && w.texture) {
        SDL_UpdateTexture(w.texture, nullptr, canvas.data(), canvas.stride());
        SDL_RenderClear(w.renderer);
        SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
        SDL_RenderPresent(w.renderer);
      }
      bool hand = stage.wantsHandCursor();
      if (hand != handShown && w.arrow && w.hand) {
        SDL_SetCursor(hand ? w.hand : w.arrow);
        handShown = hand;
      }
      track.afterFrame(stage);
      if (track.done()) break;
    }
    // Sleep until the next frame or timer, waking early for input.
    std::int64_t wait = runtime.nextFrameAt() - runtime.now();
    std::int64_t timer = runtime.msToNextTimer();
    if (timer >= 0) wait = std::min(wait, timer);
    wait = std::clamp<std::int64_t>(wait, 0, static_cast<std::int64_t>(runtime.frameIntervalMs()) + 1);
    if (wait > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
  }
  SDL_StopTextInput();
  int status = track.finish();
  if (!options.snapshot.empty() && writeSnapshot(stage, options.snapshot) != 0) status = 1;
  return status;
}

}  // namespace platform::backend
