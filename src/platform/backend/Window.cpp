#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/backend/Backend.h"
#include "platform/backend/Keys.h"
#include "platform/backend/RunTrack.h"
#include "platform/core/Log.h"
#include "platform/core/Pacer.h"
#include "platform/device/DeviceProfile.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"

namespace platform::backend {

namespace {
// Presenting: the window, its renderer and the stage's image in it. The stage's screen is the
// window's drawable, in pixels, so the stage fits itself into it by its scale mode and alignment
// (show-all letterboxes the design; no-scale gives the application the whole window to lay out).
// The drawable's size is read again before every frame rather than taken from resize events
// alone: a full-screen switch reports its new size before the window has it on some servers,
// and a stale size draws part of the stage enlarged or leaves a band of the window unpainted.
class Presenter {
 public:
  Presenter(display::Stage& stage, const RunOptions& options) : stage_(stage), options_(options), canvas_(1, 1) {}
  ~Presenter() {
    logPacing(true);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (arrow_) SDL_FreeCursor(arrow_);
    if (hand_) SDL_FreeCursor(hand_);
  }
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // What a child process found SDL's accelerated renderer to be (see probeRenderer), if it could tell.
  void knownRenderer(std::optional<std::string> found) { probed_ = std::move(found); }

  bool open() {
    const int width = std::max(1, static_cast<int>(std::lround(stage_.designWidth() * options_.windowScale)));
    const int height = std::max(1, static_cast<int>(std::lround(stage_.designHeight() * options_.windowScale)));
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      core::log::error(std::string("backend: no window: ") + SDL_GetError());
      return false;
    }
    if (!choosePath()) return false;
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    readScreenFacts();
    fit();
    return true;
  }

  // The X server's connection, for the pacer to sleep on; -1 when the window is not on X.
  int displayFd() const { return windowServerFd(window_); }

  // The display the window is on: its size becomes the stage's full-screen size and the device
  // profile's resolution, and its density the profile's DPI when the server reports one.
  void readScreenFacts() {
    const int index = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(index, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return;
    device::DeviceProfile p = device::profile();
    p.screenResolutionX = mode.w;
    p.screenResolutionY = mode.h;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) p.screenDPI = ddpi;
    if (p.screenResolutionX != device::profile().screenResolutionX ||
        p.screenResolutionY != device::profile().screenResolutionY || p.screenDPI != device::profile().screenDPI)
      core::log::debug("backend: display " + std::to_string(mode.w) + "x" + std::to_string(mode.h));
    device::setProfile(std::move(p));
    stage_.setFullScreenSize(mode.w, mode.h);
  }

  void fit() {
    int ow = 0, oh = 0;
    // The server's size is the one on screen; SDL's may run ahead of it (see above).
    if (!windowServerSize(window_, ow, oh) &&
        (!renderer_ || SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0))
      SDL_GetWindowSize(window_, &ow, &oh);
    ow = std::max(ow, 1);
    oh = std::max(oh, 1);
    if (ow == texW_ && oh == texH_ && (texture_ || !renderer_)) return;
    texW_ = ow;
    texH_ = oh;
    canvas_.resize(ow, oh);
    if (renderer_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ow, oh);
      // The viewport follows the output; one left from the old size would crop or shift the image.
      SDL_RenderSetViewport(renderer_, nullptr);
    }
    stage_.setScreenSize(ow, oh);
    core::log::debug("backend: drawing " + std::to_string(ow) + "x" + std::to_string(oh));
    lost_ = true;
  }

  // The window must be drawn again although the stage did not change (shown, exposed, resized).
  void lost() { lost_ = true; }

  void followDisplayState() {
    if (stage_.displayState() != shownState_) {
      shownState_ = stage_.displayState();
      const bool full = shownState_ != display::StageDisplayState::Normal;
      if (full && !covering_) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
      if (covering_ && !full) uncover();
      else if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        core::log::warn(std::string("backend: full screen: ") + SDL_GetError());
      askedAt_ = SDL_GetTicks64();
      lost_ = true;
    }
    // Without a window manager (or with one that refuses it) a full-screen request changes only
    // SDL's idea of the window: the image would be drawn for the display into the old window.
    // When the server still has the old size after a while, the window covers the display
    // itself, borderless.
    int rw = 0, rh = 0, sw = 0, sh = 0;
    if (shownState_ == display::StageDisplayState::Normal || covering_ || !windowServerSize(window_, rw, rh)) return;
    SDL_GetWindowSize(window_, &sw, &sh);
    if (rw == sw && rh == sh) return;
    if (SDL_GetTicks64() - askedAt_ < FULL_SCREEN_GRACE_MS) return;
    core::log::info("backend: the full-screen switch was not honoured; covering the display instead");
    cover();
  }

