// The reply parser on arbitrary byte streams. The first byte sets the mode flags and the model; then
// 0xFE lets 20 ms pass (the settle run), 0xFD takes the next byte as new flags (switching debugging
// or the download on empties the buffer first, as those sequences do), and every other byte
// arrives from the controller, in bursts ended by those markers. The probe runs for real on a port
// that takes every write.

#include "ide/link/enlace.h"
#include "ide/link/sonda.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace korvel::link;

namespace {

class RelogioFuzz : public korvel::link::Relogio {
public:
    std::int64_t agora_ms() const override { return t; }
    std::int64_t t = 0;
};

class Porta : public SerialTransport {
public:
    void define_nome(const std::string&) override {}
    std::string nome() const override { return "ttyS0"; }
    void abre() override { aberta_ = true; }
    void fecha() override { aberta_ = false; }
    bool aberta() const override { return aberta_; }
    void purga() override {}
    void escreve(std::string_view) override {}
    std::string le() override { return {}; }

private:
    bool aberta_ = true;
};

// As the program does: debugging and the download empty the buffer before they switch their flag
// on, so a reply they act on is one that came after.
void modos(Enlace& e, std::uint8_t b) {
    if ((b & 8 && !e.modos.depuracao_ativa) || (b & 16 && !e.modos.gravando_serial)) e.esvazia_buffer();
    e.modos.testando_controlador = b & 1;
    e.modos.atualizando_firmware = b & 2;
    e.modos.aguarda_ack_boot = b & 4;
    e.modos.depuracao_ativa = b & 8;
    e.modos.gravando_serial = b & 16;
    e.modos.consulta_modbus = b & 32;
    e.grava_via_avrdude = b & 64;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    RelogioFuzz relogio;
    Porta porta;
    Enlace enlace(porta, relogio);
    int tipo = data[0] & 0x80 ? 33 : 5, compilado = 5;
    Sonda sonda(enlace, tipo, compilado);
    sonda.Button1Click();
    modos(enlace, data[0]);
    enlace.modelo_atual = [&] { return tipo; };
    std::size_t crs_download = 0, passos = 0;
    enlace.ramos.passo_download = [&] { ++passos; };
    enlace.ramos.depuracao = [](const std::string& r) {
        if (r.empty()) std::abort(); // only a text taken out of the buffer is a reply
    };
    enlace.ramos.modbus_endereco = [](const std::string& e) {
        if (e.find('\r') != std::string::npos) std::abort();
    };
    std::string rajada;
    auto entrega = [&] {
        if (enlace.modos.gravando_serial)
            for (char c : rajada)
                crs_download += c == '\r';
        enlace.acrescenta(rajada);
        rajada.clear();
    };
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0xFE) {
            entrega();
            relogio.t += 20;
            enlace.passo();
            sonda.TestaControladorTimer();
        } else if (data[i] == 0xFD && i + 1 < size) {
            entrega();
            modos(enlace, data[++i]);
        } else {
            rajada.push_back(static_cast<char>(data[i]));
        }
    }
    entrega();
    relogio.t += 20;
    enlace.passo();
    const int m = enlace.modelo_respondido;
    if (m != 0 && decodifica_codigo_modelo(std::to_string(100 + m).substr(1)) != m) std::abort();
    // A CR never steps the download twice, and a step needs a CR.
    if (passos > crs_download + 1) std::abort();
    return 0;
}
