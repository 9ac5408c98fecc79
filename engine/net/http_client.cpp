#include "engine/net/http_client.h"

#include "engine/platform/url_opener.h"

#include "engine/net/curl_library.h"

#include <algorithm>
#include <chrono>
#include <future>

namespace engine {

// Per-transfer state the curl callbacks touch. It lives as long as the easy handle.
struct Fetch::Transfer {
  // Keeps the Fetch alive while curl writes into it through a raw pointer.
  FetchHandle fetch;
  CURL* easy = nullptr;
  // Starts zeroed, so an empty first character means curl left no message.
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

struct HttpClient::Impl {
  const CurlLibrary* curl = nullptr;  // set with `multi`, at the first fetch
  CURLM* multi = nullptr;
  // Held by pointer because curl keeps the address of each Transfer and its error buffer, which
  // must not move when the vector grows.
  std::vector<std::unique_ptr<Fetch::Transfer>> transfers;
  struct Decode {
    FetchHandle fetch;
    std::future<PngResult> result;
  };
  std::vector<Decode> decodes;
};

std::size_t HttpClient::onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* fetch = static_cast<Fetch*>(user);
  // The size is compared with the room left rather than added to the body size, so the sum cannot
  // overflow. With a cap of 100 and 90 bytes held, 10 more are taken and 11 are refused.
  const std::size_t n = size * count;
  // Counted here, after decompression, because the server's length header can be absent,
  // chunked or a lie. Returning short makes curl abort the transfer with a write error.
  if (n > fetch->cap_ - std::min(fetch->cap_, fetch->body_.size())) {
    fetch->tooLarge_ = true;
    return 0;
  }
  fetch->body_.append(data, n);
  fetch->received_ = fetch->body_.size();
  return n;
}

bool isWebUrl(std::string_view url) { return checkUrl(url) == UrlVerdict::Ok; }

float Fetch::progress() const {
  if (succeeded()) return 1.0f;
  // Below 1 until the body is complete (and decoded), also when a length header lies or the
  // transfer failed: callers test for exactly 1.
  if (expected_ <= 0.0) return 0.0f;
  // 50 bytes of 200 give 0.25. The body is counted after decompression and can outgrow the
  // announced length; 300 of 200 gives 0.99.
  return std::min(0.99f, static_cast<float>(static_cast<double>(received_) / expected_));
}

// The network library is opened and set up at the first fetch: a game's first frames ask for
// nothing.
HttpClient::HttpClient(FetchLimits limits) : limits_(limits), impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  for (auto& t : impl_->transfers) {
    impl_->curl->multi_remove_handle(impl_->multi, t->easy);
    impl_->curl->easy_cleanup(t->easy);
  }
  impl_->transfers.clear();
  for (auto& d : impl_->decodes) {
    if (d.result.valid()) d.result.wait();
  }
  if (impl_->multi) impl_->curl->multi_cleanup(impl_->multi);
}

HttpClient& HttpClient::of(World& world) {
  if (HttpClient* c = world.get<HttpClient>()) return *c;
  return world.addSystem<HttpClient>();
}

FetchHandle HttpClient::fetchText(const std::string& url) { return start(url, FetchKind::Text); }
FetchHandle HttpClient::fetchImage(const std::string& url) { return start(url, FetchKind::Image); }

FetchHandle HttpClient::start(const std::string& url, FetchKind kind) {
  auto fetch = std::make_shared<Fetch>();
  fetch->url_ = url;
  fetch->kind_ = kind;
  fetch->cap_ = kind == FetchKind::Text ? limits_.maxTextBytes : limits_.maxImageBytes;

  auto fail = [&](std::string why) {
    fetch->error_ = std::move(why);
    fetch->done_ = true;
    return fetch;
  };
  if (!isWebUrl(url)) return fail("unsupported URL (only http and https are fetched)");
  if (!impl_->multi) {
    impl_->curl = curlLibrary();
    if (impl_->curl) impl_->multi = impl_->curl->multi_init();
  }
  if (!impl_->multi) return fail("network unavailable");
  const CurlLibrary& curl = *impl_->curl;

  auto transfer = std::make_unique<Fetch::Transfer>();
  transfer->fetch = fetch;
  CURL* e = curl.easy_init();
  if (!e) return fail("network unavailable");
  transfer->easy = e;

  curl.easy_setopt(e, CURLOPT_URL, url.c_str());
  curl.easy_setopt(e, CURLOPT_PRIVATE, transfer.get());
  curl.easy_setopt(e, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easy_setopt(e, CURLOPT_MAXREDIRS, limits_.maxRedirects);
  curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
  curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
  curl.easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytesPerSecond);
  curl.easy_setopt(e, CURLOPT_LOW_SPEED_TIME, limits_.lowSpeedSeconds);
  // An honest length header over the cap is refused before the body; the write callback
  // catches the rest.
  curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(fetch->cap_));
  curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl.easy_setopt(e, CURLOPT_USERAGENT, "rebuild-city");
  curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
  curl.easy_setopt(e, CURLOPT_WRITEDATA, fetch.get());

  if (curl.multi_add_handle(impl_->multi, e) != CURLM_OK) {
    curl.easy_cleanup(e);
    return fail("network unavailable");
  }
  impl_->transfers.push_back(std::move(transfer));
  return fetch;
}

