#pragma once
// A generated model folder in a scratch folder, in which the tests build programs with the real
// toolchain and load them on simavr.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "firmware/pastas.h"
#include "ide/common/processo.h"
#include "ide/modelos/modelos.h"
#include "tests/support/pasta_temporaria.h"
#include "tools/simavr/controlador_avr.h"

namespace korvel::teste {

class PastaModelo {
public:
    std::string erro;
    std::filesystem::path caminho;
    modelos::TModeloControlador modelo;

    explicit PastaModelo(int n) : modelo(*modelos::modelo(n)) {
        if (!firmware::gera_pastas(KORVEL_FIRMWARE_MODELO, tmp_.caminho()).ok())
            erro = "folder generation failed";
        caminho = firmware::resolve_pasta(tmp_.caminho(), modelo.pasta_firmware);
    }

    // Writes the sources ("ihm.c" only when given) and runs make with `argumentos`; the log in
    // `log`. False, with the log in `erro`, when no image came out.
    bool monta(const std::string& plc, const std::string& ihm = {},
               std::vector<std::string> argumentos = {}) {
        std::ofstream(caminho / "PLC.c", std::ios::binary) << plc;
        std::filesystem::remove(caminho / "ihm.c");
        if (!ihm.empty()) std::ofstream(caminho / "ihm.c", std::ios::binary) << ihm;
        std::filesystem::remove(caminho / "PLC_download.hex");
        argumentos.insert(argumentos.begin(), "make");
        const auto s = executa_e_espera(argumentos, caminho);
        log = s.saida;
        if (s.codigo != 0 || !std::filesystem::exists(caminho / "PLC_download.hex")) {
            erro = "make failed:\n" + s.saida;
            return false;
        }
        return true;
    }

    std::unique_ptr<ferramentas::ControladorAvr> abre() {
        return ferramentas::ControladorAvr::abre(caminho, modelo.mcu, erro);
    }

    std::string log;

private:
    PastaTemporaria tmp_;
};

// The lines of a program as the compile writes them (CR LF).
inline std::string texto_linhas(const std::vector<std::string>& linhas) {
    std::string t;
    for (const auto& l : linhas)
        t += l + "\r\n";
    return t;
}

} // namespace korvel::teste
