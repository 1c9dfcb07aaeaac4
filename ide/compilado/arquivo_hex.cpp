#include "ide/compilado/arquivo_hex.h"

#include "ide/common/leitura.h"
#include "ide/common/texto.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace korvel::compilado {

namespace {

constexpr const char* titulo_erro = "ERRO !!!";
// Far above any image a controller holds (a full 128 KiB flash is about 360 KiB of HEX text).
constexpr std::uintmax_t maior_arquivo = 8u * 1024u * 1024u;
constexpr unsigned passo_registro = 16;

struct Registro {
    unsigned contagem;
    unsigned endereco;
    unsigned tipo;
    std::size_t dados; // offset of its first data byte in `Registros::bytes`
};

struct Registros {
    std::vector<Registro> lista;
    std::vector<std::uint8_t> bytes;
};

ErroHex erro(std::string texto, int linha = 0) {
    return {Mensagem{std::move(texto), titulo_erro, TipoCaixa::titulada}, linha};
}

ErroHex erro_linha(int linha, const char* motivo) {
    return erro(std::string("Arquivo ") + nome_arquivo_hex + " inválido na linha " + decimal(linha) + ": " +
                    motivo + ".",
                linha);
}

int digito(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool espaco(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

std::string_view apara(std::string_view s) {
    while (!s.empty() && espaco(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && espaco(s.back()))
        s.remove_suffix(1);
    return s;
}

// One line, checked as a whole: a garbled record is refused rather than read as zeros, which would
// go to the controller's flash.
std::optional<ErroHex> le_registro(std::string_view l, int numero, Registros& r) {
    if (l.front() != ':') return erro_linha(numero, "não começa com ':'");
    l.remove_prefix(1);
    for (char c : l)
        if (digito(c) < 0) return erro_linha(numero, "caractere que não é dígito hexadecimal");
    if (l.size() < 10 || l.size() % 2 != 0) return erro_linha(numero, "registro incompleto");

    const std::size_t inicio = r.bytes.size();
    unsigned soma = 0;
    for (std::size_t i = 0; i < l.size(); i += 2) {
        const auto b = static_cast<std::uint8_t>(digito(l[i]) * 16 + digito(l[i + 1]));
        r.bytes.push_back(b);
        soma += b;
    }
    const unsigned contagem = r.bytes[inicio];
    if (l.size() != 10 + 2 * contagem) {
        r.bytes.resize(inicio);
        return erro_linha(numero, "o número de bytes do registro não confere com a linha");
    }
    if (soma % 256 != 0) {
        r.bytes.resize(inicio);
        return erro_linha(numero, "soma de verificação errada");
    }
    Registro reg{contagem, r.bytes[inicio + 1] * 256u + r.bytes[inicio + 2], r.bytes[inicio + 3], inicio + 4};
    r.bytes.resize(inicio + 4 + contagem); // drops the checksum
    r.lista.push_back(reg);
    return std::nullopt;
}

// Lines end in CR LF, LF or CR; blank lines are not records and are not counted.
std::optional<ErroHex> le_registros(std::string_view texto, Registros& r) {
    int numero = 0;
    std::size_t i = 0;
    while (i < texto.size()) {
        std::size_t fim = texto.find_first_of("\r\n", i);
        if (fim == std::string_view::npos) fim = texto.size();
        ++numero;
        const std::string_view linha = apara(texto.substr(i, fim - i));
        if (!linha.empty())
            if (auto e = le_registro(linha, numero, r)) return e;
        i = fim;
        if (i < texto.size() && texto[i] == '\r') ++i;
        if (i < texto.size() && texto[i] == '\n') ++i;
    }
    return std::nullopt;
}

} // namespace

std::uint32_t hextoint(std::string_view texto) {
    std::uint32_t v = 0;
    for (char c : texto) {
        const int d = digito(c);
        if (d >= 0) v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
}

std::optional<ErroHex> le_hex(std::string_view texto, const MapaHex& mapa, ImagemHex& saida) {
    if (mapa.fim_bloco < mapa.inicio_bloco || mapa.fim_bloco - mapa.inicio_bloco >= tamanho_imagem)
        return erro("Mapa de memória do modelo inválido: bloco de configuração de " +
                    decimal(mapa.inicio_bloco) + " a " + decimal(mapa.fim_bloco) + ".");
    if (texto.size() > maior_arquivo)
        return erro(std::string("Arquivo ") + nome_arquivo_hex +
                    " grande demais para uma imagem de firmware.");

    Registros regs;
    if (auto e = le_registros(texto, regs)) return e;
    // Without its end record the file was cut short, and the program area is found from the end.
    if (regs.lista.empty() || regs.lista.back().tipo != 1 || regs.lista.back().contagem != 0)
        return erro(std::string("Arquivo ") + nome_arquivo_hex + " incompleto: falta o registro de fim.");

    auto nova = std::make_unique<ImagemHex>();
    ImagemHex& img = *nova;
    const long long tamanho_bloco = static_cast<long long>(mapa.fim_bloco) - mapa.inicio_bloco + 1;

    // The configuration block: the unbroken run of records at inicio_bloco, +16, ... before the
    // first record at the program start. Bytes past the block's size are counted, not kept.
    unsigned b = mapa.inicio_bloco;
    for (const Registro& r : regs.lista) {
        if (r.endereco == mapa.inicio_programa) break;
        if (r.endereco != b) continue;
        b += passo_registro;
        for (unsigned j = 0; j < r.contagem; ++j) {
            const long long k = static_cast<long long>(img.bytes_dados) + j + 1;
            if (k <= tamanho_bloco) img.imagem_download[static_cast<int>(k)] = regs.bytes[r.dados + j];
        }
        img.bytes_dados += static_cast<int>(r.contagem);
    }
    long long total = tamanho_bloco;

    // The program area: R records continue a 16-byte run from inicio_programa; they are taken as
    // the last R records before the end record.
    const int n = static_cast<int>(regs.lista.size());
    int registros_programa = 0;
    for (const Registro& r : regs.lista)
        if (r.endereco == static_cast<long long>(mapa.inicio_programa) + passo_registro * registros_programa)
            ++registros_programa;
    const int pula = std::max(n - 1 - registros_programa, 0);
    for (int i = pula; i < n; ++i) {
        const Registro& r = regs.lista[static_cast<std::size_t>(i)];
        for (unsigned j = 0; j < r.contagem; ++j) {
            const long long k = total + j + 1;
            if (k <= tamanho_imagem)
                img.imagem_download[static_cast<int>(k)] = regs.bytes[r.dados + j];
            else
                img.imagem_cortada = true;
        }
        img.bytes_programa += static_cast<int>(r.contagem);
        total += r.contagem;
    }
    img.total_download = static_cast<int>(total);
    img.linhas = n;
    saida = std::move(img);
    return std::nullopt;
}

std::optional<ErroHex> Le_arquivo_hex(const std::filesystem::path& pasta_firmware, const MapaHex& mapa,
                                      ImagemHex& saida) {
    const std::filesystem::path caminho = pasta_firmware / nome_arquivo_hex;
    const std::string nao_lido = std::string("Não foi possível ler o arquivo ") + caminho.string() + ".";
    // One read, bounded, of a regular file only: the name may have changed since the build wrote it.
    const LeituraArquivo lido = le_arquivo_inteiro(caminho, maior_arquivo);
    if (lido.erro && lido.codigo == EFBIG)
        return erro(std::string("Arquivo ") + nome_arquivo_hex +
                    " grande demais para uma imagem de firmware.");
    if (lido.erro) return erro(nao_lido);
    return le_hex(std::string_view(reinterpret_cast<const char*>(lido.bytes.data()), lido.bytes.size()), mapa,
                  saida);
}

} // namespace korvel::compilado
