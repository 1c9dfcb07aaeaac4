#pragma once
// What a plant model asks its program to send: an input item and its new caption, in order.

#include <string>

namespace korvel::simuladores {

struct Envio {
    std::string item;
    std::string texto;
    bool operator==(const Envio&) const = default;
};

} // namespace korvel::simuladores
