#pragma once
// The bridge's server as Korvel1 runs it, for the benchmarks that drive it in this process.

#include "ponte/qt/servidor.h"

#include <QCoreApplication>

#include <memory>
#include <string>

namespace korvel::bench {

// The one Qt application of the benchmark program, made at its first use.
inline void garante_aplicacao(const char* programa) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programa), nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

// Korvel1's service and topic with its "enviadde" item, listening in `pasta`; null when it did not start.
inline std::unique_ptr<ponte::Servidor> inicia_servidor_korvel(const std::string& pasta) {
    auto s = std::make_unique<ponte::Servidor>("Korvel1", "Editor LADDER >>> KORVEL1",
                                               ponte::OpcoesServidor{pasta});
    s->cria_item("enviadde");
    if (s->inicia()) return nullptr;
    return s;
}

} // namespace korvel::bench
