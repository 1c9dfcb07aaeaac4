#pragma once
// Frames of the link between Korvel1 and its simulators (our stand-in for DDE conversations).
//
// A frame is a 4-byte big-endian body length followed by the body: one kind byte, one item-length
// byte, the item name and, for the kinds that carry one, a text filling the rest. Item names follow
// DDE's limit of 255 bytes and hold no zero byte; texts are plain bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::ponte {

enum class Tipo : std::uint8_t {
    conecta = 1,           // text: "service|topic"
    conexao_aceita = 2,    //
    conexao_recusada = 3,  // text: why
    advise = 4,            // item: hot link wanted
    advise_aceito = 5,     // item (the current text follows as `dados`)
    advise_recusado = 6,   // item, text: why
    unadvise = 7,          // item
    dados = 8,             // item, text: a hot link's new value
    poke = 9,              // item, text
    poke_aceito = 10,      // item
    poke_recusado = 11,    // item, text: why
    request = 12,          // item
    resposta = 13,         // item, text
    request_recusado = 14, // item, text: why
    fim = 15,              // clean end of the conversation, from either side
};

struct Mensagem {
    Tipo tipo = Tipo::fim;
    std::string item;
    std::string texto;
    bool operator==(const Mensagem&) const = default;
};

inline constexpr std::size_t tamanho_cabecalho = 4;
inline constexpr std::size_t tamanho_maximo_item = 255;
// Body cap: the longest text the simulation publishes is under 2 KB; this leaves room for any
// program of ours and still bounds what one peer can make the other hold.
inline constexpr std::size_t tamanho_maximo_quadro = 256 * 1024;

bool tipo_valido(std::uint8_t byte);
// An item name travels in a frame: 1..255 bytes, no zero byte.
bool nome_item_valido(std::string_view nome);
// Whether the kind names an item, and whether it may carry a text.
bool tem_item(Tipo t);
bool tem_texto(Tipo t);
const char* nome_tipo(Tipo t);

// Appends the frame of `m` to `saida`; false (and `saida` unchanged) when `m` breaks the rules
// above or its body would exceed `maximo`.
bool codifica_em(std::string& saida, const Mensagem& m, std::size_t maximo = tamanho_maximo_quadro);
std::optional<std::string> codifica(const Mensagem& m, std::size_t maximo = tamanho_maximo_quadro);

enum class ErroQuadro {
    nenhum,
    grande_demais,     // announced body length above the cap
    malformado,        // body too short, item length past the body, item or text where none belongs
    tipo_desconhecido, // kind byte outside the table
};
const char* descricao(ErroQuadro e);

// Takes bytes as they arrive, split anywhere, and gives back whole messages in order. After an
// error it stays failed: the peer is out of step and the connection is to be dropped.
class Decodificador {
public:
    explicit Decodificador(std::size_t maximo = tamanho_maximo_quadro) : maximo_(maximo) {}

    void alimenta(std::string_view bytes);
    // The next whole message; nullopt when more bytes are needed or after an error.
    std::optional<Mensagem> proxima();
    ErroQuadro erro() const { return erro_; }
    // Bytes received and not yet returned as a message.
    std::size_t pendentes() const { return buffer_.size() - inicio_; }

private:
    std::size_t maximo_;
    std::string buffer_;
    std::size_t inicio_ = 0;
    ErroQuadro erro_ = ErroQuadro::nenhum;
};

// What a client receives for an item: its text followed by CR LF.
std::string texto_para_cliente(std::string_view texto);
// An item's value: its text up to the first line break.
std::string_view primeira_linha(std::string_view texto);

// DDE names (service, topic, item) compare without regard to ASCII case.
bool mesmo_nome(std::string_view a, std::string_view b);
std::string chave_nome(std::string_view nome);

} // namespace korvel::ponte