  void cover() {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &bounds) != 0) return;
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_RaiseWindow(window_);
    covering_ = true;
    lost_ = true;
  }

  void uncover() {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, std::max(windowedW_, 1), std::max(windowedH_, 1));
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    covering_ = false;
  }

  // `programMs`: how long the frame's own work (timers, listeners, I/O) took before this;
  // `lateMs`: how long after its time the frame started.
  void present(std::uint64_t programMs, std::uint64_t lateMs) {
    countFrame();
    fit();
    const std::uint64_t drawFrom = SDL_GetTicks64();
    const bool changed = canvas_.renderIfChanged(stage_);
    const std::uint64_t presentFrom = SDL_GetTicks64();
    if (changed || lost_) {
      // Only the boxes the renderer painted go to the screen, unless the window lost its picture.
      std::vector<render::Renderer::Area> areas = canvas_.changedAreas();
      if (lost_) areas.assign(1, render::Renderer::Area{0, 0, texW_, texH_});
      if (renderer_ ? presentTexture(areas) : presentSurface(areas)) {
        lost_ = false;
        countPresented();
      }
    }
    const std::uint64_t end = SDL_GetTicks64();
    if (programMs + (end - drawFrom) > slowest_.program + slowest_.drawing + slowest_.presenting)
      slowest_ = {programMs, presentFrom - drawFrom, end - presentFrom};
    latestStart_ = std::max(latestStart_, lateMs);
    const bool hand = stage_.wantsHandCursor();
    if (hand != handShown_ && arrow_ && hand_) {
      SDL_SetCursor(hand ? hand_ : arrow_);
      handShown_ = hand;
    }
  }

  // Window points to stage coordinates (the drawable may have more pixels than the window has
  // points).
  display::Point toStage(double px, double py) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    return stage_.screenToStage({px * texW_ / std::max(ww, 1), py * texH_ / std::max(wh, 1)});
  }
  // A touch's place, as SDL gives it: a fraction of the window's sides.
  display::Point touchToStage(double fx, double fy) const {
    return stage_.screenToStage({fx * texW_, fy * texH_});
  }

 private:
  // How the picture reaches the screen. The stage is drawn on the CPU whatever presents it, so
  // presenting only copies pixels: through a GPU's texture when there is a GPU driver, and
  // otherwise straight into the window's own pixels (shared memory with the X server), which
  // costs a copy of the changed boxes and no more. GL emulated on the CPU would copy the whole
  // picture into a texture and draw it again, every frame.
  bool choosePath() {
    std::string why;
    // A GL driver that draws on the CPU, once loaded, stays in the process for good (tens of
    // megabytes of its compiler resident): when the child found one, it is not loaded here.
    if (probed_ && isSoftware(*probed_)) why = "the GL driver is " + *probed_ + ", drawn on the CPU";
    else if (probed_ && probed_->empty()) why = "no GPU renderer";
    if (why.empty()) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!why.empty()) {
    } else if (!renderer_) {
      why = "no GPU renderer";
    } else {
      SDL_RendererInfo info;
      const std::string gl = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name && std::strncmp(info.name, "opengl", 6) == 0
                                 ? glRendererName()
                                 : std::string();
      if (isSoftware(gl)) why = "the GL driver is " + gl + ", drawn on the CPU";
      if (why.empty()) {
        core::log::info(std::string("backend: presenting through ") + (info.name ? info.name : "a GPU renderer") +
                        (gl.empty() ? "" : " (" + gl + ")"));
        return true;
      }
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    // The window's surface itself, not one SDL would back with a GL texture of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window_)) {
      core::log::info("backend: presenting through the window surface (" + why + ")");
      return true;
    }
    core::log::warn(std::string("backend: no window surface (") + SDL_GetError() + "); presenting through SDL's software renderer");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      core::log::error(std::string("backend: no renderer: ") + SDL_GetError());
      return false;
    }
    return true;
  }

  static bool isSoftware(const std::string& gl) {
    std::string lower = gl;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software", "lavapipe"})
      if (lower.find(soft) != std::string::npos) return true;
    return false;
  }

 public:
  // The name the GL driver gives itself, from the renderer's context (current once created).
  static std::string glRendererName() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;
    const unsigned char* name = get ? get(GL_RENDERER_NAME) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : std::string();
  }


 private:
  bool presentTexture(const std::vector<render::Renderer::Area>& areas) {
    if (!texture_) return false;
    for (const auto& a : areas) {
      const SDL_Rect r{a.x, a.y, a.width, a.height};
      SDL_UpdateTexture(texture_, &r, canvas_.data() + static_cast<std::ptrdiff_t>(a.y) * canvas_.stride() + a.x * 4, canvas_.stride());
    }
    SDL_RenderClear(renderer_);
    const SDL_Rect all{0, 0, texW_, texH_};
    SDL_RenderCopy(renderer_, texture_, nullptr, &all);
    SDL_RenderPresent(renderer_);
    return true;
  }

  bool presentSurface(std::vector<render::Renderer::Area> areas) {
    // Valid until the window's size changes; SDL makes a new one then.
    SDL_Surface* out = SDL_GetWindowSurface(window_);
    if (!out) return false;
    std::vector<SDL_Rect> rects;
    for (auto& a : areas) {
      // SDL's size of the window may lag the server's for a moment: what does not fit waits for
      // the next frame, drawn whole at the new size.
      const int w = std::min(a.x + a.width, out->w) - a.x, h = std::min(a.y + a.height, out->h) - a.y;
      if (w <= 0 || h <= 0) continue;
      const std::uint8_t* from = canvas_.data() + static_cast<std::ptrdiff_t>(a.y) * canvas_.stride() + a.x * 4;
      auto* to = static_cast<std::uint8_t*>(out->pixels) + static_cast<std::ptrdiff_t>(a.y) * out->pitch +
                 a.x * out->format->BytesPerPixel;
      if (out->format->format == SDL_PIXELFORMAT_ARGB8888 || out->format->format == SDL_PIXELFORMAT_RGB888) {
        for (int y = 0; y < h; ++y)
          std::memcpy(to + static_cast<std::ptrdiff_t>(y) * out->pitch, from + static_cast<std::ptrdiff_t>(y) * canvas_.stride(),
                      static_cast<std::size_t>(w) * 4);
      } else {
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, from, canvas_.stride(), out->format->format, to, out->pitch);
      }
      rects.push_back({a.x, a.y, w, h});
    }
    if (rects.empty()) return true;
    return SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) == 0;
  }

  // Frame pacing, for whoever measures the window (debug level): frames presented and the
  // longest wait between two, every few seconds; the same of the frames the loop ran, since only
  // a frame where something changed is presented; the slowest frame's work by its steps, the
  // latest start of a frame and the longest turn of the I/O between frames, to tell a late
  // frame's own cost from work between frames and from a wait for the processor.
 public:
  void ioTurn(std::uint64_t ms) { longestIo_ = std::max(longestIo_, ms); }

 private:
  void countFrame() {
    const std::uint64_t now = SDL_GetTicks64();
    if (ran_ > 0) longestRunGap_ = std::max(longestRunGap_, now - lastRun_);
    lastRun_ = now;
    ++ran_;
  }
  void countPresented() {
    const std::uint64_t now = SDL_GetTicks64();
    if (presented_ == 0) paceFrom_ = now;
    else longestGap_ = std::max(longestGap_, now - lastPresent_);
    lastPresent_ = now;
    ++presented_;
    if (now - paceFrom_ >= PACING_EVERY_MS) logPacing(false);
  }
  void logPacing(bool last) {
    if (presented_ < 2) return;
    const double seconds = static_cast<double>(lastPresent_ - paceFrom_) / 1000.0;
    if (seconds <= 0) return;
    char line[320];
    std::snprintf(line, sizeof line,
                  "backend: presented %llu frames in %.1f s (%.1f a second), the longest gap %llu ms; ran %llu frames "
                  "(%.1f a second), the longest gap %llu ms; the slowest frame %llu ms (program %llu, drawing %llu, "
                  "presenting %llu), the latest start %llu ms late, the longest I/O between frames %llu ms%s",
                  static_cast<unsigned long long>(presented_ - 1), seconds, static_cast<double>(presented_ - 1) / seconds,
                  static_cast<unsigned long long>(longestGap_), static_cast<unsigned long long>(ran_ - 1),
                  static_cast<double>(ran_ - 1) / seconds, static_cast<unsigned long long>(longestRunGap_),
                  static_cast<unsigned long long>(slowest_.program + slowest_.drawing + slowest_.presenting),
                  static_cast<unsigned long long>(slowest_.program), static_cast<unsigned long long>(slowest_.drawing),
                  static_cast<unsigned long long>(slowest_.presenting), static_cast<unsigned long long>(latestStart_),
                  static_cast<unsigned long long>(longestIo_), last ? " (the last)" : "");
    core::log::debug(line);
    slowest_ = {};
    latestStart_ = longestIo_ = 0;
    ran_ = 1;
    longestRunGap_ = 0;
    presented_ = 1;
    paceFrom_ = lastPresent_;
    longestGap_ = 0;
  }

  display::Stage& stage_;
  const RunOptions& options_;
  render::Renderer canvas_;
  std::optional<std::string> probed_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  int texW_ = 0, texH_ = 0;
  static constexpr std::uint64_t FULL_SCREEN_GRACE_MS = 400;
  static constexpr std::uint64_t PACING_EVERY_MS = 5000;
  std::uint64_t presented_ = 0, paceFrom_ = 0, lastPresent_ = 0, longestGap_ = 0;
  std::uint64_t ran_ = 0, lastRun_ = 0, longestRunGap_ = 0;
  struct FrameCost {
    std::uint64_t program = 0, drawing = 0, presenting = 0;  // ms
  } slowest_;
  std::uint64_t latestStart_ = 0, longestIo_ = 0;
  bool lost_ = true;
  bool handShown_ = false;
  bool covering_ = false;  // full screen as a borderless window over the display
  int windowedW_ = 0, windowedH_ = 0;
  std::uint64_t askedAt_ = 0;
  display::StageDisplayState shownState_ = display::StageDisplayState::Normal;
};

