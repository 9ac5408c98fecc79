#pragma once
// The app's installer for the window and renderer (see engine/platform/app_context.h).

namespace engine {

struct AppContext;

/// Opens the window (settings window.width, window.height, window.fullscreen) and adds the
/// RenderSystem with the run's screenshot requests. Headless runs get no renderer unless they
/// ask for screenshots; then the frame is drawn offscreen (Mesa EGL) without a window. Returns
/// false (after logging) when a picture was asked for and no GL context could be made.
bool installRenderer(AppContext& context);

}  // namespace engine
