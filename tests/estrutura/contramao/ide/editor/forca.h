// Fixture: an editor header that reaches into the simulation.
#include "ide/simulation/tabelas.h"
