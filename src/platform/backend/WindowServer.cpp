/*
 * Asks SDL for the native handles behind a window and, when they are X's, reads the connection's
 * descriptor or the window's current size through them; a null window, a failed query or another
 * window system gives -1 or false.
 */
#include <SDL.h>
#include <SDL_syswm.h>

// The X headers come in here alone: their macros clash with the program's names.

namespace platform::backend {

int windowServerFd(SDL_Window* window);
bool windowServerSize(SDL_Window* window, int& width, int& height);

int windowServerFd(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(VIP_NO_X11)
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

bool windowServerSize(SDL_Window* window, int& width, int& height) {
  SDL_SysWMinfo info;
  // SDL checks this version before it fills in the rest, so it must be set first.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return false;
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(VIP_NO_X11)
  if (info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
    width = a.width;
    height = a.height;
    return true;
  }
#endif
  return false;
}

}  // namespace platform::backend
