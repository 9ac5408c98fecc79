/*
 * Keeps two video placements filled without help from the caller. initialize starts both loads, a
 * no-fill starts another, and the end of a shown ad reloads its placement. show uses up the ready
 * flag and passes the screen's outcome on as a ShowResult.
 */
#include "ads/clients/vidra_client.h"

namespace ads::clients {

void VidraClient::initialize(const std::string& gameId) {
  ++initializeCount_;
  // The call is counted even when ignored, and the first accepted game id stays. On an unsupported
  // device nothing loads, so isReady stays false.
  if (!supported_ || initialized_) return;
  initialized_ = true;
  gameId_ = gameId;
  load(kVideo);
  load(kRewardedVideo);
}

void VidraClient::load(const std::string& placement) {
  Placement& p = placements_[placement];
  if (p.ready || p.loading) return;
  p.loading = true;
  std::weak_ptr<char> life = life_;
  network_->startLoad(life, [this, placement](bool filled, const std::string&) {
    Placement& q = placements_[placement];
    // Cleared before the retry, which load would otherwise refuse. The retry is answered on a
    // later frame at the earliest, so repeated no-fills cannot loop within one.
    q.loading = false;
    q.ready = filled;
    // A placement that found nothing tries again on its own, as the network's client does.
    if (!filled) load(placement);
  });
}

bool VidraClient::isReady(const std::string& placement) const {
  auto it = placements_.find(placement);
  return initialized_ && it != placements_.end() && it->second.ready;
}

void VidraClient::show(const std::string& placement) { show(placement, nullptr); }

void VidraClient::show(const std::string& placement, std::function<void(ShowResult)> resultCallback) {
  if (!isReady(placement)) {
    // Runs before show returns, unlike the result of a presented ad, which arrives when that ad
    // closes.
    if (resultCallback) resultCallback(ShowResult::Failed);
    return;
  }
  placements_[placement].ready = false;
  const AdKind kind = placement == kRewardedVideo ? AdKind::RewardedVideo : AdKind::Video;
  std::weak_ptr<char> life = life_;
  screen_->present(ShownAd{"Vidra", kind, "Vidra " + placement, 0.0,
                           [this, life, placement, cb = std::move(resultCallback)](AdOutcome outcome) {
                             if (life.expired()) return;
                             // Reloads whatever the outcome and even without a callback. The
                             // placement is loading, not ready, when cb runs, so showing it again
                             // from there reports Failed.
                             load(placement);
                             if (!cb) return;
                             switch (outcome) {
                               case AdOutcome::Finished: cb(ShowResult::Finished); break;
                               case AdOutcome::Skipped: cb(ShowResult::Skipped); break;
                               case AdOutcome::Failed:
                               case AdOutcome::ActivityDestroyed: cb(ShowResult::Failed); break;
                             }
                           }});
}

}  // namespace ads::clients
