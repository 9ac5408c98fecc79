#pragma once
// What the simulated networks put on the screen: at most one full-screen ad at a time (further
// ones wait behind it) and the banner strips. A windowed run draws them (the ad overlay); a
// headless run closes each full-screen ad by itself after a few seconds; tests close them by
// hand with the outcome they want.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ads::clients {

enum class AdKind { Interstitial, Video, RewardedVideo, Splash };

/// How a full-screen ad ended.
enum class AdOutcome {
  Finished,           ///< watched to the end and closed
  Skipped,            ///< closed before the end
  Failed,             ///< could not play
  ActivityDestroyed,  ///< its screen went away without a close (app sent to the background)
};

struct ShownAd {
  std::string network;  ///< "AdMob", "Vidra", "AppLovin", "AudienceNetwork", "StartApp"
  AdKind kind = AdKind::Interstitial;
  std::string title;    ///< the text on the ad card
  double shownAt = 0.0; ///< real time it went on screen
  std::function<void(AdOutcome)> ended;
  std::function<void()> clicked;  ///< the player tapped the ad itself (optional)
};

class AdScreen {
 public:
  /// Puts an ad on screen (or in line behind the one showing). Returns at once.
  void present(ShownAd ad);
  /// The ad on screen, or nullptr.
  const ShownAd* showing() const { return queue_.empty() ? nullptr : &queue_.front(); }
  std::size_t queued() const { return queue_.size(); }
  /// Ends the ad on screen with this outcome; false if none is showing.
  bool close(AdOutcome outcome);
  /// The player taps the ad on screen (not its close button).
  void click();
  /// Headless runs: full-screen ads close as finished after this many seconds; below 0 never.
  void setAutoClose(double seconds) { autoClose_ = seconds; }
  double autoClose() const { return autoClose_; }
  void advance(double now);
  double now() const { return now_; }

  /// Banner strips, by id, with their visibility.
  struct Banner {
    std::weak_ptr<const void> life;
    std::string network;
    std::string adUnit;
    bool loaded = false;
    bool visible = false;
    std::function<void()> tapped;
  };
  void setBanner(std::weak_ptr<const void> life, std::string network, std::string adUnit, bool loaded, bool visible,
                 std::function<void()> tapped = {});
  /// The player taps the visible banner.
  void tapBanner();
  /// The first live banner that is loaded and visible, or nullptr.
  const Banner* visibleBanner() const;

  int presentedCount() const { return presented_; }

 private:
  std::deque<ShownAd> queue_;
  std::vector<Banner> banners_;
  double autoClose_ = 3.0;
  double now_ = 0.0;
  int presented_ = 0;
};

}  // namespace ads::clients
