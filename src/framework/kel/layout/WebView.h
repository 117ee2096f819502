#pragma once
// Web pages inside the program: a grey backdrop as large as the design with a close button at its
// top right, and the platform's web view below a strip kept free for that button (24 design
// units, 48 on a phone, where the button is drawn at scale 2). The page's view port follows the
// uniform fit of the design even where the layout stretches the backdrop.
//
// The backdrop shows only while the platform view draws the page inside it. A page that goes to
// the system browser (as every page does on a desktop) leaves the screen uncovered: an empty grey
// frame over the table would only hide it. When no browser can be started the player is told in
// one line of the alert box, and nothing blank stays up.
//
// It hides itself (backdrop hidden, the view blanked, its port empty) on "UnloadGame" on the
// facade's bus, when the device turns or has turned, and on its close button.
//
// Two-phase: the constructor stores nothing; build() waits for the first time on the stage to
// make the parts. Ownership: one instance, owned by the shell's root view; its listeners and the
// platform view go with it. Loop thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/device/InAppWebView.h"
#include "platform/display/DisplayObjectContainer.h"

namespace framework {

class WebView : public platform::display::Sprite {
 public:
  static constexpr std::uint32_t BACKDROP_COLOR = 0xCCCCCC;
  static constexpr const char* NO_BROWSER_TEXT = "无法开启浏览器 No web browser";

  WebView();
  ~WebView() override;

  static std::shared_ptr<WebView> create();
  void build();

  void show(const std::string& orientation, std::int32_t width, std::int32_t height, const std::string& url);
  void hide();

  // The strip above the page, in design units.
  std::int32_t btnKeepHeight() const { return btnKeepHeight_; }
  const std::shared_ptr<platform::display::Sprite>& backdrop() const { return backdrop_; }
  const std::shared_ptr<platform::display::Sprite>& closeButton() const { return closeButton_; }
  const platform::device::InAppWebView& webView() const { return webView_; }

 private:
  void makeParts();

  std::int32_t btnKeepHeight_ = 24;
  std::shared_ptr<platform::display::Sprite> backdrop_;
  std::shared_ptr<platform::display::Sprite> closeButton_;
  platform::device::InAppWebView webView_;
  platform::core::Subscription onStage_, turningSub_, turnedSub_, unloadSub_, closeSub_;
};

}  // namespace framework
