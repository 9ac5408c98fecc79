#include "engine/render/screen_sleep.h"

#include "engine/platform/app_services.h"

#include <SDL.h>

namespace engine {

void applyScreenSleep(int timeout) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;  // no window: nothing dims on our account
  if (timeout == AppServices::kNeverSleep) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

}  // namespace engine
