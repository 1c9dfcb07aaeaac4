/*
 * Lists the serial ports present for the port dialog and turns a pick in that list into a port
 * name to keep. enumera_portas reads the tty class folder first, keeping a ttyS-plus-digits entry
 * only when its type is a nonzero number and any other entry only when it has a device link. When
 * the device folder is not /dev, it also adds each entry there whose device numbers fall in a
 * serial or pty-slave range of the drivers table. The result is sorted naturally with repeated
 * names dropped; busca_portas puts the placeholder before it and selects the current port, and
 * escolhe_porta checks a picked index and name.
 */
#include "ide/link/portas.h"

#include "ide/common/pastas.h"
#include "ide/link/arquivo_porta.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace korvel::link {

namespace fs = std::filesystem;

namespace {

// substr(0, n) never throws; when p is longer than t it returns all of t, which then differs in
// size from p and compares unequal.
bool comeca_com(std::string_view t, std::string_view p) {
    return t.substr(0, p.size()) == p;
}

// "ttyUSB" followed by one or more digits and nothing else.
bool prefixo_e_numero(std::string_view nome, std::string_view prefixo) {
    // all_of over an empty range is true, so without the size check the bare prefix "ttyS" would
    // pass as a numbered name.
    if (!comeca_com(nome, prefixo) || nome.size() == prefixo.size()) return false;
    // For example "ttyS12" passes, while "ttyS1a" and "ttyS-1" fail.
    return std::all_of(nome.begin() + static_cast<long>(prefixo.size()), nome.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The first line of a small attribute file, or nothing.
std::optional<std::string> primeira_linha(const fs::path& p) {
    std::error_code ec;
    // Only a regular file is opened, so a folder, a missing path or a device is never read; the
    // error_code form keeps a failing check from throwing.
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream f(p);
    std::string linha;
    if (!f || !std::getline(f, linha)) return std::nullopt;
    // getline has already dropped the newline; a trailing CR or spaces are trimmed so "4\r" still
    // parses whole below.
    while (!linha.empty() && (linha.back() == '\r' || linha.back() == ' '))
        linha.pop_back();
    return linha;
}

// The kernel lists every possible on-board UART; type 0 (unknown) means there is none.
bool uart_real(const fs::path& entrada) {
    const auto tipo = primeira_linha(entrada / "type");
    if (!tipo || tipo->empty()) return false;
    try {
        std::size_t usados = 0;
        // stoi throws on text with no leading number or on overflow, and the catch makes that "no
        // UART"; comparing usados with the length rejects trailing text such as "4x". "0" gives
        // false, "4" gives true.
        const int t = std::stoi(*tipo, &usados);
        return usados == tipo->size() && t != 0;
    } catch (...) {
        return false;
    }
}

// What a device-backed terminal is: a USB product's name, else its driver's name.
std::string descricao_dispositivo(const fs::path& entrada) {
    // The product attribute is looked for one and then two levels above the device link; the first
    // non-empty one wins.
    for (const char* rel : {"device/../product", "device/../../product"})
        if (auto p = primeira_linha(entrada / rel); p && !p->empty()) return *p;
    std::error_code ec;
    // Without a product, the description is the last component of the driver link, or empty when
    // that link cannot be read.
    const fs::path driver = fs::read_symlink(entrada / "device/driver", ec);
    return ec ? std::string() : driver.filename().string();
}

bool tem_dispositivo(const fs::path& entrada) {
    std::error_code ec;
    // symlink_status does not follow the link, so a device link whose target is gone still counts
    // as present.
    return fs::exists(fs::symlink_status(entrada / "device", ec));
}

// The device numbers of serial-port drivers and pty slaves, from lines such as
// "usbserial  /dev/ttyUSB  188 0-511 serial"; consoles, /dev/tty and pty masters are no ports.
struct FaixaTerminal {
    unsigned principal = 0, menor_de = 0, menor_ate = 0;
};

// Nothing is returned only when the table cannot be opened; an opened table with no matching lines
// gives an empty vector, and then terminal() accepts no entry at all.
std::optional<std::vector<FaixaTerminal>> faixas_terminais(const fs::path& drivers) {
    std::ifstream f(drivers);
    if (!f) return std::nullopt;
    std::vector<FaixaTerminal> faixas;
    std::string linha;
    while (std::getline(f, linha)) {
        std::istringstream in(linha);
        std::string nome, caminho, menores, tipo;
        unsigned principal = 0;
        // Lines with fewer than five fields or a non-numeric third field are skipped.
        if (!(in >> nome >> caminho >> principal >> menores >> tipo)) continue;
        if (tipo != "serial" && tipo != "pty:slave") continue;
        FaixaTerminal t{principal, 0, 0};
        // "0-511" gives minors 0 to 511; a lone "64" has no dash and gives 64 to 64. A non-numeric
        // part makes stoul throw and the line is skipped.
        const std::size_t traco = menores.find('-');
        try {
            t.menor_de = static_cast<unsigned>(std::stoul(menores.substr(0, traco)));
            t.menor_ate = traco == std::string::npos
                              ? t.menor_de
                              : static_cast<unsigned>(std::stoul(menores.substr(traco + 1)));
        } catch (...) {
            continue;
        }
        faixas.push_back(t);
    }
    return faixas;
}

// A terminal, or a link to one, judged by its device numbers: a port is never opened to find out
// (opening a real one moves its modem lines). Without the drivers' table every character device counts.
bool terminal(const fs::path& p, const std::optional<std::vector<FaixaTerminal>>& faixas) {
    struct stat st {};
    // stat follows links, so a link is judged by the device it points at; anything not a character
    // device is rejected.
    if (::stat(p.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    if (!faixas) return true;
    const unsigned principal = major(st.st_rdev), menor = minor(st.st_rdev);
    return std::any_of(faixas->begin(), faixas->end(), [&](const FaixaTerminal& t) {
        return t.principal == principal && menor >= t.menor_de && menor <= t.menor_ate;
    });
}

bool pasta_padrao(const fs::path& pasta) {
    std::error_code ec;
    // equivalent fails with ec when the folder does not exist, so the literal comparison still
    // recognises "/dev" itself.
    return fs::equivalent(pasta, "/dev", ec) || pasta == "/dev";
}

} // namespace

// Digit runs are compared as numbers: leading zeros are dropped, a shorter run is smaller, equal
// lengths compare as text; other characters compare by char value. "ttyS2" against "ttyS10"
// reaches runs "2" and "10", and 1 < 2 digits makes it true.
bool ordem_natural(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    auto digito = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (digito(a[i]) && digito(b[j])) {
            std::size_t fi = i, fj = j;
            while (fi < a.size() && digito(a[fi]))
                ++fi;
            while (fj < b.size() && digito(b[fj]))
                ++fj;
            std::string_view na = a.substr(i, fi - i), nb = b.substr(j, fj - j);
            // At least one digit is kept, so "000" becomes "0" and still equals "0".
            while (na.size() > 1 && na[0] == '0')
                na.remove_prefix(1);
            while (nb.size() > 1 && nb[0] == '0')
                nb.remove_prefix(1);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = fi;
            j = fj;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // When one name runs out, the one with less left is smaller; "ttyS01" and "ttyS1" both end
    // together, so neither is less than the other.
    return a.size() - i < b.size() - j;
}

std::vector<TInfoPorta> enumera_portas(const fs::path& raiz, const fs::path& pasta,
                                       const fs::path& drivers) noexcept {
    std::vector<TInfoPorta> portas;
    try {
        std::error_code ec;
        // A folder that cannot be opened leaves ec set and the loop never runs; a failing
        // increment ends the scan with the ports found so far.
        fs::directory_iterator it(raiz, ec), fim;
        for (; !ec && it != fim; it.increment(ec)) {
            const std::string nome = it->path().filename().string();
            if (!nome_porta_valido(nome)) continue;
            if (prefixo_e_numero(nome, "ttyS")) {
                if (uart_real(it->path())) portas.push_back({nome, "Porta serial"});
            } else if (tem_dispositivo(it->path())) {
                portas.push_back({nome, descricao_dispositivo(it->path())});
            }
        }
    } catch (...) {
        // What was found so far stands.
    }
    // With /dev itself this scan is skipped and only the tty class entries are listed.
    if (!pasta_padrao(pasta)) {
        try {
            const auto faixas = faixas_terminais(drivers);
            std::error_code ec;
            fs::directory_iterator it(pasta, ec), fim;
            for (; !ec && it != fim; it.increment(ec)) {
                const std::string nome = it->path().filename().string();
                if (!nome_porta_valido(nome) || !terminal(it->path(), faixas)) continue;
                std::error_code el;
                const fs::path alvo = fs::read_symlink(it->path(), el);
                // The description is the link's target, or the entry's own path when it is not a
                // link and read_symlink fails.
                portas.push_back({nome, el ? it->path().string() : alvo.string()});
            }
        } catch (...) {
        }
    }
    // stable_sort keeps tty class entries ahead of a folder entry with the same name, and unique
    // keeps the first of each adjacent run, so the tty class description wins.
    std::stable_sort(portas.begin(), portas.end(),
                     [](const TInfoPorta& a, const TInfoPorta& b) { return ordem_natural(a.nome, b.nome); });
    // A name found in both places is one port.
    portas.erase(std::unique(portas.begin(), portas.end(),
                             [](const TInfoPorta& a, const TInfoPorta& b) { return a.nome == b.nome; }),
                 portas.end());
    return portas;
}

ListaPortas busca_portas(const std::vector<TInfoPorta>& portas, std::string_view porta_atual) {
    ListaPortas l;
    // The placeholder takes index 0 with an empty description, keeping descricoes parallel to
    // itens.
    l.itens.push_back(texto_selecione_porta);
    l.descricoes.emplace_back();
    int selecao = -1;
    for (const TInfoPorta& p : portas) {
        l.itens.push_back(p.nome);
        l.descricoes.push_back(p.descricao);
        // An exact match starts the search, which then rescans from index 0 ignoring case, so an
        // earlier item differing only in case can be the one selected.
        if (selecao < 0 && p.nome == porta_atual)
            for (std::size_t k = 0; k < l.itens.size(); ++k)
                if (iguais_sem_caixa(l.itens[k], porta_atual)) {
                    selecao = static_cast<int>(k);
                    break;
                }
    }
    // With no match the placeholder, index 0, is selected.
    l.selecionado = selecao < 0 ? 0 : selecao;
    return l;
}

EscolhaPorta escolhe_porta(const ListaPortas& lista, int indice) {
    EscolhaPorta e;
    // The placeholder is no port: picking it keeps the port and the file as they are.
    if (indice <= 0 || indice >= static_cast<int>(lista.itens.size())) return e;
    const std::string& nome = lista.itens[static_cast<std::size_t>(indice)];
    // The length is checked before validity so an over-long name gets its own message.
    if (nome.size() > tamanho_nome_porta) {
        e.recusa = Mensagem{"O nome da porta \"" + nome + "\" tem mais de 10 caracteres.\r" +
                                "A porta não foi alterada.",
                            "ERRO !!!"};
        return e;
    }
    if (!nome_porta_valido(nome)) {
        e.recusa = Mensagem{"Nome de porta inválido: \"" + nome + "\"", "ERRO !!!"};
        return e;
    }
    e.nome = nome;
    return e;
}

} // namespace korvel::link
