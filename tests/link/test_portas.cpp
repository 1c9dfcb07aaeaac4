// Port detection on a fake tty class tree, and the port dialog's list and pick.

#include "ide/link/portas.h"
#include "tests/support/pasta_temporaria.h"
#include "tests/support/pty.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace korvel;
using namespace korvel::link;
using korvel::teste::PastaTemporaria;
namespace fs = std::filesystem;

namespace {

void escreve(const fs::path& p, const std::string& texto) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << texto;
}

std::vector<std::string> nomes(const std::vector<TInfoPorta>& v) {
    std::vector<std::string> n;
    for (const auto& p : v)
        n.push_back(p.nome);
    return n;
}

// A tty class entry backed by a device whose driver is `driver`.
void com_dispositivo(const PastaTemporaria& raiz, const std::string& nome, const std::string& driver) {
    fs::create_directories(raiz / "dispositivos" / nome);
    fs::create_directories(raiz / "drivers" / driver);
    fs::create_directory_symlink(raiz / "drivers" / driver, raiz / "dispositivos" / nome / "driver");
    fs::create_directories(raiz / nome);
    fs::create_directory_symlink(raiz / "dispositivos" / nome, raiz / nome / "device");
}

TEST(PortDetection, EveryDriverBackedTerminalAndTheRealUartsInNaturalOrder) {
    PastaTemporaria raiz;
    for (const char* uart : {"ttyS0", "ttyS2", "ttyS10"})
        escreve(raiz / uart / "type", "4\n");
    escreve(raiz / "ttyS1/type", "0\n"); // listed by the kernel, no UART behind it
    escreve(raiz / "ttyS3/type", "abc\n");
    fs::create_directories(raiz / "ttyS4/type"); // not a file
    fs::create_directories(raiz / "ttyS5");      // no type at all
    // A USB adapter whose product name sits beside its interface.
    escreve(raiz / "dispositivos/usb1/product", "Cabo KT-RV\n");
    fs::create_directories(raiz / "dispositivos/usb1/interface");
    fs::create_directories(raiz / "ttyACM0");
    fs::create_directory_symlink(raiz / "dispositivos/usb1/interface", raiz / "ttyACM0/device");
    for (const char* usb : {"ttyUSB10", "ttyUSB2", "ttyUSB0"})
        com_dispositivo(raiz, usb, "ftdi_sio");
    com_dispositivo(raiz, "ttyAMA0", "uart-pl011");
    com_dispositivo(raiz, "rfcomm0", "rfcomm");
    com_dispositivo(raiz, "ttyUSB12345", "ftdi_sio"); // a name the port file cannot hold
    // Consoles and pseudo-terminals: no device behind them.
    for (const char* outro :
         {"tty0", "tty12", "console", "ptmx", "ttyS", "ttySx", "ttyUSB9", "ttyprintk", "pts"})
        fs::create_directories(raiz / outro);

    const auto portas = enumera_portas(raiz.caminho());
    EXPECT_EQ(nomes(portas), (std::vector<std::string>{"rfcomm0", "ttyACM0", "ttyAMA0", "ttyS0", "ttyS2",
                                                       "ttyS10", "ttyUSB0", "ttyUSB2", "ttyUSB10"}));
    EXPECT_EQ(portas[1].descricao, "Cabo KT-RV");
    EXPECT_EQ(portas[2].descricao, "uart-pl011");
}

TEST(PortDetection, ADeviceFolderOtherThanDevOffersItsTerminals) {
    PastaTemporaria raiz, pasta;
    com_dispositivo(raiz, "ttyUSB0", "ftdi_sio");
    teste::Pty pty(pasta.caminho(), "ttyVC0");       // a link to a pseudo-terminal
    fs::create_symlink("/dev/null", pasta / "nulo"); // a device, but no terminal
    escreve(pasta / "ttyV1", "");                    // a plain file
    fs::create_directories(pasta / "ttyV2");
    teste::Pty longo(pasta.caminho(), "ttyVC012345"); // a name the port file cannot hold
    fs::create_symlink(pasta / "sumiu", pasta / "ttyV3");

    const auto portas = enumera_portas(raiz.caminho(), pasta.caminho());
    EXPECT_EQ(nomes(portas), (std::vector<std::string>{"ttyUSB0", "ttyVC0"}));
    EXPECT_EQ(portas[1].descricao, fs::read_symlink(pasta / "ttyVC0").string());
    // Under /dev only the tty class counts: its pseudo-terminals are no ports.
    EXPECT_EQ(nomes(enumera_portas(raiz.caminho(), "/dev")), std::vector<std::string>{"ttyUSB0"});
    // Without the kernel's table of terminal drivers, every character device counts.
    EXPECT_EQ(nomes(enumera_portas(raiz.caminho(), pasta.caminho(), pasta / "sem_tabela")),
              (std::vector<std::string>{"nulo", "ttyUSB0", "ttyVC0"}));
}

