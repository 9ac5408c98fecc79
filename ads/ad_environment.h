#pragma once
// What the ad layer needs from the device and the settings: build type, identity, the store
// and more-games hosts, the screen-sleep switch, the browser and today's year. Read from the
// world's AppServices and Settings; a bare world (tests) gets the built-in defaults.

#include <functional>
#include <string>

namespace engine {
class World;
}

namespace ads {

namespace clients {
class AdClientHub;
}

/// The world's simulated ad networks. A world that has none yet gets them with the fill rates,
/// latencies and seed of the run's settings (built-in values in a bare world); a headless run
/// closes full-screen ads by itself, a windowed one waits for the player's close. Adding them
/// adds a system, so the first call must not come from inside a system's hook (TellarSdk makes
/// it at wake).
clients::AdClientHub& adClients(engine::World& world);

/// A development build asks for the networks' test ad units.
bool isDevelopmentBuild(engine::World& world);
std::string bundleId(engine::World& world);
std::string productName(engine::World& world);
/// A declared string or URL setting, or `fallback` when the world has no settings or the key
/// is not declared.
std::string settingText(engine::World& world, const char* key, const std::string& fallback);
/// A declared number setting, or `fallback` when the world has no settings or the key is not
/// declared as a number.
double settingNumber(engine::World& world, const char* key, double fallback);
/// Keeps the display on while the game runs.
void keepScreenOn(engine::World& world);
/// Opens an http or https page in the system browser; anything else is refused and logged.
bool openPage(engine::World& world, const std::string& url);
/// The current calendar year from today's local date.
int currentYear();
/// Tests fix the year; an empty function goes back to the clock.
void setYearSourceForTests(std::function<int()> source);
/// A number the way the ad logs print it: shortest decimal form (1 is "1", 2.5 is "2.5").
std::string shortestDecimal(double value);

}  // namespace ads