// Event translation: SDL's events as the stage's input calls, in stage coordinates.
class InputTranslator {
 public:
  InputTranslator(core::Runtime& runtime, display::Stage& stage, Presenter& presenter)
      : runtime_(runtime), stage_(stage), presenter_(presenter) {}

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: runtime_.requestQuit(); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_RESTORED:
            presenter_.fit();
            presenter_.lost();
            break;
          case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          case SDL_WINDOWEVENT_MOVED: presenter_.readScreenFacts(); break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED: presenter_.lost(); break;
          default: break;
        }
        break;
      case SDL_DISPLAYEVENT: presenter_.readScreenFacts(); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION: {
        // Touches come as finger events too; their copies as mouse events are skipped.
        if ((e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID) break;
        if (e.type == SDL_MOUSEMOTION) {
          auto p = presenter_.toStage(e.motion.x, e.motion.y);
          stage_.pointerMove(p.x, p.y);
        } else if (e.button.button == SDL_BUTTON_LEFT) {
          auto p = presenter_.toStage(e.button.x, e.button.y);
          if (e.type == SDL_MOUSEBUTTONDOWN) stage_.pointerDown(p.x, p.y);
          else stage_.pointerUp(p.x, p.y);
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // A wheel event carries no position: it turns where the pointer is.
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        auto p = presenter_.toStage(mx, my);
        stage_.pointerWheel(p.x, p.y, notches);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        auto p = presenter_.touchToStage(e.tfinger.x, e.tfinger.y);
        int id = fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id == 0) break;
        if (e.type == SDL_FINGERDOWN) stage_.pointerDown(p.x, p.y, id);
        else if (e.type == SDL_FINGERMOTION) stage_.pointerMove(p.x, p.y, id);
        else {
          stage_.pointerUp(p.x, p.y, id);
          fingers_.erase(e.tfinger.fingerId);
        }
        break;
      }
      case SDL_KEYDOWN:
        if (auto k = keyCodeOf(e.key.keysym.sym)) stage_.keyDown(k, 0, modifiersOf(e.key.keysym.mod));
        break;
      case SDL_KEYUP:
        if (auto k = keyCodeOf(e.key.keysym.sym)) stage_.keyUp(k, 0, modifiersOf(e.key.keysym.mod));
        break;
      case SDL_TEXTINPUT: stage_.textInput(e.text.text); break;
      default: break;
    }
  }

 private:
  int fingerId(SDL_FingerID f, bool create) {
    auto it = fingers_.find(f);
    if (it != fingers_.end()) return it->second;
    if (!create) return 0;
    fingers_[f] = nextFinger_;
    return nextFinger_++;
  }

  core::Runtime& runtime_;
  display::Stage& stage_;
  Presenter& presenter_;
  std::map<SDL_FingerID, int> fingers_;
  int nextFinger_ = 1;
};

