/*
 * Keeps one road as the port's holder, plus at most one guest road that the holder lets in. A
 * refusal names the holder and the action that was asked for.
 */
#include "ide/link/dono_porta.h"

namespace korvel::link {

namespace {

const char* nome_uso(UsoPorta u) {
    switch (u) {
    case UsoPorta::gravacao:
        return "Gravação";
    case UsoPorta::recuperacao:
        return "Recupera Firmware";
    case UsoPorta::depuracao:
        return "Depuração";
    case UsoPorta::modbus:
        return "Ajuste MODBUS";
    case UsoPorta::sonda:
        return "Teste do Controlador";
    }
    return "";
}

const char* acao_uso(UsoPorta u) {
    switch (u) {
    case UsoPorta::gravacao:
        return "gravar o PLC";
    case UsoPorta::recuperacao:
        return "recuperar o firmware";
    case UsoPorta::depuracao:
        return "ativar a Depuração";
    case UsoPorta::modbus:
        return "ajustar o MODBUS";
    case UsoPorta::sonda:
        return "testar o controlador";
    }
    return "";
}

} // namespace

Mensagem recusa_porta(UsoPorta dono, UsoPorta pedido) {
    return {std::string("A porta de comunicação está em uso (") + nome_uso(dono) +
                ").\rAguarde o fim antes de " + acao_uso(pedido) + ".",
            "Atenção !!!"};
}

std::optional<Mensagem> DonoPorta::toma(UsoPorta uso) {
    // Asking again while already the holder is granted and changes nothing.
    if (!dono_ || *dono_ == uso) {
        dono_ = uso;
        return std::nullopt;
    }
    // A guest is granted without becoming the holder, so its later solta() is ignored.
    if (convidado_ == uso) return std::nullopt;
    return recusa_porta(*dono_, uso);
}

void DonoPorta::solta(UsoPorta uso) {
    if (dono_ != uso) return;
    dono_.reset();
    // The guest is dropped together with the holder, so the next holder does not inherit it.
    convidado_.reset();
}

void DonoPorta::admite(UsoPorta dono, std::optional<UsoPorta> convidado) {
    // Only the current holder can admit a guest; a call from any other road is ignored.
    if (dono_ == dono) convidado_ = convidado;
}

} // namespace korvel::link
