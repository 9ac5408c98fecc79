#include "engine/core/log.h"
#include "engine/platform/url_opener.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_misc.h>

#include <thread>

namespace engine {

bool SystemUrlOpener::open(const std::string& url) {
  // SDL waits for the desktop launcher to exit; that may take a second, so not on the frame.
  std::thread([url] {
    if (SDL_OpenURL(url.c_str()) != 0) Log::error("open url: {}: {}", printableUrl(url), SDL_GetError());
  }).detach();
  return true;
}

}  // namespace engine
