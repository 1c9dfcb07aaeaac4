// Fixture: the bridge transport reaching into the IDE.
#include "ide/editor/programa.h"
