#pragma once
// Why the system refused an operation on a file, a device or a socket, in the words the user reads
// everywhere else (the C library's own texts are English).

#include <string>

namespace korvel {

// The reason for an errno value, as a sentence: "Operação não permitida."
std::string motivo_sistema(int erro);

} // namespace korvel
