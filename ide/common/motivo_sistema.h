#pragma once
// Why the system refused a file or device operation, in the words the user reads everywhere else
// (the C library's own texts are English).

#include <string>

namespace korvel {

// The reason for an errno value, as a sentence: "Operação não permitida."
std::string motivo_sistema(int erro);

} // namespace korvel
