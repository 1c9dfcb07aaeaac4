// Fixture: the compiled program reaching up into the compiler.
#include "ide/compiler/driver.h"
