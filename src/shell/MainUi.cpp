/*
 * Builds the display tree once, back to front: the container with login view and game, then the
 * web view, then the cover, which therefore lies over both. Views are switched only inside the
 * container, so the web view and the cover keep their own visibility.
 */
#include "shell/MainUi.h"

#include "platform/art/ArtLibrary.h"

namespace shell {

namespace display = platform::display;

std::shared_ptr<MainUi> MainUi::create(std::shared_ptr<display::DisplayObject> game) {
  std::shared_ptr<MainUi> ui(new MainUi());
  ui->container = std::make_shared<display::Sprite>();
  ui->addChild(ui->container);
  ui->loginView = LoginView::create();
  ui->container->addChild(ui->loginView);
  if (!game) {
    auto& lib = platform::art::ArtLibrary::shared();
    if (lib.has("$EmptyGame")) game = lib.create("$EmptyGame");
    else game = std::make_shared<display::Sprite>();
  }
  ui->game = std::move(game);
  ui->game->setVisible(false);
  ui->container->addChild(ui->game);
  ui->webview = framework::WebView::create();
  ui->addChild(ui->webview);
  ui->cover = std::make_shared<display::Sprite>();
  ui->cover->graphics().beginFill(0x000000, 0.7);
  ui->cover->graphics().drawRect(0, 0, 2048, 2048);
  ui->cover->graphics().endFill();
  ui->cover->setVisible(false);
  ui->addChild(ui->cover);
  return ui;
}

void MainUi::setView(const display::DisplayObject* view) {
  // A view from outside is refused, because the loop below would find no match and hide every
  // child.
  if (!view || view->parent() != container.get()) return;
  for (int i = 0; i < container->numChildren(); ++i) {
    auto c = container->getChildAt(i);
    c->setVisible(c.get() == view);
  }
}

void MainUi::showCover(bool on) { cover->setVisible(on); }

}  // namespace shell
