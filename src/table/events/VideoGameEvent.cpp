#include "table/events/VideoGameEvent.h"
