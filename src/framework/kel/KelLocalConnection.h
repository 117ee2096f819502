#pragma once
// The facade's local channel object lives with the channel code.
#include "framework/kel/channel/KelLocalConnection.h"
