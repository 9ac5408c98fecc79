/*
 * Keeps one ad component alive for the process and turns placement numbers into ads. Initialising
 * copies the scene settings into working fields and starts the banner plus the networks named in
 * placements. ShowSequence then picks the network whose turn it is, showAdNetwork routes to that
 * network's show method, and a false answer leads to ShowFailover. Several show methods also
 * request the next ad, so loading code runs again long after initialisation. Callbacks that touch
 * the component test a weak reference first, because it may be gone when they arrive.
 */
#include "ads/tellar_sdk.h"

#include "ads/ad_environment.h"
#include "ads/clients/ad_client_hub.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace ads {

namespace {
// One reference serves the whole process, not one per world. As a local static it is built on
// first use, and it reads as empty once its component is destroyed.
engine::Ref<TellarSdk>& kept() {
  static engine::Ref<TellarSdk> instance;
  return instance;
}
clients::AdClientHub& hubOf(TellarSdk& sdk) { return adClients(sdk.world()); }
}  // namespace

// The copy constructor below names the settings one by one: a setting added to the class but not
// to that list would come out of a copy with its default value.
TellarSdk::TellarSdk() : adMob(std::make_unique<AdMob>(*this)) {}

// A copy (an instantiated template) takes the settings and starts with fresh working state.
TellarSdk::TellarSdk(const TellarSdk& other)
    : engine::Behaviour(other),
      adSequences(other.adSequences),
      GPMoreFunURL(other.GPMoreFunURL),
      GPAdmobBannerID(other.GPAdmobBannerID),
      GPAdmobInterstitialID(other.GPAdmobInterstitialID),
      GPAdmobRewardedID(other.GPAdmobRewardedID),
      GPFacebookID(other.GPFacebookID),
      GPVidraAdsID(other.GPVidraAdsID),
      GPStartAppID(other.GPStartAppID),
      GPApplovinSdkKey(other.GPApplovinSdkKey),
      adMob(std::make_unique<AdMob>(*this)),
      rewardAmount(other.rewardAmount) {}

TellarSdk::~TellarSdk() = default;

// --- the instance ------------------------------------------------------------------------

TellarSdk* TellarSdk::Instance() { return kept().get(); }

// A component found here is recorded before it wakes, so its later awake recognises itself as the
// instance. initialize is called every time and returns at once after the first run.
TellarSdk* TellarSdk::Instance(engine::World& world) {
  if (!kept()) {
    if (TellarSdk* found = world.findObjectOfType<TellarSdk>()) {
      kept() = found;
      found->keepAcrossScenes();
    }
  }
  TellarSdk* sdk = kept().get();
  if (sdk) sdk->initialize();
  return sdk;
}

void TellarSdk::keepAcrossScenes() { world().dontDestroyOnLoad(gameObject()); }

void TellarSdk::awake() {
  // The world's ad networks and analytics join the frame now, at a safe moment, rather than
  // on first use from inside some system's walk (a button press in the UI pass).
  adClients(world());
  Analytics::of(world());
  keepScreenOn(world());
  bundleIdentifier = bundleId(world());
  ProductName = productName(world());
  BundleID = bundleIdentifier;
  // Three cases meet here: no instance yet, so this one takes over; this one is already the
  // instance through Instance(world), so nothing is left to do; or another holds the place and
  // this object goes.
  if (!kept()) {
    kept() = this;
    initialize();
    keepAcrossScenes();
  } else if (kept().get() != this) {
    world().destroy(gameObject());
  }
}

// The reference is cleared only by its owner: a duplicate destroyed by awake also passes through
// here and must leave the surviving instance registered.
void TellarSdk::onDestroy() {
  if (interstitialAd) interstitialAd->dispose();
  interstitialAd.reset();
  engine::Log::info("InterstitialAdTest was destroyed!");
  if (kept().get() == this) kept() = nullptr;
}

// --- initialisation ----------------------------------------------------------------------

void TellarSdk::initialize() {
  // Both awake and Instance(world) lead here, in either order, so the flag lets the setup run once
  // per component.
  if (initialized) return;
  store = "google";
  moreFunURL = GPMoreFunURL;
  // A path names a page on the more-games host; a full URL is taken as it is.
  if (!moreFunURL.empty() && moreFunURL.front() == '/') {
    moreFunURL = settingText(world(), "hosts.more_games", "https://rebuildcity.example") + moreFunURL;
  }
  admobBannerID = GPAdmobBannerID;
  admobInterstitialID = GPAdmobInterstitialID;
  admobRewardedID = GPAdmobRewardedID;
  facebookID = GPFacebookID;
  vidraAdsID = GPVidraAdsID;
  // The SDK key is a credential: it lives in the settings, not in scene files.
  applovinSdkKey = settingText(world(), "ads.applovin_sdk_key", "");
  if (applovinSdkKey.empty()) applovinSdkKey = GPApplovinSdkKey;

  // The banner is requested whatever the placements say. The loop may meet the same network
  // several times, in a list or as a fail-over, which is why the AdMob and Vidra starters check
  // for earlier work.
  initializeAdmobBanner();
  for (const AdSequence& seq : adSequences) {
    for (AdNetwork network : seq.adSequence) initAdNetwork(network);
    initAdNetwork(seq.failOver);
  }
  initialized = true;
}

