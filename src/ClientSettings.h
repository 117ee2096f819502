#pragma once
// Every setting the client reads, on its command line or in the file that --settings names: the
// one list that the parser checks against, that --help prints and that the README's table shows.
// A setting read anywhere in the client is listed here, or a player could not give it.

#include "platform/core/Settings.h"

namespace vipbac {

platform::core::SettingTable clientSettings();

}  // namespace vipbac
