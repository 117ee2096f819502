#include "lobby/TableController.h"

namespace lobby {

table::BacVIPGameAppMain::ControllerFactory tableControllerFactory() {
  return [] { return std::make_shared<table::BacViewModel>(); };
}

}  // namespace lobby