std::size_t HttpClient::active() const { return impl_->transfers.size() + impl_->decodes.size(); }

void HttpClient::poll() {
  Impl& m = *impl_;
  pollOnce();
  while (lockstep_ && m.multi && active() > 0) {
    if (stopWaiting_ && stopWaiting_()) return;
    if (!m.transfers.empty()) {
      m.curl->multi_poll(m.multi, nullptr, 0, 20, nullptr);
    } else {
      m.decodes.front().result.wait();
    }
    pollOnce();
  }
}

void HttpClient::pollOnce() {
  Impl& m = *impl_;
  if (!m.multi) return;

  // A fetch nobody holds any more is not worth the bandwidth.
  for (auto it = m.transfers.begin(); it != m.transfers.end();) {
    if ((*it)->fetch.use_count() == 1) {
      m.curl->multi_remove_handle(m.multi, (*it)->easy);
      m.curl->easy_cleanup((*it)->easy);
      it = m.transfers.erase(it);
    } else {
      ++it;
    }
  }

  if (!m.transfers.empty()) {
    int running = 0;
    m.curl->multi_perform(m.multi, &running);

    // Only one pass over the length headers is needed for progress; read them as they come.
    for (auto& t : m.transfers) {
      curl_off_t length = -1;
      if (m.curl->easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0) {
        t->fetch->expected_ = static_cast<double>(length);
      }
    }

    int queued = 0;
    while (CURLMsg* msg = m.curl->multi_info_read(m.multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* e = msg->easy_handle;
      const CURLcode code = msg->data.result;
      Fetch::Transfer* transfer = nullptr;
      m.curl->easy_getinfo(e, CURLINFO_PRIVATE, &transfer);
      FetchHandle fetch = transfer->fetch;
      m.curl->easy_getinfo(e, CURLINFO_RESPONSE_CODE, &fetch->status_);

      std::string error;
      if (fetch->tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
        error = "response too large (limit " + std::to_string(fetch->cap_) + " bytes)";
      } else if (code != CURLE_OK) {
        error = transfer->errorBuffer[0] ? transfer->errorBuffer : m.curl->easy_strerror(code);
      } else if (fetch->status_ < 200 || fetch->status_ >= 300) {
        error = "HTTP error " + std::to_string(fetch->status_);
      }

      m.curl->multi_remove_handle(m.multi, e);
      m.curl->easy_cleanup(e);
      m.transfers.erase(std::find_if(m.transfers.begin(), m.transfers.end(),
                                     [&](const auto& t) { return t.get() == transfer; }));

      if (!error.empty()) {
        fetch->error_ = std::move(error);
        fetch->body_.clear();
        fetch->done_ = true;
      } else if (fetch->kind_ == FetchKind::Image) {
        if (!hasPngSignature(reinterpret_cast<const std::uint8_t*>(fetch->body_.data()), fetch->body_.size())) {
          fetch->error_ = "not a PNG image";
          fetch->body_.clear();
          fetch->done_ = true;
        } else {
          // Decoding a large picture can take longer than a frame: do it off the main thread.
          std::string bytes = std::move(fetch->body_);
          fetch->body_.clear();
          PngLimits limits = limits_.png;
          m.decodes.push_back({fetch, std::async(std::launch::async, [bytes = std::move(bytes), limits] {
                                 return decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), limits);
                               })});
        }
      } else {
        fetch->done_ = true;
      }
    }
  }

  for (auto it = m.decodes.begin(); it != m.decodes.end();) {
    if (it->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    PngResult r = it->result.get();
    Fetch& f = *it->fetch;
    if (r.image) f.image_ = std::move(r.image);
    else f.error_ = r.error;
    f.done_ = true;
    it = m.decodes.erase(it);
  }
}

}  // namespace engine
