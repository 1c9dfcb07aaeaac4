#pragma once
// Writes through the real main window against the virtual controller on a pty: the device folder, the
// controller, main windows started in a folder of the test's, and the user's gestures of a write and
// of a recovery.

#include "ide/compiler/ferramentas.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/modelos/modelos.h"
#include "ide/shell/partida.h"
#include "tests/support/arquivo_hex_teste.h"
#include "tests/support/dialogos_roteiro.h"
#include "tools/controlador_virtual/servidor_pty.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace korvel::teste {

namespace fs = std::filesystem;
using ferramentas::Comando;
using ferramentas::Configuracao;
using ferramentas::ControladorVirtual;
using ferramentas::Modo;
using ferramentas::OpcoesServidor;
using ferramentas::ServidorPty;

// The device folder with the controller's link, made before the window reads where ports live.
struct Dispositivos {
    QTemporaryDir pasta;
    Dispositivos() { qputenv("KORVEL_DISPOSITIVOS", pasta.path().toUtf8()); }
    fs::path caminho() const { return pasta.path().toStdString(); }
};

struct Controlador {
    std::unique_ptr<ServidorPty> s;
    Controlador(Configuracao c, const fs::path& dev) {
        s = std::make_unique<ServidorPty>(std::make_unique<ControladorVirtual>(c),
                                          OpcoesServidor{dev / "ttyVC0", dev / "registro.txt", false});
        std::string erro;
        if (!s->abre(erro)) qFatal("%s", erro.c_str());
        s->inicia();
    }
};

inline std::shared_ptr<compilado::ImagemHex> imagem_de(int n) {
    auto im = std::make_shared<compilado::ImagemHex>();
    for (int k = 1; k <= n; ++k)
        im->imagem_download[k] = static_cast<std::uint8_t>(k * 31 + 7);
    im->total_download = n;
    return im;
}

// The boot loader's commands from the download's "M" on.
inline std::vector<Comando> desde_m(const ControladorVirtual& cv) {
    std::vector<Comando> v;
    for (const Comando& k : cv.comandos())
        if (!v.empty() || (k.modo == Modo::boot && k.bytes[0] == 'M')) v.push_back(k);
    return v;
}

// The main window started in `dir`, as Korvel1 starts in its folder: a second one in the same folder is
// a restart.
struct Janela {
    teste::DialogosRoteiro dialogos;
    shell::Partida partida;
    fs::path pasta;
    explicit Janela(const fs::path& dir) : partida(dialogos, dir, {}, 1), pasta(dir) {
        partida.inicia();
        for (int i = 0; i < shell::Partida::ticks_para_montar; ++i)
            partida.Timer7Timer();
    }
    shell::EstadoPrograma& estado() { return partida.estado(); }
    QAbstractButton* botao(const char* nome) { return partida.form1().botao(QString::fromLatin1(nome)); }
};

template <class B> void prepara(B& b, int modelo) {
    b.partida.ligacao_serial().porta().define_nome("ttyVC0");
    b.estado().programa.tipo_controlador = modelo;
    b.estado().modelo_compilado = modelo;
    b.botao(editor::qt::nomes_form1::conecta_grava)->setEnabled(true);
}

// A stand-in for avrdude, first on PATH while it lives: a shell script's body.
struct AvrdudeSubstituto {
    QTemporaryDir bin;
    QByteArray path = qgetenv("PATH");
    explicit AvrdudeSubstituto(const std::string& corpo) {
        const fs::path script = fs::path(bin.path().toStdString()) / "avrdude";
        std::ofstream(script) << "#!/bin/sh\n" << corpo << "\n";
        fs::permissions(script, fs::perms::owner_all);
        qputenv("PATH", bin.path().toUtf8() + ":" + path);
    }
    ~AvrdudeSubstituto() { qputenv("PATH", path); }
};

// The model's firmware folder with a small image, where avrdude runs.
inline void prepara_firmware(const fs::path& dir, int modelo) {
    const fs::path pasta = compiler::pasta_firmware_de(dir, modelos::modelo(modelo)->pasta_firmware);
    fs::create_directories(pasta);
    escreve_hex(pasta / "PLC_download.hex", std::vector<std::uint8_t>(200, 0x5A));
}

// "Recupera Firmware" up to the click that starts avrdude. With `plc`, as the wizard tells the user:
// the controller powered off, "Conectar", the controller powered on; without, its boot loader holds
// it already (after a stalled write). Either way the boot loader answers at once.
template <class B> void inicia_recuperacao(B& b, Controlador* plc = nullptr) {
    if (plc) plc->s->com([](ControladorVirtual& cv, ferramentas::Micros agora) { cv.desliga(agora); });
    b.partida.form1().acao(editor::qt::nomes_form1::recupera_firmware)->trigger();
    auto& w = b.partida.form6();
    QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), 2000);
    for (int k = 0; k < 3; ++k) // ... "Conectar"
        w.Button1()->click();
    if (plc) plc->s->com([](ControladorVirtual& cv, ferramentas::Micros agora) { cv.liga(agora); });
    QTRY_COMPARE_WITH_TIMEOUT(w.Button1()->text(), QStringLiteral("Atualiza Firmware"), 5000);
    w.Button1()->click();
}

// "Recupera Firmware" up to avrdude's end.
template <class B> void recupera(B& b, Controlador* plc = nullptr) {
    inicia_recuperacao(b, plc);
    QTRY_COMPARE_WITH_TIMEOUT(b.partida.form6().Button1()->text(), QStringLiteral("Sair"), 60000);
}

// Clicks "Conecta / Grava PLC" and "Aceitar" in the model dialog it opens.
template <class B> void grava(B& b) {
    b.botao(editor::qt::nomes_form1::conecta_grava)->click();
    QTRY_VERIFY_WITH_TIMEOUT(b.partida.form5().isVisible(), 5000);
    b.partida.form5().Button1()->click();
}

} // namespace korvel::teste
