/*
 * Makes an empty sprite that starts out named, hidden and fully transparent.
 */
#include "framework/kel/panels/HelpMov.h"

namespace framework {

std::shared_ptr<HelpMov> HelpMov::create(Panels&) {
  auto h = std::make_shared<HelpMov>();
  h->setName("HelpMov");
  h->setVisible(false);
  h->setAlpha(0);
  return h;
}

}  // namespace framework
