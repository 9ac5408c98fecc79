/*
 * Runs the line of full-screen ads, whose front entry is the one on screen, and the list of banner
 * strips. Clients add ads with present; close takes the front one away and reports its outcome to
 * the client. The clock moves in advance alone, so shownAt is the time of the latest advance, not
 * of the call.
 */
#include "ads/clients/ad_screen.h"

#include <algorithm>

namespace ads::clients {

void AdScreen::present(ShownAd ad) {
  ad.shownAt = now_;
  ++presented_;
  queue_.push_back(std::move(ad));
}

bool AdScreen::close(AdOutcome outcome) {
  if (queue_.empty()) return false;
  ShownAd ad = std::move(queue_.front());
  queue_.pop_front();
  // The ad behind it starts its own time on screen now.
  if (!queue_.empty()) queue_.front().shownAt = now_;
  // Runs after the pop, so a handler that presents or closes another ad finds the queue already
  // updated.
  if (ad.ended) ad.ended(outcome);
  return true;
}

void AdScreen::click() {
  if (queue_.empty() || !queue_.front().clicked) return;
  auto clicked = queue_.front().clicked;  // a copy: the handler may close the ad
  clicked();
}

void AdScreen::tapBanner() {
  const Banner* banner = visibleBanner();
  if (!banner || !banner->tapped) return;
  // A copy, since the handler may reach setBanner, which can overwrite this function or move the
  // list.
  auto tapped = banner->tapped;
  tapped();
}

void AdScreen::advance(double now) {
  now_ = std::max(now_, now);
  // With 3.0 seconds, an ad shown at 10.0 closes at the first advance from 13.0 on. The next ad is
  // stamped with that time, so one long jump does not close it too.
  if (autoClose_ < 0.0) return;
  while (!queue_.empty() && now_ - queue_.front().shownAt + 1e-9 >= autoClose_) close(AdOutcome::Finished);
}

void AdScreen::setBanner(std::weak_ptr<const void> life, std::string network, std::string adUnit, bool loaded,
                         bool visible, std::function<void()> tapped) {
  std::erase_if(banners_, [](const Banner& b) { return b.life.expired(); });
  // The object behind life identifies a banner: a repeated call rewrites its entry and keeps its
  // place in the order visibleBanner searches.
  const auto key = life.lock();
  for (Banner& b : banners_) {
    if (b.life.lock() == key) {
      b.network = std::move(network);
      b.adUnit = std::move(adUnit);
      b.loaded = loaded;
      b.visible = visible;
      b.tapped = std::move(tapped);
      return;
    }
  }
  banners_.push_back(Banner{std::move(life), std::move(network), std::move(adUnit), loaded, visible, std::move(tapped)});
}

const AdScreen::Banner* AdScreen::visibleBanner() const {
  for (const Banner& b : banners_) {
    if (!b.life.expired() && b.loaded && b.visible) return &b;
  }
  return nullptr;
}

}  // namespace ads::clients