void TellarSdk::initAdNetwork(AdNetwork network) {
  switch (network) {
    case AdNetwork::VidraInterstitial: initializeVidraAds(); break;
    case AdNetwork::RewardedVideo: initializeAdmobRewardedVideo(); break;
    case AdNetwork::AdmobInterstitial: initializeAdmobInterstitial(); break;
    case AdNetwork::ApplovinInterstitial: initializeApplovin(); break;
    case AdNetwork::FacebookInterstitial: RequestFbInterstitial(); break;
    default: break;  // not a network of ours
  }
}

void TellarSdk::initializeAdmobBanner() {
  if (initAdmobBanner) return;
  initAdmobBanner = true;
  adMob->RequestBanner(admobBannerID, clients::AdSize::SmartBanner, clients::AdPosition::Top);
}

void TellarSdk::initializeAdmobInterstitial() {
  // Guards only this first load. Later loads come from ShowAdmobInterstitial, which asks AdMob
  // directly and so is not stopped by the flag.
  if (initAdmobInterstitial) return;
  initAdmobInterstitial = true;
  adMob->RequestInterstitial(admobInterstitialID);
}

void TellarSdk::initializeAdmobRewardedVideo() {
  if (initAdmobRewarded) return;
  initAdmobRewarded = true;
  adMob->RequestRewardBasedVideo(admobRewardedID);
}

void TellarSdk::initializeVidraAds() {
  clients::VidraClient& vidra = hubOf(*this).vidra();
  // The client comes from the world's hub and not from this component, so its own state, not a
  // flag here, tells whether it was started.
  if (vidra.isSupported() && !vidra.isInitialized()) vidra.initialize(vidraAdsID);
}

void TellarSdk::initializeApplovin() {
  clients::AppLovinClient& applovin = hubOf(*this).applovin();
  applovin.setSdkKey(applovinSdkKey);
  applovin.initialize();
}

void TellarSdk::RequestFbInterstitial() {
  interstitialAd = hubOf(*this).audience().createInterstitial(facebookID);
  interstitialAd->registerForImpressionTracking(gameObject().name());
  // Each callback acts for the ad that raised it: an ad still on screen when its successor was
  // requested must not dispose of the successor when it closes.
  engine::Ref<TellarSdk> self(this);
  // The close callback is stored in the ad itself; a shared pointer captured there would make the
  // ad keep itself alive, hence the weak one.
  std::weak_ptr<clients::AudienceInterstitial> ad = interstitialAd;
  interstitialAd->interstitialAdDidLoad = [self] {
    if (!self) return;
    engine::Log::info("Interstitial ad loaded.");
    self->isLoaded = true;
    self->didClose = false;
  };
  interstitialAd->interstitialAdDidFailWithError = [](const std::string& error) {
    engine::Log::info("Interstitial ad failed to load with error: " + error);
  };
  interstitialAd->interstitialAdWillLogImpression = [] { engine::Log::info("Interstitial ad logged impression."); };
  interstitialAd->interstitialAdDidClick = [] { engine::Log::info("Interstitial ad clicked."); };
  interstitialAd->interstitialAdDidClose = [self, ad] {
    if (!self) return;
    engine::Log::info("Interstitial ad did close.");
    self->didClose = true;
    if (auto closed = ad.lock()) closed->dispose();
  };
  interstitialAd->interstitialAdActivityDestroyed = [self] {
    if (!self || self->didClose) return;
    engine::Log::info("Interstitial activity destroyed without being closed first.");
    engine::Log::info("Game should resume.");
  };
  interstitialAd->loadAd();
}

// --- placements --------------------------------------------------------------------------

