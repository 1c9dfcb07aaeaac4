// Fixture: a compiler header that reaches up into the firmware folder generator.
#include "firmware/pastas.h"
