/*
 * Passes on the live controller factory of the table session host unchanged.
 */
#include "lobby/TableController.h"

namespace lobby {

table::BacVIPGameAppMain::ControllerFactory tableControllerFactory() { return table::BacVIPGameAppMain::liveController(); }

}  // namespace lobby
