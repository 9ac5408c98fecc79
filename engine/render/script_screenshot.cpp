/*
 * Adds the "screenshot" step to scripted runs: begin asks the world's render system for a picture,
 * and tick then watches its list of written files until the path turns up. begin has to run first,
 * since it sets the renderer pointer and the starting count that tick relies on. A failed step
 * ends like a finished one, by returning true, but with a message left in problem_.
 */
#include "engine/render/script_screenshot.h"

#include "engine/data/script_runner.h"
#include "engine/render/render_system.h"

#include <algorithm>
#include <memory>
#include <string>

namespace engine {
namespace {

class ScreenshotAction final : public ScriptAction {
 public:
  explicit ScreenshotAction(std::string path) : path_(std::move(path)) {}

  bool begin(World& world) override {
    renderer_ = world.get<RenderSystem>();
    if (!renderer_ || !renderer_->ok()) {
      problem_ = "screenshot " + path_ + ": this run draws no picture";
      return true;
    }
    // The same path may already have been written in this run, so tick looks for a higher count,
    // not mere presence: with one earlier entry already_ is 1, and only a second one finishes the
    // step.
    already_ = std::count(renderer_->writtenScreenshots().begin(), renderer_->writtenScreenshots().end(), path_);
    // Due at once: the next frame drawn is the one saved.
    renderer_->requestScreenshot(world.time().unscaledTime, path_);
    return false;
  }

  bool tick(World& /*world*/, double elapsed) override {
    const auto& written = renderer_->writtenScreenshots();
    if (std::count(written.begin(), written.end(), path_) > already_) return true;
    // A due picture is taken in the next frame drawn; one still missing later could not be written.
    constexpr double kGiveUp = 0.5;
    if (elapsed < kGiveUp) return false;
    problem_ = "screenshot " + path_ + ": not written (see the error above)";
    return true;
  }

 private:
  std::string path_;
  RenderSystem* renderer_ = nullptr;
  std::ptrdiff_t already_ = 0;
};

}  // namespace

void registerScreenshotAction() {
  registerScriptAction("screenshot", [](const ScriptActionEntry& entry, std::string& error) -> std::unique_ptr<ScriptAction> {
    const std::string path = entry.text("screenshot").value_or("");
    // The shortest name accepted has five characters, such as "a.png"; a bare ".png" is refused.
    if (path.size() < 5 || path.substr(path.size() - 4) != ".png") {
      error = "screenshot takes the file to write, FILE.png";
      return nullptr;
    }
    return std::make_unique<ScreenshotAction>(path);
  });
}

}  // namespace engine
