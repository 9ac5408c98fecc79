#include "engine/net/curl_library.h"

#include "engine/core/log.h"

#include <dlfcn.h>

namespace engine {

namespace {

// Desktop Linux installs the versioned name; an Android package carries the library unversioned.
constexpr std::initializer_list<const char*> kCurlNames = {"libcurl.so.4", "libcurl.so"};

// The library's own dependencies (TLS, Kerberos, ...) bind their thousands of symbols in their
// own tree first: looked up through the game's whole global scope instead, the open costs more
// than linking the library would. The sanitizers' runtimes refuse deep binding, and Android's
// loader has none.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RC_NO_DEEP_BINDING 1
#endif
#endif
#if defined(RTLD_DEEPBIND) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(RC_NO_DEEP_BINDING)
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#else
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;
#endif

template <class Fn>
bool resolve(void* handle, const char* symbol, Fn& fn, std::string& missing) {
  fn = reinterpret_cast<Fn>(dlsym(handle, symbol));
  if (!fn && missing.empty()) missing = symbol;
  return fn != nullptr;
}

}  // namespace

bool openCurlLibrary(std::initializer_list<const char*> names, CurlLibrary& out, std::string& error) {
  error.clear();
  for (const char* name : names) {
    void* handle = dlopen(name, kOpenFlags);
    if (!handle) {
      const char* why = dlerror();
      error += (error.empty() ? "" : "; ") + std::string(why ? why : name);
      continue;
    }
    CurlLibrary lib;
    std::string missing;
    resolve(handle, "curl_global_init", lib.global_init, missing);
    resolve(handle, "curl_easy_init", lib.easy_init, missing);
    resolve(handle, "curl_easy_setopt", lib.easy_setopt, missing);
    resolve(handle, "curl_easy_getinfo", lib.easy_getinfo, missing);
    resolve(handle, "curl_easy_cleanup", lib.easy_cleanup, missing);
    resolve(handle, "curl_easy_strerror", lib.easy_strerror, missing);
    resolve(handle, "curl_multi_init", lib.multi_init, missing);
    resolve(handle, "curl_multi_add_handle", lib.multi_add_handle, missing);
    resolve(handle, "curl_multi_remove_handle", lib.multi_remove_handle, missing);
    resolve(handle, "curl_multi_perform", lib.multi_perform, missing);
    resolve(handle, "curl_multi_poll", lib.multi_poll, missing);
    resolve(handle, "curl_multi_info_read", lib.multi_info_read, missing);
    resolve(handle, "curl_multi_cleanup", lib.multi_cleanup, missing);
    if (!missing.empty()) {
      error += (error.empty() ? "" : "; ") + std::string(name) + " has no " + missing;
      dlclose(handle);
      continue;
    }
    out = lib;
    error.clear();
    return true;
  }
  return false;
}

const CurlLibrary* curlLibrary() {
  static const CurlLibrary* const library = []() -> const CurlLibrary* {
    static CurlLibrary lib;
    std::string error;
    if (!openCurlLibrary(kCurlNames, lib, error)) {
      Log::error("network library not loaded, fetches will fail: " + error);
      return nullptr;
    }
    if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      Log::error("network library could not be set up, fetches will fail");
      return nullptr;
    }
    return &lib;
  }();
  return library;
}

}  // namespace engine
