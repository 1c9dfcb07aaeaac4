#pragma once
// A serial port and a clock for tests of the link core: the test moves the clock, scripts what the
// controller sends and when, and reads back every write.

#include "ide/link/porta_serial.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvel::teste {

class RelogioFalso : public link::Relogio {
public:
    std::int64_t agora_ms() const override { return agora_; }
    void avanca(std::int64_t ms) { agora_ += ms; }

private:
    std::int64_t agora_ = 1000;
};

class PortaFalsa : public link::SerialTransport {
public:
    explicit PortaFalsa(const RelogioFalso& relogio) : relogio_(relogio) {}

    void define_nome(const std::string& nome) override { nome_ = nome; }
    std::string nome() const override { return nome_; }
    void abre() override {
        ++aberturas;
        if (falha_abertura) throw link::ErroPorta(link::ErroPorta::Tipo::nao_abriu, "porta ausente");
        aberta_ = true;
    }
    void fecha() override { aberta_ = false; }
    bool aberta() const override { return aberta_; }
    void purga() override { entrada_.clear(); }
    void escreve(std::string_view bytes) override {
        if (!aberta_) throw link::ErroPorta(link::ErroPorta::Tipo::fechada, "porta fechada");
        if (perdida) throw link::ErroPorta(link::ErroPorta::Tipo::perdida, "porta perdida");
        escritas.emplace_back(bytes);
        enviado.append(bytes);
    }
    std::string le() override { return std::exchange(entrada_, {}); }

    // Bytes that arrive now.
    void chega(std::string_view bytes) {
        entrada_.append(bytes);
        if (ao_receber) ao_receber();
    }
    // Bytes that arrive `atraso_ms` from now, delivered by entrega().
    void chega_em(std::int64_t atraso_ms, std::string bytes) {
        agenda_.emplace(relogio_.agora_ms() + atraso_ms, std::move(bytes));
    }
    // Delivers what is due on the clock.
    void entrega() {
        while (!agenda_.empty() && agenda_.begin()->first <= relogio_.agora_ms()) {
            std::string b = std::move(agenda_.begin()->second);
            agenda_.erase(agenda_.begin());
            chega(b);
        }
    }

    std::vector<std::string> escritas;
    std::string enviado;
    bool falha_abertura = false;
    bool perdida = false;
    int aberturas = 0;

private:
    const RelogioFalso& relogio_;
    std::string nome_ = "ttyS0";
    bool aberta_ = false;
    std::string entrada_;
    std::multimap<std::int64_t, std::string> agenda_;
};

} // namespace korvel::teste
