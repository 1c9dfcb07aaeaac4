/*
 * Parses the test hook's script into timed events, reads that script from a file, and escapes
 * control bytes in a caption. le_roteiro reads the text line by line and splits each line on
 * whitespace into a time, a control and an event. It checks the time and checks the event against
 * fixed lists, and it stops at the first bad line. le_arquivo_roteiro reads the whole file through
 * the common reader and passes the bytes to le_roteiro, or it turns the read error into a message.
 * escapa_linha does not depend on either reader.
 */
#include "simulators/ddeclient/roteiro.h"

#include "ide/common/leitura.h"
#include "sistema/motivo_sistema.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace korvel::simuladores {

namespace {

// Events accepted for any control other than "caixa". They are compared as whole strings, so case
// matters.
constexpr std::array eventos_validos{
    "pressiona",     "solta",    "clica",   "duplo_clique", "pressiona_direito",
    "solta_direito", "desativa", "esconde", "fecha"};
// For "caixa" the event field must be one of these button names instead.
constexpr std::array botoes_caixa{"OK", "Cancel", "Yes", "No"};

// Exact match of the view against each C string, by a linear scan over the short list.
template <std::size_t N> bool contem(const std::array<const char*, N>& a, std::string_view s) {
    for (const char* x : a)
        if (s == x) return true;
    return false;
}

} // namespace

Roteiro le_roteiro(std::string_view texto) {
    Roteiro r;
    std::istringstream in{std::string(texto)};
    std::string linha;
    int numero = 0;
    // Time of the last accepted line. It starts at 0, so the first line only needs a time that is
    // not negative.
    int anterior = 0;
    // Builds the failure result. Events gathered so far are dropped, so one bad line leaves no
    // events, and the message carries the 1-based line number, e.g. "linha 3: o tempo volta
    // atrás".
    const auto falha = [&](const std::string& por_que) {
        r.eventos.clear();
        r.erro = "linha " + std::to_string(numero) + ": " + por_que;
        return r;
    };
    while (std::getline(in, linha)) {
        ++numero;
        // Drops the CR of CRLF files, so a last field such as "clica\r" still matches.
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        std::istringstream campos(linha);
        std::string tempo, controle, evento, sobra;
        // A line with no word is blank. A first word starting with '#' makes the whole line a
        // comment, even when indented. tempo is never empty here, so tempo[0] is in range.
        if (!(campos >> tempo) || tempo[0] == '#') continue;
        // Exactly three words are needed: fewer words, or a fourth, fails.
        if (!(campos >> controle >> evento) || (campos >> sobra))
            return falha("esperado \"tempo controle evento\"");
        EventoRoteiro e;
        // from_chars must consume the whole field, so "10ms" and "+5" fail, and a value beyond int
        // range gives an error code.
        const auto [p, ec] = std::from_chars(tempo.data(), tempo.data() + tempo.size(), e.tempo_ms);
        if (ec != std::errc{} || p != tempo.data() + tempo.size() || e.tempo_ms < 0)
            return falha("tempo inválido \"" + tempo + "\"");
        // Equal times pass, so 100, 100, 250 is accepted, while 100, 50 fails on the second line.
        if (e.tempo_ms < anterior) return falha("o tempo volta atrás");
        const bool ok = controle == "caixa" ? contem(botoes_caixa, evento) : contem(eventos_validos, evento);
        if (!ok) return falha("evento desconhecido \"" + evento + "\" para \"" + controle + "\"");
        anterior = e.tempo_ms;
        e.controle = std::move(controle);
        e.evento = std::move(evento);
        r.eventos.push_back(std::move(e));
    }
    // A script holding only comments and blank lines gives no events and an empty erro.
    return r;
}

Roteiro le_arquivo_roteiro(const std::filesystem::path& caminho) {
    // At most limite_roteiro bytes are read. The result carries either the bytes or an errno-style
    // code.
    const LeituraArquivo lido = le_arquivo_inteiro(caminho, limite_roteiro);
    if (!lido.erro)
        return le_roteiro(
            std::string_view(reinterpret_cast<const char*>(lido.bytes.data()), lido.bytes.size()));
    Roteiro r;
    r.erro = "não foi possível ler o roteiro \"" + caminho.string() + "\": ";
    // EINVAL is worded as a path that is not a regular file and EFBIG as the size limit. Any other
    // code gets the system's message.
    if (lido.codigo == EINVAL)
        r.erro += "não é um arquivo comum";
    else if (lido.codigo == EFBIG)
        r.erro += "passa de " + std::to_string(limite_roteiro) + " bytes";
    else
        r.erro += motivo_sistema(lido.codigo);
    return r;
}

// Bytes are copied one by one. CR, LF and tab get letter escapes, and a backslash is doubled so
// escapes stay unambiguous. Other bytes below 0x20, and 0x7F, become \x with two uppercase hex
// digits, e.g. byte 0x1B gives \x1B. Bytes from 0x80 up pass unchanged.
std::string escapa_linha(std::string_view texto) {
    std::string s;
    for (const char c : texto) {
        switch (c) {
        case '\r':
            s += "\\r";
            break;
        case '\n':
            s += "\\n";
            break;
        case '\t':
            s += "\\t";
            break;
        case '\\':
            s += "\\\\";
            break;
        default:
            // The cast to unsigned char keeps bytes above 0x7F, which are negative when char is
            // signed, out of the < 0x20 test.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                // Eight bytes hold the four characters of \xHH plus the terminator.
                char b[8];
                std::snprintf(b, sizeof b, "\\x%02X", static_cast<unsigned char>(c));
                s += b;
            } else {
                s += c;
            }
        }
    }
    return s;
}

} // namespace korvel::simuladores
