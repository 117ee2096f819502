#pragma once
// The window system's keys as the stage's key codes and modifiers. Keys the stage has no code
// for give 0 and are not passed on. Header-only, so that tests can feed SDL's codes without a
// window.

#include <SDL.h>

#include <cstdint>

#include "platform/display/Events.h"

namespace platform::backend {

inline std::uint32_t keyCodeOf(SDL_Keycode k) {
  namespace Keyboard = display::Keyboard;
  switch (k) {
    case SDLK_BACKSPACE: return Keyboard::BACKSPACE;
    case SDLK_TAB: return Keyboard::TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Keyboard::ENTER;
    case SDLK_ESCAPE: return Keyboard::ESCAPE;
    case SDLK_END: return Keyboard::END;
    case SDLK_HOME: return Keyboard::HOME;
    case SDLK_LEFT: return Keyboard::LEFT;
    case SDLK_RIGHT: return Keyboard::RIGHT;
    case SDLK_UP: return 38;
    case SDLK_DOWN: return 40;
    case SDLK_DELETE: return Keyboard::DELETE;
    default: break;
  }
  // Letters by their capital, as the stage's codes have them whatever the shift.
  if (k >= 'a' && k <= 'z') return static_cast<std::uint32_t>(k - 'a' + 'A');
  if (k >= 32 && k < 127) return static_cast<std::uint32_t>(k);
  return 0;
}

// Either Shift, either Ctrl; Caps Lock and the rest do not count.
inline display::KeyModifiers modifiersOf(Uint16 mod) { return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0}; }

}  // namespace platform::backend
