// Fixture: a compiler header that reaches into the link.
#include "ide/link/download_serial.h"
