#pragma once
// Text that reaches generated C as a string literal.

#include <string>
#include <string_view>

namespace korvel {

// A text as the body of a C string literal: quotes, backslashes and control characters escaped.
std::string literal_c(std::string_view texto);

} // namespace korvel
