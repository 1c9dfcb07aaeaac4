/*
 * Turns messages into length-prefixed frames and back, and holds the name helpers the bridge
 * shares. codifica_em checks the kind and the item and text rules through tipo_valido, tem_item
 * and tem_texto, then writes the header, kind byte, item length, item and text; codifica wraps it
 * in a fresh string. Decodificador keeps received bytes in buffer_, with inicio_ marking the first
 * unread byte: alimenta appends, and proxima takes off one frame at a time under the same field
 * rules, so both directions accept the same frames. Once erro_ is set, alimenta and proxima both
 * do nothing.
 */
#include "ponte/quadro.h"

#include <algorithm>

namespace korvel::ponte {

bool tipo_valido(std::uint8_t byte) {
    // Kinds are numbered 1..15 with no gaps, so one range test covers the whole table; 0 and
    // 16..255 are refused.
    return byte >= 1 && byte <= 15;
}

bool nome_item_valido(std::string_view nome) {
    // An empty name is refused too, since every kind that names an item needs a name.
    return !nome.empty() && nome.size() <= tamanho_maximo_item && nome.find('\0') == std::string_view::npos;
}

bool tem_item(Tipo t) {
    // Only these four connection-level kinds carry no item; every other value, including one
    // outside the enum, counts as naming an item.
    switch (t) {
    case Tipo::conecta:
    case Tipo::conexao_aceita:
    case Tipo::conexao_recusada:
    case Tipo::fim:
        return false;
    default:
        return true;
    }
}

bool tem_texto(Tipo t) {
    switch (t) {
    case Tipo::conecta:
    case Tipo::conexao_recusada:
    case Tipo::advise_recusado:
    case Tipo::dados:
    case Tipo::poke:
    case Tipo::poke_recusado:
    case Tipo::resposta:
    case Tipo::request_recusado:
        return true;
    default:
        return false;
    }
}

const char* nome_tipo(Tipo t) {
    switch (t) {
    case Tipo::conecta:
        return "conecta";
    case Tipo::conexao_aceita:
        return "conexao_aceita";
    case Tipo::conexao_recusada:
        return "conexao_recusada";
    case Tipo::advise:
        return "advise";
    case Tipo::advise_aceito:
        return "advise_aceito";
    case Tipo::advise_recusado:
        return "advise_recusado";
    case Tipo::unadvise:
        return "unadvise";
    case Tipo::dados:
        return "dados";
    case Tipo::poke:
        return "poke";
    case Tipo::poke_aceito:
        return "poke_aceito";
    case Tipo::poke_recusado:
        return "poke_recusado";
    case Tipo::request:
        return "request";
    case Tipo::resposta:
        return "resposta";
    case Tipo::request_recusado:
        return "request_recusado";
    case Tipo::fim:
        return "fim";
    }
    // Reached only for a value outside the enum, such as one cast from a raw byte.
    return "?";
}

const char* descricao(ErroQuadro e) {
    switch (e) {
    case ErroQuadro::nenhum:
        return "sem erro";
    case ErroQuadro::grande_demais:
        return "quadro maior que o limite";
    case ErroQuadro::malformado:
        return "quadro malformado";
    case ErroQuadro::tipo_desconhecido:
        return "tipo de quadro desconhecido";
    }
    return "?";
}

namespace {

// The rules shared by both directions: item present exactly where the kind names one, within
// DDE's length and without a zero byte; a text only where the kind carries one.
bool campos_validos(Tipo t, std::string_view item, std::string_view texto) {
    if (tem_item(t)) {
        if (!nome_item_valido(item)) return false;
    } else if (!item.empty()) {
        return false;
    }
    return tem_texto(t) || texto.empty();
}

} // namespace

bool codifica_em(std::string& saida, const Mensagem& m, std::size_t maximo) {
    // The raw value is tested, so a Tipo cast from an out-of-range integer is refused; every
    // return false comes before the first push_back, which leaves saida unchanged.
    if (!tipo_valido(static_cast<std::uint8_t>(m.tipo))) return false;
    if (!campos_validos(m.tipo, m.item, m.texto)) return false;
    // Body is kind byte + item-length byte + item + text; e.g. an advise for item "I3" with no
    // text gives 2 + 2 + 0 = 4, written as 00 00 00 04, then 04, 02, 'I', '3'.
    const std::size_t corpo = 2 + m.item.size() + m.texto.size();
    // The second test keeps the length within the 32-bit header even when a caller passes a larger
    // maximo.
    if (corpo > maximo || corpo > 0xFFFFFFFFu) return false;
    const auto n = static_cast<std::uint32_t>(corpo);
    saida.reserve(saida.size() + tamanho_cabecalho + corpo);
    saida.push_back(static_cast<char>(n >> 24));
    saida.push_back(static_cast<char>(n >> 16));
    saida.push_back(static_cast<char>(n >> 8));
    saida.push_back(static_cast<char>(n));
    saida.push_back(static_cast<char>(m.tipo));
    // campos_validos has already capped the item at 255 bytes, so its length fits one byte.
    saida.push_back(static_cast<char>(m.item.size()));
    saida += m.item;
    saida += m.texto;
    return true;
}

std::optional<std::string> codifica(const Mensagem& m, std::size_t maximo) {
    std::string s;
    if (!codifica_em(s, m, maximo)) return std::nullopt;
    return s;
}

void Decodificador::alimenta(std::string_view bytes) {
    if (erro_ != ErroQuadro::nenhum) return;
    // Drop what was consumed before growing, so a long conversation keeps a small buffer.
    if (inicio_ > 0 && (inicio_ == buffer_.size() || inicio_ >= buffer_.size() / 2)) {
        buffer_.erase(0, inicio_);
        inicio_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<Mensagem> Decodificador::proxima() {
    if (erro_ != ErroQuadro::nenhum) return std::nullopt;
    // Parses in place from inicio_; nothing is consumed until a whole valid frame is found, so a
    // partial frame is parsed again on the next call.
    const std::string_view resto = std::string_view(buffer_).substr(inicio_);
    if (resto.size() < tamanho_cabecalho) return std::nullopt;
    const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(resto[i]); };
    const std::uint32_t corpo =
        (std::uint32_t{b(0)} << 24) | (std::uint32_t{b(1)} << 16) | (std::uint32_t{b(2)} << 8) | b(3);
    // Refuse a bad header at once instead of waiting for bytes that should never come.
    if (corpo > maximo_) {
        erro_ = ErroQuadro::grande_demais;
        return std::nullopt;
    }
    if (corpo < 2) {
        erro_ = ErroQuadro::malformado;
        return std::nullopt;
    }
    // The kind byte is checked as soon as it arrives, before the rest of the body.
    if (resto.size() > tamanho_cabecalho && !tipo_valido(b(tamanho_cabecalho))) {
        erro_ = ErroQuadro::tipo_desconhecido;
        return std::nullopt;
    }
    if (resto.size() - tamanho_cabecalho < corpo) return std::nullopt;

    const auto tipo = static_cast<Tipo>(b(tamanho_cabecalho));
    const std::size_t n_item = b(tamanho_cabecalho + 1);
    // E.g. a body of 4 bytes with an item length of 3 would need 5 bytes, so it is malformed.
    if (n_item > corpo - 2) {
        erro_ = ErroQuadro::malformado;
        return std::nullopt;
    }
    const std::string_view item = resto.substr(tamanho_cabecalho + 2, n_item);
    // The text is whatever remains of the body after the item, possibly empty.
    const std::string_view texto = resto.substr(tamanho_cabecalho + 2 + n_item, corpo - 2 - n_item);
    if (!campos_validos(tipo, item, texto)) {
        erro_ = ErroQuadro::malformado;
        return std::nullopt;
    }
    Mensagem m{tipo, std::string(item), std::string(texto)};
    // Advances only after every check has passed; after an error inicio_ stays on the bad frame.
    inicio_ += tamanho_cabecalho + corpo;
    if (inicio_ == buffer_.size()) {
        buffer_.clear();
        inicio_ = 0;
    }
    return m;
}

std::string texto_para_cliente(std::string_view texto) {
    std::string s;
    s.reserve(texto.size() + 2);
    s.append(texto);
    s.append("\r\n");
    return s;
}

std::string_view primeira_linha(std::string_view texto) {
    // find_first_of gives npos when there is no CR or LF, and min turns that into the full length,
    // so a text with no break comes back whole.
    return texto.substr(0, std::min(texto.find_first_of("\r\n"), texto.size()));
}

namespace {
char minuscula(char c) {
    // Only ASCII A..Z are folded; every other byte, including those of UTF-8 sequences, compares
    // as it is.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool mesmo_nome(std::string_view a, std::string_view b) {
    // Sizes are compared first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return minuscula(x) == minuscula(y); });
}

std::string chave_nome(std::string_view nome) {
    // Folds with the same rule as mesmo_nome, so two names give equal keys exactly when mesmo_nome
    // holds for them.
    std::string s(nome);
    for (char& c : s)
        c = minuscula(c);
    return s;
}

} // namespace korvel::ponte
