#pragma once
// libcurl, opened when the first fetch needs it instead of by the dynamic loader at start:
// the library and what it pulls in (TLS, Kerberos, LDAP, ...) cost a fifth of the game's start,
// and most runs fetch nothing in their first seconds. The headers still give the types.

#include <curl/curl.h>

#include <initializer_list>
#include <string>

namespace engine {

/// The few libcurl functions the client calls, resolved from the opened library.
struct CurlLibrary {
  CURLcode (*global_init)(long flags) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  CURLM* (*multi_init)() = nullptr;
  CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_perform)(CURLM*, int* running) = nullptr;
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd extra[], unsigned extraCount, int timeoutMs, int* numfds) = nullptr;
  CURLMsg* (*multi_info_read)(CURLM*, int* queued) = nullptr;
  CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
};

/// Opens the first of `names` that loads and resolves every function of the table. The library
/// stays open for the rest of the process. On failure: false, and `error` says which library or
/// function was missing.
bool openCurlLibrary(std::initializer_list<const char*> names, CurlLibrary& out, std::string& error);

/// The process's libcurl, opened and set up at the first call (from any thread). nullptr, after
/// one logged error, if it cannot be: fetches then fail as with no network.
const CurlLibrary* curlLibrary();

}  // namespace engine