void TellarSdk::ShowSequence(std::int32_t sequenceId) {
  // Placement numbers are 0 or greater; anything beyond the configured placements is ignored.
  if (sequenceId < 0 || sequenceId > static_cast<std::int32_t>(adSequences.size()) - 1) return;
  AdSequence& seq = adSequences[static_cast<std::size_t>(sequenceId)];
  const auto length = static_cast<std::int32_t>(seq.adSequence.size());
  if (length == 0) return;  // a placement without networks shows nothing
  // A cursor set out of range in scene data starts over inside the list.
  if (seq.count < 0 || seq.count >= length) seq.count = ((seq.count % length) + length) % length;
  // The wrap above turns -1 in a list of three into 2, and 7 into 1. Length is added because the
  // C++ remainder of a negative number can be negative.
  const AdNetwork current = seq.adSequence[static_cast<std::size_t>(seq.count)];
  // Leaving before the cursor moves means the skipped request costs no turn: the next one still
  // gets the network the cursor points at.
  if (seq.skipFirst && seq.IsFirst()) return;
  // A player's build may space placements out: one that comes too soon after the last ad a
  // placement put up shows nothing and leaves its turn where it is. 0 keeps every placement.
  clients::AdScreen& screen = hubOf(*this).screen();
  // With 30 seconds set and the last ad at 100, a request at 120 is dropped and one at 130 goes
  // ahead, since 30 is not below 30.
  const double minInterval = settingNumber(world(), "ads.min_interval_seconds", 0.0);
  if (minInterval > 0.0 && lastPlacementAdAt_ >= 0.0 && screen.now() - lastPlacementAdAt_ < minInterval) return;
  // Moving on before the attempt means a network with nothing to show uses up its turn all the
  // same. In a list of three the cursor runs 0, 1, 2, 0.
  seq.count = (seq.count + 1) % length;
  engine::Log::info(std::to_string(seq.count));
  engine::Log::info(adNetworkName(current));
  const AdNetwork failOver = seq.failOver;
  // The interval is timed by what the screen presented, not by return values: an unknown network
  // answers true without showing anything, and such a request must not start the waiting time.
  const int presentedBefore = screen.presentedCount();
  if (!showAdNetwork(current)) ShowFailover(current, failOver);
  if (screen.presentedCount() != presentedBefore) lastPlacementAdAt_ = screen.now();
}

bool TellarSdk::showAdNetwork(AdNetwork network) {
  switch (network) {
    case AdNetwork::VidraInterstitial: return ShowVidraAd();
    case AdNetwork::RewardedVideo: return ShowRewardedVideo();
    case AdNetwork::AdmobInterstitial: return ShowAdmobInterstitial();
    case AdNetwork::ApplovinInterstitial: return ShowApplovin();
    case AdNetwork::FacebookInterstitial: return ShowFBInterstitial();
    default: return true;  // unknown: counts as shown, so no fail-over
  }
}

void TellarSdk::ShowFailover(AdNetwork current, AdNetwork failOver) {
  engine::Log::info("Failed: " + adNetworkName(current));
  if (failOver == current) return;
  const bool r = showAdNetwork(failOver);
  engine::Log::info(std::string("fail over result ") + (r ? "True" : "False"));
  if (!r) showAdNetwork(failOver);
}

bool TellarSdk::ShowVidraAd() {
  clients::VidraClient& vidra = hubOf(*this).vidra();
  if (!vidra.isReady(clients::VidraClient::kVideo)) return false;
  vidra.show(clients::VidraClient::kVideo);
  return true;
}

bool TellarSdk::ShowAdmobInterstitial() {
  const bool r = adMob->ShowInterstitial();
  adMob->RequestInterstitial(admobInterstitialID);  // the next one, whatever happened
  return r;
}

bool TellarSdk::ShowApplovin() {
  clients::AppLovinClient& applovin = hubOf(*this).applovin();
  // Nothing is awaited: if no ad is ready by the next check, the method answers false, and the
  // last request prepares a later call.
  applovin.preloadInterstitial();
  bool r = false;
  if (applovin.hasPreloadedInterstitial()) {
    applovin.showInterstitial();
    r = true;
  }
  applovin.preloadInterstitial();
  return r;
}

bool TellarSdk::ShowFBInterstitial() {
  bool r = false;
  if (isLoaded && interstitialAd) {
    interstitialAd->show();
    // Cleared at once so that the same ad is not shown twice; a load callback sets it again.
    isLoaded = false;
    r = true;
  }
  // The request goes by name, the one registerType gives the method, five seconds from now. It is
  // made whether or not an ad was shown, so a failed load also gets another try.
  invoke("RequestFbInterstitial", 5.0);
  return r;
}

bool TellarSdk::ShowRewardedVideo() {
  // AdMob has precedence, and Vidra steps in only when AdMob has nothing loaded. On either path
  // true means that the ad was started, not that a reward was earned.
  if (adMob->rewardBasedVideo && adMob->rewardBasedVideo->isLoaded()) {
    adMob->rewardBasedVideo->show();  // the reward comes through the rewarded handler
    return true;
  }
  clients::VidraClient& vidra = hubOf(*this).vidra();
  if (vidra.isReady(clients::VidraClient::kRewardedVideo)) {
    engine::Ref<TellarSdk> self(this);
    vidra.show(clients::VidraClient::kRewardedVideo, [self](clients::ShowResult result) {
      if (self) self->HandleShowResult(result);
    });
    return true;
  }
  adMob->RequestRewardBasedVideo(admobRewardedID);
  ShowApplovin();
  return false;
}

