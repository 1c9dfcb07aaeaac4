// Fixture: the system's reasons reaching up into the bridge.
#include "ponte/local.h"
