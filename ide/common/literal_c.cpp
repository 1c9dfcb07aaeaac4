#include "ide/common/literal_c.h"

namespace korvel {

std::string literal_c(std::string_view texto) {
    std::string s;
    for (unsigned char ch : texto) {
        if (ch == '"' || ch == '\\') {
            s += '\\';
            s += static_cast<char>(ch);
        } else if (ch < 0x20 || ch == 0x7f) {
            // Octal, three digits, so a following digit cannot extend it.
            s += '\\';
            s += static_cast<char>('0' + ((ch >> 6) & 7));
            s += static_cast<char>('0' + ((ch >> 3) & 7));
            s += static_cast<char>('0' + (ch & 7));
        } else if (ch == '?') {
            s += "\\?"; // no trigraphs
        } else {
            s += static_cast<char>(ch);
        }
    }
    return s;
}

} // namespace korvel
