#include "framework/events/VideoGameEvent.h"
