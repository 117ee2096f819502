#pragma once
// Where the lobby gets the table screen from: the table session host's model and controller
// factories. The VIP table controller plugs in here; until then the host runs the view-model
// base, which keeps the session and its notices but builds no table panels.

#include "table/BacVIPGameAppMain.h"

namespace lobby {

table::BacVIPGameAppMain::ControllerFactory tableControllerFactory();

}  // namespace lobby