// Asks, in a child process, what SDL's accelerated renderer is on this display: the GL driver's
// name when it is GL ("llvmpipe ..." for one that draws on the CPU), its own name otherwise, and
// empty when there is none. The child loads the driver so that this process need not. Nothing
// when the child could not tell (it failed or took too long): the window then asks itself.
std::optional<std::string> probeRenderer() {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(fds[0]);
    std::string found = "?";
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN)) {
        found.clear();
        if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED)) {
          SDL_RendererInfo info;
          if (SDL_GetRendererInfo(r, &info) == 0 && info.name) {
            found = info.name;
            if (std::strncmp(info.name, "opengl", 6) == 0) found = Presenter::glRendererName();
            if (found.empty()) found = info.name;
          }
        }
      }
    }
    (void)!write(fds[1], found.data(), found.size());
    _exit(0);  // nothing of the parent's is torn down here
  }
  close(fds[1]);
  std::string found;
  bool complete = false;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;  // a driver that hangs is the child's, not ours
    char buf[256];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0) break;
    if (n == 0) {
      complete = true;
      break;
    }
    found.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (!complete) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || found == "?") return std::nullopt;
  return found;
}

// SDL for the length of a run.
struct SdlVideo {
  bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
  ~SdlVideo() { SDL_Quit(); }
};
}  // namespace

