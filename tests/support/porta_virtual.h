#pragma once
// A serial port whose far side is the virtual controller, in-process and on the fake clock: what is
// written reaches the controller at once, its replies arrive when their time comes (one millisecond
// after they leave), and a controller whose port went away makes writes fail and opens refuse.

#include "ide/link/porta_serial.h"
#include "tests/support/porta_falsa.h"
#include "tools/controlador_virtual/controlador_virtual.h"

#include <map>
#include <string>
#include <utility>

namespace korvel::teste {

class PortaVirtual : public link::SerialTransport {
public:
    PortaVirtual(const RelogioFalso& relogio, ferramentas::ControladorVirtual& cv)
        : relogio_(relogio), cv_(cv) {}

    void define_nome(const std::string& nome) override { nome_ = nome; }
    std::string nome() const override { return nome_; }
    void abre() override {
        if (aberta_) return;
        if (!cv_.porta_presente()) throw link::ErroPorta(link::ErroPorta::Tipo::nao_abriu, "porta ausente");
        aberta_ = true;
        perdida_ = false;
    }
    void fecha() override { aberta_ = false; }
    bool aberta() const override { return aberta_; }
    void purga() override { entrada_.clear(); }
    void escreve(std::string_view bytes) override {
        if (!aberta_) throw link::ErroPorta(link::ErroPorta::Tipo::fechada, "porta fechada");
        if (perdida_) throw link::ErroPorta(link::ErroPorta::Tipo::perdida, "porta perdida");
        escritas.emplace_back(bytes);
        linha.push_back({relogio_.agora_ms(), false, std::string(bytes)});
        cv_.recebe(bytes, agora_us());
        coleta();
    }
    std::string le() override { return std::exchange(entrada_, {}); }

    // Runs the controller's clock and delivers the replies that are due.
    void entrega() {
        cv_.tempo(agora_us());
        coleta();
        while (!agenda_.empty() && agenda_.begin()->first <= relogio_.agora_ms()) {
            const std::string b = std::move(agenda_.begin()->second);
            agenda_.erase(agenda_.begin());
            if (!aberta_ || perdida_) continue;
            entrada_ += b;
            linha.push_back({relogio_.agora_ms(), true, b});
            if (ao_receber) ao_receber();
        }
    }

    std::vector<std::string> escritas;
    // Everything that crossed the line, in order: each write and each delivery, with its time.
    struct Passagem {
        std::int64_t ms;
        bool chegada;
        std::string bytes;
    };
    std::vector<Passagem> linha;

private:
    ferramentas::Micros agora_us() const { return relogio_.agora_ms() * 1000; }
    void coleta() {
        for (const auto& a : cv_.retira_acoes()) {
            if (a.tipo == ferramentas::Acao::Tipo::envia)
                agenda_.emplace(a.quando / 1000 + 1, a.bytes);
            else if (a.tipo == ferramentas::Acao::Tipo::desconecta)
                perdida_ = true, agenda_.clear();
        }
    }

    const RelogioFalso& relogio_;
    ferramentas::ControladorVirtual& cv_;
    std::string nome_ = "ttyVC0";
    bool aberta_ = false;
    bool perdida_ = false;
    std::string entrada_;
    std::multimap<std::int64_t, std::string> agenda_;
};

} // namespace korvel::teste