// --- banner, splash, rewards -------------------------------------------------------------

void TellarSdk::ShowBanner() {
  if (adMob && adMob->bannerView) adMob->bannerView->show();
}

void TellarSdk::HideBanner() {
  if (adMob && adMob->bannerView) adMob->bannerView->hide();
}

void TellarSdk::ShowSplashAd() {
  clients::StartAppClient& startapp = hubOf(*this).startapp();
  // The client initialises itself on first use with the application id of the live instance.
  // A failed initialisation is not retried: this runs on every GUI pass of the menu.
  if (!startapp.isInitialized() && !startappTried_) {
    startappTried_ = true;
    TellarSdk* sdk = Instance(world());
    std::string error;
    if (!startapp.initialize(sdk ? sdk->GPStartAppID : std::string(), true, error)) {
      engine::Log::error("StartApp: " + error);
    }
  }
  startapp.showSplash();
}

bool TellarSdk::isRewardedAvailable() {
  // Asks the same two sources as ShowRewardedVideo, in the same order. The AppLovin ad that method
  // falls back on brings no reward and is left out here.
  if (adMob->rewardBasedVideo && adMob->rewardBasedVideo->isLoaded()) return true;
  return hubOf(*this).vidra().isReady(clients::VidraClient::kRewardedVideo);
}

void TellarSdk::HandleShowResult(clients::ShowResult result) {
  switch (result) {
    case clients::ShowResult::Failed: engine::Log::error("The ad failed to be shown."); break;
    case clients::ShowResult::Skipped: engine::Log::info("The ad was skipped before reaching the end."); break;
    case clients::ShowResult::Finished:
      engine::Log::info("The ad was successfully shown.");
      // Only a finished video pays; Failed and Skipped leave the count as it is.
      GiveRewardToUser();
      break;
  }
}

void TellarSdk::GiveRewardToUser() {
  reward += 1;
  if (rewardAmount) rewardAmount->text = "Reward Amount: " + std::to_string(reward);
}

// --- pages and analytics -----------------------------------------------------------------

void TellarSdk::MoreFun() { openPage(world(), moreFunURL); }

std::string TellarSdk::rateUsUrl() {
  return settingText(world(), "hosts.store", "https://play.google.com") + "/store/apps/details?id=" + bundleId(world());
}

void TellarSdk::RateUs() { openPage(world(), rateUsUrl()); }

void TellarSdk::LogScreen(std::string title) { Analytics::of(world()).customEvent(title); }

void TellarSdk::SetGenderAge(AnalyticsGender gender, std::int32_t age) {
  Analytics& analytics = Analytics::of(world());
  analytics.setUserGender(gender);
  const int birthYear = currentYear() - age;
  analytics.setUserBirthYear(birthYear);
  engine::Log::info("Gender set : " + std::string(analyticsGenderName(gender)) + " Birth year: " + std::to_string(birthYear));
}

// --- registration ------------------------------------------------------------------------

void TellarSdk::registerType(engine::TypeRegistry& registry) {
  // These strings are the names by which fields and methods are looked up; "RequestFbInterstitial"
  // has to stay listed for the delayed call in ShowFBInterstitial.
  registry.add<TellarSdk>("TellarSdk")
      .field("adSequences", &TellarSdk::adSequences)
      .field("GPMoreFunURL", &TellarSdk::GPMoreFunURL)
      .field("GPAdmobBannerID", &TellarSdk::GPAdmobBannerID)
      .field("GPAdmobInterstitialID", &TellarSdk::GPAdmobInterstitialID)
      .field("GPAdmobRewardedID", &TellarSdk::GPAdmobRewardedID)
      .field("GPFacebookID", &TellarSdk::GPFacebookID)
      .field("GPVidraAdsID", &TellarSdk::GPVidraAdsID)
      .field("GPStartAppID", &TellarSdk::GPStartAppID)
      .field("GPApplovinSdkKey", &TellarSdk::GPApplovinSdkKey)
      .field("rewardAmount", &TellarSdk::rewardAmount)
      .method("ShowSequence", &TellarSdk::ShowSequence)
      .method("ShowBanner", &TellarSdk::ShowBanner)
      .method("HideBanner", &TellarSdk::HideBanner)
      .method("ShowSplashAd", &TellarSdk::ShowSplashAd)
      .method("MoreFun", &TellarSdk::MoreFun)
      .method("RateUs", &TellarSdk::RateUs)
      .method("LogScreen", &TellarSdk::LogScreen)
      .method("RequestFbInterstitial", &TellarSdk::RequestFbInterstitial)
      .method("GiveRewardToUser", &TellarSdk::GiveRewardToUser)
      .executionOrder(-200);
}

}  // namespace ads