TEST(PortDetection, EmptyMissingOrUnreadableSourcesGiveFewerPortsAndNeverThrow) {
    PastaTemporaria raiz;
    EXPECT_TRUE(enumera_portas(raiz.caminho()).empty());
    EXPECT_TRUE(enumera_portas(raiz / "nao_existe").empty());
    escreve(raiz / "arquivo", "x");
    EXPECT_TRUE(enumera_portas(raiz / "arquivo").empty());

    // A folder that cannot be listed (root reads it anyway, so only when not root).
    fs::create_directories(raiz / "fechada/ttyUSB0");
    fs::permissions(raiz / "fechada", fs::perms::none);
    const auto portas = enumera_portas(raiz / "fechada");
    fs::permissions(raiz / "fechada", fs::perms::owner_all);
    EXPECT_LE(portas.size(), 1u);

    // A link loop where the device and its product name are looked for.
    fs::create_directories(raiz / "laco/ttyUSB0");
    fs::create_symlink("device", raiz / "laco/ttyUSB0/device");
    EXPECT_EQ(nomes(enumera_portas(raiz / "laco")), std::vector<std::string>{"ttyUSB0"});
}

TEST(PortDetection, NaturalOrderReadsDigitRunsAsNumbers) {
    EXPECT_TRUE(ordem_natural("ttyS2", "ttyS10"));
    EXPECT_FALSE(ordem_natural("ttyS10", "ttyS2"));
    EXPECT_TRUE(ordem_natural("ttyACM9", "ttyS0"));
    EXPECT_TRUE(ordem_natural("ttyS1", "ttyS01x"));
    EXPECT_FALSE(ordem_natural("ttyS1", "ttyS1"));
}

TEST(PortDialog, ListStartsWithThePlaceholderAndSelectsTheCurrentPort) {
    const std::vector<TInfoPorta> portas = {{"ttyS0", "Porta serial"}, {"ttyUSB0", "Cabo"}};
    ListaPortas l = busca_portas(portas, "ttyUSB0");
    EXPECT_EQ(l.itens, (std::vector<std::string>{"Selecione a Porta", "ttyS0", "ttyUSB0"}));
    EXPECT_EQ(l.descricoes, (std::vector<std::string>{"", "Porta serial", "Cabo"}));
    EXPECT_EQ(l.selecionado, 2);
    EXPECT_EQ(busca_portas(portas, "ttyUSB1").selecionado, 0) << "the saved port is absent";
    EXPECT_EQ(busca_portas(portas, "TTYUSB0").selecionado, 0) << "the port must match exactly";
    EXPECT_EQ(busca_portas({}, "ttyS0").itens, std::vector<std::string>{"Selecione a Porta"});
}

TEST(PortDialog, APickGivesTheNameAndThePlaceholderChangesNothing) {
    ListaPortas l = busca_portas({{"ttyS0", ""}, {"ttyUSB12345", ""}}, "ttyS0");
    EXPECT_EQ(escolhe_porta(l, 1).nome, "ttyS0");
    const EscolhaPorta marcador = escolhe_porta(l, 0);
    EXPECT_FALSE(marcador.nome);
    EXPECT_FALSE(marcador.recusa);
    const EscolhaPorta longa = escolhe_porta(l, 2);
    EXPECT_FALSE(longa.nome);
    ASSERT_TRUE(longa.recusa);
    EXPECT_NE(longa.recusa->texto.find("10 caracteres"), std::string::npos);
    EXPECT_FALSE(escolhe_porta(l, 7).nome);
}

} // namespace
