#pragma once
// Where the lobby gets the table screen from: the table session host's controller factory, the
// VIP table controller (which builds the whole table screen).

#include "table/BacVIPGameAppMain.h"

namespace lobby {

table::BacVIPGameAppMain::ControllerFactory tableControllerFactory();

}  // namespace lobby