int runWindow(core::Runtime& runtime, display::Stage& stage, const RunOptions& options) {
  render::installTextMeasurer();
  // Before SDL starts here: the child must not share this process's display connection.
  std::optional<std::string> probed = probeRenderer();
  SdlVideo sdl;
  if (!sdl.ok) {
    core::log::error(std::string("backend: no window: ") + SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    Presenter presenter(stage, options);
    presenter.knownRenderer(std::move(probed));
    if (!presenter.open()) return 1;
    InputTranslator input(runtime, stage, presenter);
    auto inputWaiting = [] {
      SDL_PumpEvents();
      return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
    };
    auto timedIo = [&presenter](const std::function<void()>& fn) {
      const std::uint64_t from = SDL_GetTicks64();
      ioGuard(fn);
      presenter.ioTurn(SDL_GetTicks64() - from);
    };
    core::Pacer pacer(runtime, timedIo, inputWaiting, presenter.displayFd());
    SDL_StartTextInput();
    RunTrack track(runtime, options, 0);
    while (!track.done()) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) guarded("an input event", [&] { input.handle(e); });
      presenter.followDisplayState();
      presenter.fit();  // the frame lays out for the size it will be drawn at
      bool ran = true;  // a frame that failed has run, up to its failure
      const std::int64_t due = runtime.nextFrameAt();
      const std::uint64_t frameFrom = SDL_GetTicks64();
      const std::int64_t late = runtime.now() - due;
      guarded("a frame", [&] { ran = runtime.tick(); });
      if (ran) {
        presenter.present(SDL_GetTicks64() - frameFrom, static_cast<std::uint64_t>(std::max<std::int64_t>(late, 0)));
        track.afterFrame(stage);
        if (track.done()) break;
      }
      pacer.waitForWork();
    }
    SDL_StopTextInput();
    status = track.finish();
  }
  if (!options.snapshot.empty() && writeSnapshot(stage, options.snapshot) != 0) status = 1;
  return status;
}

}  // namespace platform::backend
