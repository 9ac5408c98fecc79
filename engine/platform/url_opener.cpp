/*
 * Screens URLs through checks that stop at the first failure, turns the verdict into words for the
 * log, and makes raw URLs printable. The opener defined here only logs and repeats none of the
 * checks, so callers run checkUrl first.
 */
#include "engine/platform/url_opener.h"

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::size_t kMaxUrlLength = 8192;
constexpr std::size_t kMaxPrintedLength = 200;

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

UrlVerdict checkUrl(std::string_view url) {
  if (url.empty()) return UrlVerdict::Empty;
  // The limit counts bytes and is inclusive: 8192 pass, 8193 do not.
  if (url.size() > kMaxUrlLength) return UrlVerdict::TooLong;
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    // Printable ASCII only: a space or control byte could split or end the argument in a
    // launcher script; anything else in a URL belongs percent-encoded anyway.
    if (c <= 0x20 || c >= 0x7f) return UrlVerdict::BadCharacter;
  }
  std::size_t rest = 0;
  if (startsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (startsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return UrlVerdict::NotHttp;
  }
  const std::string_view authority = url.substr(rest, url.find_first_of("/?#", rest) - rest);
  // A host must be there; "user@" alone or ":port" alone is not one.
  const std::string_view hostPort = authority.substr(authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
  if (hostPort.empty() || hostPort.front() == ':') return UrlVerdict::NoHost;
  return UrlVerdict::Ok;
}

std::string_view describe(UrlVerdict verdict) {
  switch (verdict) {
    case UrlVerdict::Ok: return "ok";
    case UrlVerdict::Empty: return "empty URL";
    case UrlVerdict::TooLong: return "URL too long";
    case UrlVerdict::NotHttp: return "not an http or https URL";
    case UrlVerdict::NoHost: return "no host in URL";
    case UrlVerdict::BadCharacter: return "space or control character in URL";
  }
  // Reached only by a value outside the enumerators, for instance one cast from an integer.
  return "bad URL";
}

std::string printableUrl(std::string_view url) {
  std::string out;
  const std::size_t n = url.size() < kMaxPrintedLength ? url.size() : kMaxPrintedLength;
  // Three extra bytes hold the "..." of a cut URL, so 250 bytes come out as 203.
  out.reserve(n + 3);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    out.push_back(c < 0x20 || c == 0x7f ? '?' : url[i]);
  }
  if (url.size() > n) out += "...";
  return out;
}

bool LoggingUrlOpener::open(const std::string& url) {
  Log::info("open url: {}", url);
  return true;
}

}  // namespace engine
