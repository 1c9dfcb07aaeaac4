#pragma once
// The MODBUS settings (TForm11): reading and writing the controller's configuration cells 28 (MODBUS
// on/off) and 29 (its slave address), with the window's three one-shot timers as deadlines on the
// clock, and the Modbus RTU broadcast frame that switches MODBUS with register 0x0095.
//
// A cell reply counts only while a read of this window is outstanding (Enlace::modos.consulta_modbus);
// the address is checked (0..255) before anything is sent. A button holds the port from its click
// until its read ends or its port closes; while another road holds it, or while the mark of a write
// in progress is set (asked before every command, the timers' follow-ups too), the buttons are
// refused.

#include "ide/common/mensagem.h"
#include "ide/link/enlace.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::link {

inline constexpr const char* texto_modbus_ativado = "MODBUS ATIVADO";
inline constexpr const char* texto_modbus_desativado = "MODBUS DESATIVADO";
inline constexpr const char* texto_modbus_sem_controlador = "Controlador não Conectado";
inline constexpr const char* texto_endereco_invalido =
    "Endereço MODBUS inválido!\rDigite um número inteiro de 0 a 255.";

inline constexpr int timer1_modbus_ms = 2000;   // re-read the state after a switch
inline constexpr int timer2_modbus_ms = 2000;   // re-read the address after a write
inline constexpr int timer3_modbus_ms = 3000;   // give up waiting for the state
inline constexpr int espera_endereco_ms = 1000; // the address reply's time before the port closes

inline constexpr std::uint8_t celula_estado = 0x1C;   // cell 28
inline constexpr std::uint8_t celula_endereco = 0x1D; // cell 29

// CRC-16 of Modbus RTU (polynomial 0xA001 reflected, start 0xFFFF), sent low byte first.
std::uint16_t crc_modbus(std::string_view bytes);
// Broadcast "write register 0x0095 := v" with its CRC: 00 06 00 95 00 0v CRC.
std::string quadro_modbus(bool ligado);

// The window's address text as the byte to write, or nothing when it is not 0..255.
std::optional<std::uint8_t> endereco_modbus(std::string_view texto);

struct EfeitosModbus {
    std::vector<Mensagem> mensagens;
    bool rotulos = false; // Label1 / Label2 changed
};

class AjusteModbus {
public:
    explicit AjusteModbus(Enlace& enlace);

    // A cell reply changed a label (inside a parser run).
    std::function<void()> ao_mudar;

    EfeitosModbus Button1Click();                       // "Verificar Status - MODBUS"
    EfeitosModbus Button2Click();                       // "Ativa"
    EfeitosModbus Button3Click();                       // "Desativa"
    EfeitosModbus Button4Click();                       // "Ler Endereço"
    EfeitosModbus Button5Click(std::string_view edit1); // "Escrever Endereço"
    // Runs the timers that are due.
    EfeitosModbus tick();

    // A timer or a read is still pending.
    bool ocupado() const;
    const std::string& Label1() const { return label1_; }
    const std::string& Label2() const { return label2_; }

private:
    bool recusa(EfeitosModbus& e);
    // Empties the buffer, opens the port and writes the command and its CR; false on a port error.
    bool comando(std::string_view bytes, EfeitosModbus& e);
    void le_estado(EfeitosModbus& e);
    void le_endereco(EfeitosModbus& e);
    void encerra_leitura();
    std::int64_t agora() const { return enlace_.relogio().agora_ms(); }

    Enlace& enlace_;
    std::string label1_ = "?";
    std::string label2_ = "?";
    std::optional<std::int64_t> timer1_, timer2_, timer3_, fecha_endereco_;
};

} // namespace korvel::link
